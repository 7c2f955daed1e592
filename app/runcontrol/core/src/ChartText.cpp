#include "runcontrol/ChartText.h"

#include "datasets/LocaleNumber.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

namespace runcontrol::ChartText {

QString singleText(float value, const QLocale& locale)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    QString text = QString::fromLatin1(buffer);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

namespace {

// "nan", "inf" or "infinity" with an optional sign, in any case, as the C library writes them
// ("NAN", "-INF" under %G).
std::optional<double> nonFiniteNumber(QStringView text)
{
    QStringView word = text;
    const bool negative = word.startsWith(u'-');
    if (negative || word.startsWith(u'+'))
        word = word.mid(1);
    if (word.compare(u"nan", Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (word.compare(u"inf", Qt::CaseInsensitive) == 0 || word.compare(u"infinity", Qt::CaseInsensitive) == 0)
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return std::nullopt;
}

}  // namespace

std::optional<double> readNumber(QStringView text, const QLocale& locale)
{
    if (const std::optional<double> value = nonFiniteNumber(text))
        return value;
    if (const std::optional<double> value = LocaleNumber(locale).read(text))
        return value;
    const QChar own = locale.decimalPoint().front();
    const QChar other = own == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    QString swapped = text.toString();
    swapped.replace(other, own);
    if (swapped != text) {
        if (const std::optional<double> value = LocaleNumber(locale).read(swapped))
            return value;
    }
    // Written under a locale whose mark and exponent this one does not read (a point under one
    // with its own mark, the Arabic mark under another): read as written in C, with any decimal
    // mark a point.
    QString plain = text.toString();
    for (const QChar mark : {own, QChar(u','), QChar(u'\u066B')})
        plain.replace(mark, QLatin1Char('.'));
    plain.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<float> readSingle(QStringView text, const QLocale& locale)
{
    const std::optional<double> value = readNumber(text, locale);
    // Infinities are singles too, as the writer gives them; finite numbers beyond the range are not.
    if (!value || (std::isfinite(*value) && std::fabs(*value) > FLT_MAX))
        return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<int32_t> readWhole(QStringView text, const QLocale& locale)
{
    const std::optional<double> value = readNumber(text, locale);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    const double whole = std::nearbyint(*value);
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(whole);
}

std::optional<bool> readBoolean(QStringView text, const QLocale& locale)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> value = readNumber(text, locale);
    if (!value)
        return std::nullopt;
    return *value != 0.0;
}

QString escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            result += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            result += QLatin1String("&lt;");
        else if (c == QLatin1Char('\''))
            result += QLatin1String("&apos;");
        else
            result += c;
    }
    return result;
}

}  // namespace runcontrol::ChartText
