#include "datasets/LocaleNumber.h"

#include <charconv>
#include <string>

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
    // Checks the form and builds the same number in the notation that from_chars reads.
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()) + 1);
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
            ascii += static_cast<char>(text[i++].unicode());
        return i - start;
    };

    if (i < n && sign(text[i]) != '\0') {
        if (sign(text[i]) == '-')
            ascii += '-';
        ++i;
    }
    qsizetype mantissaDigits = digits();
    if (i < n && text[i] == decimalPoint_) {
        ascii += '.';
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < n && sign(text[i]) != '\0')
            ascii += sign(text[i++]);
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

QString LocaleNumber::write(double value) const
{
    QString text = QString::number(value, 'g', 15);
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
