#include "runcontrol/StoredFigures.h"

#include "runcontrol/ChartText.h"
#include "runcontrol/RunTexts.h"

#include "datasets/LocaleNumber.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace runcontrol {

namespace {

// The blanks that lead the text, kept apart from the figure.
qsizetype leadingBlanks(const QString& text)
{
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks) == QLatin1Char(' '))
        ++blanks;
    return blanks;
}

// Every decimal digit of any script as its ASCII digit; the direction marks a locale writes
// around numbers left out.
QString asciiDigits(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Format)
            continue;
        plain.append(c.category() == QChar::Number_DecimalDigit ? QChar(u'0' + c.digitValue()) : c);
    }
    return plain;
}

// A time of change is of this century: a text that reads as an earlier year is misread.
std::optional<QDateTime> readIn(const QString& text, const QLocale& locale)
{
    const QString format = GeneralDateFormat(locale);
    QDateTime when = locale.toDateTime(text, format);
    if (!when.isValid())
        return std::nullopt;
    if (!format.contains(QLatin1String("yyyy")))
        when = when.addYears(100);
    if (when.date().year() < 2000)
        return std::nullopt;
    return when;
}

// The locales a kept time is tried in when neither the user's nor American English reads it: each
// language's main locale, then every other.
QList<QLocale> otherLocales()
{
    const QList<QLocale> all =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QList<QLocale> main;
    QList<QLocale> others;
    for (const QLocale& locale : all)
        (locale == QLocale(locale.language()) ? main : others).append(locale);
    return main + others;
}

}  // namespace

QString LocalFigureText(const QString& pKept, const QLocale& pLocale)
{
    const qsizetype blanks = leadingBlanks(pKept);
    const QString figure = asciiDigits(QStringView(pKept).mid(blanks)).trimmed();
    if (figure.isEmpty())
        return pKept;
    const std::optional<double> value = ChartText::readNumber(figure, pLocale);
    if (!value || !std::isfinite(*value))
        return pKept;
    return pKept.left(blanks) + LocaleNumber(pLocale).write(*value);
}

std::optional<QDateTime> ReadGeneralDate(const QString& pText, const QLocale& pLocale)
{
    const QString text = pText.trimmed();
    // No digit, no date: " --" is not looked for in every locale.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    const auto firstReading = [&text](const QList<QLocale>& locales) -> std::optional<QDateTime> {
        for (const QLocale& locale : locales)
            if (const std::optional<QDateTime> when = readIn(text, locale))
                return when;
        return std::nullopt;
    };
    // The whole list of locales is made only for a text that the two first do not read.
    if (const std::optional<QDateTime> when = firstReading({pLocale, QLocale(QLocale::English, QLocale::UnitedStates)}))
        return when;
    return firstReading(otherLocales());
}

QString LocalDateText(const QString& pKept, const QLocale& pLocale)
{
    const std::optional<QDateTime> when = ReadGeneralDate(pKept, pLocale);
    if (!when)
        return pKept;
    return pKept.left(leadingBlanks(pKept)) + GeneralDateText(*when, pLocale);
}

}  // namespace runcontrol
