// What the check adds to the refusal of a value that is no number: what the value most likely is,
// and what to do about it.
#include "DataFileRefusals.h"

#include "datasets/DataFileText.h"

#include <QRegularExpression>

#include <algorithm>

namespace datafile::refusal {

namespace {

// How tools write a missing value other than an empty field: R's NA, pandas' and numpy's nan,
// Stata's and SAS's ".", a spreadsheet's #N/A, a database's NULL.
bool isMissingMark(QStringView value)
{
    static const QStringList kMarks = {QStringLiteral("NA"),  QStringLiteral("N/A"),  QStringLiteral("#N/A"),
                                       QStringLiteral("NaN"), QStringLiteral("NULL"), QStringLiteral(".")};
    return std::any_of(kMarks.begin(), kMarks.end(),
                       [&](const QString& mark) { return value.compare(mark, Qt::CaseInsensitive) == 0; });
}

// A number with thousands separators: 1 to 3 digits, then groups of 3 after one and the same mark
// (comma, point, apostrophe or a blank), and a decimal part after the other mark.
const QRegularExpression& groupedNumber()
{
    static const QRegularExpression kGrouped(
        QStringLiteral("^[+-]?\\d{1,3}([,.' \\x{00A0}\\x{202F}])\\d{3}(?:\\1\\d{3})*(?:([.,])\\d+)?$"));
    return kGrouped;
}

// The thousands separator of a number written with them, or a null character. A decimal mark like
// the grouping mark makes it none, and so does one group after the locale's own decimal mark
// ("1,234" under a decimal comma).
QChar thousandsSeparator(QStringView value, QChar decimalPoint)
{
    const QRegularExpressionMatch match = groupedNumber().match(value);
    if (!match.hasMatch())
        return {};
    const QChar mark = match.capturedView(1).front();
    const QStringView decimal = match.capturedView(2);
    if (decimal == QStringView(&mark, 1) || (decimal.isEmpty() && mark == decimalPoint && value.count(mark) == 1))
        return {};
    return mark;
}

// Whether a value holds a letter or a digit: text, not a mark alone (a lone ";").
bool holdsText(QStringView value)
{
    return std::any_of(value.begin(), value.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A value as R writes a logical one, and pandas a bool.
bool isLogicalValue(QStringView value)
{
    return value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
           value.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
}

// The separators of a part of a row that stand outside double quotes.
qsizetype separatorsOutsideQuotes(QStringView part, QChar separator)
{
    qsizetype count = 0;
    bool quoted = false;
    for (const QChar c : part) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == separator && !quoted)
            ++count;
    }
    return count;
}

}  // namespace

QString missingValueHint(QStringView value)
{
    const QStringView text = unquoted(value);
    if (!isBlank(text) && !isMissingMark(text))
        return {};
    const QString what = text.isEmpty()  ? QStringLiteral("An empty value")
                         : isBlank(text) ? QStringLiteral("A value of blanks")
                                         : QStringLiteral("\"%1\"").arg(text.left(kShownValueLength));
    return kParagraph + what +
           QStringLiteral(" marks a missing value, and every sample must be complete: a number in each column. Leave "
                          "out the rows with a missing value (R: na.omit(data); pandas: data.dropna()), or fill the "
                          "values in.");
}

QString textColumnHint(const QList<QStringView>& rows, const QString& separatorText, qsizetype column,
                       qsizetype columns, const QStringList& labels, const LocaleNumber& number)
{
    if (columns < 2)
        return {};
    bool text = false;
    bool logical = true;
    for (const QStringView row : rows) {
        const QList<QStringView> values = sampleValues(row, separatorText, columns);
        if (column >= values.size())
            continue;
        const QStringView value = values[column];
        if (number.read(value) || !decimalMarkHint(value, number).isEmpty() || !groupingHint(value, number).isEmpty())
            return {};
        if (!missingValueHint(value).isEmpty())
            continue;
        if (!holdsText(value))
            return {};
        text = true;
        logical = logical && isLogicalValue(value);
    }
    if (!text)
        return {};
    QString named = QStringLiteral("Column %1").arg(column + 1);
    if (column < labels.size() && !isBlank(labels[column]))
        named += QStringLiteral(" (\"%1\")").arg(labels[column]);
    if (!logical)
        return kParagraph + named +
               QStringLiteral(" holds no number in any row, but text, as R writes a factor. Every value must be a "
                              "number: leave columns of text out of the file, or code their values as numbers.");
    if (column == columns - 1)
        return kParagraph + named +
               QStringLiteral(", the modelled column, holds TRUE and FALSE, as R writes logical values, and no "
                              "number. Write the classes as 1 and 0, as a classification run reads them: TRUE as 1, "
                              "FALSE as 0 (R: as.integer(x)).");
    return kParagraph + named +
           QStringLiteral(" holds TRUE and FALSE, as R writes logical values, and no number: write them as 1 and 0 "
                          "(R: as.integer(x)).");
}

QString groupingHint(QStringView value, const LocaleNumber& number)
{
    const QStringView text = unquoted(value);
    const QChar mark = thousandsSeparator(text, number.decimalPoint());
    if (mark.isNull())
        return {};
    return kParagraph +
           QStringLiteral("%1 is a number written with \"%2\" between its thousands, as a spreadsheet saves numbers "
                          "as they are shown. Numbers must be written without thousands separators: format the "
                          "cells without them, or save the file with \"Save cell content as shown\" unticked.")
               .arg(text.left(kShownValueLength).toString(), QString(mark));
}

QString invalidValueHint(QStringView value, const LocaleNumber& number)
{
    for (const QString& hint : {missingValueHint(value), decimalMarkHint(value, number), groupingHint(value, number)}) {
        if (!hint.isEmpty())
            return hint;
    }
    return kParagraph + QStringLiteral("Every value must be a number: correct this one in the file, or leave out its "
                                       "row.");
}

std::optional<Refusal> quotedGroupingRefusal(const QList<QStringView>& rows, const QString& separatorText,
                                             const LocaleNumber& number)
{
    if (separatorText.size() != 1 || separatorText == QStringLiteral(" "))
        return std::nullopt;
    const QChar separator = separatorText.front();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringView row = rows[r];
        qsizetype open = row.indexOf(u'"');
        while (open >= 0) {
            const qsizetype close = row.indexOf(u'"', open + 1);
            if (close < 0)
                break;
            const QStringView inner = row.sliced(open + 1, close - open - 1);
            if (inner.contains(separator) && thousandsSeparator(inner, number.decimalPoint()) == separator) {
                const auto column = static_cast<std::int32_t>(separatorsOutsideQuotes(row.first(open), separator) + 1);
                const auto at = static_cast<std::int32_t>(r + 1);
                return Refusal{QStringLiteral("Invalid <DATASET>. Value in row %1, column %2 is invalid: %3")
                                       .arg(at)
                                       .arg(column)
                                       .arg(inner.left(kShownValueLength)) +
                                   groupingHint(inner, number),
                               at, column};
            }
            open = row.indexOf(u'"', close + 1);
        }
    }
    return std::nullopt;
}

}  // namespace datafile::refusal
