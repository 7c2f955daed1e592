#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The texts of the live chart's saved state: numbers in the user's locale and escaped attribute
// texts.
namespace runcontrol::ChartText {

// A single-precision number with at most seven significant digits, no trailing zeros, the
// locale's decimal separator, and exponent notation when the decimal exponent is below -4 or above
// 6: "0.25", "1E-05", "1.2E+07".
QString singleText(float value, const QLocale& locale = QLocale());

// A number written with the locale's decimal separator or, failing that, with the other one of
// "." and "," (the texts carry no group separators, so nothing is ambiguous); nullopt when neither
// reads. "nan", "inf" and "infinity", signed or not, read in any case.
std::optional<double> readNumber(QStringView text, const QLocale& locale = QLocale());
// The same, within the range of a single-precision number (its infinities and NaN included).
std::optional<float> readSingle(QStringView text, const QLocale& locale = QLocale());
// A finite number rounded to the nearest whole number (halves to even) within 32 bits.
std::optional<std::int32_t> readWhole(QStringView text, const QLocale& locale = QLocale());
// A number (non-zero is true) or the words True and False in any case.
std::optional<bool> readBoolean(QStringView text, const QLocale& locale = QLocale());

// The text with the apostrophe, "<" and "&" escaped, for an attribute in apostrophes.
QString escaped(const QString& text);

}  // namespace runcontrol::ChartText
