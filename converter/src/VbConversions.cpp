/*
 * Converts old run-file text to numbers and flags, and back, under the user's locale. The readers
 * share readNumber, which trims the text, reads a double and, when that fails, chooses between
 * overflow and type mismatch. textToLong rounds afterwards, so its overflow can come from either
 * step.
 */
#include "VbConversions.h"

#include "ConverterErrors.h"

#include "datasets/LocaleNumber.h"
#include "datasets/RoundHalfEven.h"

#include <optional>

namespace hollowmere {

namespace {

QStringView trimBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

// True when the text has the form of a number whose value a double cannot hold (its exponent is
// too large): the mantissa reads, the exponent is digits.
bool isOutOfRangeNumber(const LocaleNumber& number, QStringView text)
{
    // "1e999" splits into mantissa "1" and exponent "999" and counts as out of range; "1e" has no
    // exponent digits and does not.
    qsizetype e = text.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e < 0 || !number.read(text.first(e)))
        return false;
    QStringView exponent = text.sliced(e + 1);
    if (!exponent.isEmpty() && (exponent.front() == u'+' || exponent.front() == u'-'))
        exponent = exponent.sliced(1);
    if (exponent.isEmpty())
        return false;
    for (QChar c : exponent)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

double readNumber(const QString& text)
{
    const LocaleNumber number;
    const QStringView trimmed = trimBlanks(text);
    if (const std::optional<double> value = number.read(trimmed))
        return *value;
    // Asked only after the read has failed, since a readable number such as "1e5" has the same
    // form.
    if (isOutOfRangeNumber(number, trimmed))
        raiseOverflow();
    raiseTypeMismatch(QStringLiteral("\"%1\" is not a number").arg(text));
}

}  // namespace

std::int32_t textToLong(const QString& pText)
{
    // Empty when the rounded value does not fit 32 bits, as for "3000000000".
    const std::optional<std::int32_t> whole = roundToLong(readNumber(pText));
    if (!whole)
        raiseOverflow();
    return *whole;
}

double textToDouble(const QString& pText)
{
    return readNumber(pText);
}

bool textToBoolean(const QString& pText)
{
    const QStringView trimmed = trimBlanks(pText);
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    // The words are tried first because readNumber would raise on them.
    return readNumber(pText) != 0.0;
}

QString doubleToText(double pValue)
{
    return LocaleNumber().write(pValue);
}

QString booleanToText(bool pValue)
{
    return pValue ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace hollowmere
