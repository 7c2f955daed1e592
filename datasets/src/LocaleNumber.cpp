#include "datasets/LocaleNumber.h"

#include "platform/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <string>

#include <QVarLengthArray>

namespace {

QChar singleChar(const QString& text, QChar fallback)
{
    return text.size() == 1 ? text.front() : fallback;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

LocaleNumber::LocaleNumber(const QLocale& locale)
    : decimalPoint_(singleChar(locale.decimalPoint(), u'.')),
      minusSign_(singleChar(locale.negativeSign(), u'-')),
      plusSign_(singleChar(locale.positiveSign(), u'+'))
{
}

std::optional<double> LocaleNumber::read(QStringView text) const
{
    // Checks the form and builds the same number in the notation that from_chars reads, on the
    // stack for texts of usual length.
    QVarLengthArray<char, 64> ascii;
    ascii.reserve(text.size() + 1);
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto sign = [&](QChar c) {
        if (c == u'-' || c == minusSign_)
            return '-';
        if (c == u'+' || c == plusSign_)
            return '+';
        return '\0';
    };
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < n && isDigit(text[i]))
            ascii.append(static_cast<char>(text[i++].unicode()));
        return i - start;
    };

    if (i < n && sign(text[i]) != '\0') {
        if (sign(text[i]) == '-')
            ascii.append('-');
        ++i;
    }
    qsizetype mantissaDigits = digits();
    if (i < n && text[i] == decimalPoint_) {
        ascii.append('.');
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii.append('e');
        ++i;
        if (i < n && sign(text[i]) != '\0')
            ascii.append(sign(text[i++]));
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;

    double value = 0.0;
    const char* end = ascii.data() + ascii.size();
    const auto [ptr, ec] = std::from_chars(ascii.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

namespace {

// QString::number(value, 'g', 15), faster where the shortest text of the value has at most 15
// significant digits: rounding to 15 digits then gives those digits whatever the method, and the
// choice between plain and exponent notation, the exponent's form and the dropped zeros of the
// general format are the same.
QString generalText15(double value)
{
    if (value != 0.0 && std::isfinite(value)) {
        char shortest[32];
        const std::to_chars_result end =
            std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific);
        int digits = 0;
        for (const char* c = shortest; c != end.ptr && *c != 'e'; ++c)
            digits += *c >= '0' && *c <= '9' ? 1 : 0;
        if (digits <= 15) {
            char text[32];
            const std::to_chars_result written =
                std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
            return QString::fromLatin1(text, static_cast<qsizetype>(written.ptr - text));
        }
    }
    return QString::number(value, 'g', 15);
}

}  // namespace

QString LocaleNumber::write(double value) const
{
    QString text = generalText15(platform::writableAtDigits(value, 15));
    for (QChar& c : text) {
        if (c == u'.')
            c = decimalPoint_;
        else if (c == u'e')
            c = u'E';
    }
    return text;
}

QLocale LocaleNumber::ungrouped(const QLocale& locale)
{
    QLocale plain(locale);
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain;
}
