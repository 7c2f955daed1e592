#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

// Numbers as reports and statistics labels show them, in the user's number format.
namespace shell {

// The value with pDigits decimals, grouped as the locale groups. With pSimplify, "1" and "0"
// followed by the separator and only zeros become "1" and "0".
QString FormatNumberText(double pValue, int pDigits, bool pSimplify, const QLocale& pLocale = QLocale());

// The caption that a statistics label shows for the value, by the label's format code:
//   26 a percentage with 3 decimals ("100%" and "0%" exact); 27 the general text of the value;
//   28 the nearest whole number (halves to even); 29 15 decimals, or "0.00E+00" when the value to
//   5 decimals is longer than 10 characters, and "0", "1" or "-1" when it is that to 10 decimals.
// A negative value with pUndefinedIfNegative, an infinite value and NaN give "UNDEFINED"; a
// caption longer than 16 characters keeps its first 16. Another code, a code that is not a number
// or a value that cannot be shown so (28 out of range) leaves pCaption as it is.
QString FormatStatText(const QString& pCaption, double pValue, const QVariant& pFormatCode, bool pUndefinedIfNegative,
                       const QLocale& pLocale = QLocale());

}  // namespace shell
