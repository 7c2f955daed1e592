#include "DataFileRefusals.h"

#include "datasets/DataFileText.h"

#include <QLocale>

#include <algorithm>

namespace datafile::refusal {

namespace {

constexpr qsizetype kShownValueLength = 15;
constexpr qsizetype kShownRows = 3;

const QString kSpace = QStringLiteral(" ");
const QString kParagraph = QStringLiteral("\r\n\r\n");
const QString kUseLabels = QStringLiteral("\"Use Labels\"");

QString counted(qsizetype count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// R's function that writes a file with this separator.
QString rWriter(const QString& separatorText)
{
    if (separatorText == QStringLiteral(","))
        return QStringLiteral("write.csv");
    if (separatorText == QStringLiteral(";"))
        return QStringLiteral("write.csv2");
    return QStringLiteral("write.table");
}

QString leaveOut(const QString& what, const QString& how)
{
    return QStringLiteral("A first column of %1 must be left out of the file (%2).").arg(what, how);
}

QString rowNamesAdvice(const QString& function)
{
    return leaveOut(QStringLiteral("row names"), QStringLiteral("R: %1(..., row.names = FALSE)").arg(function));
}

// The first column's contents as the messages name them, and the advice that leaves it out.
QString whatItHolds(const FirstColumn& first)
{
    return QStringLiteral("%1 (%2)").arg(first.kind == FirstColumn::Kind::RowNumbers ? QStringLiteral("row numbers")
                                                                                     : QStringLiteral("row names"),
                                         first.shown);
}

QString advice(const FirstColumn& first, const QString& separatorText)
{
    if (first.quotedByR)
        return rowNamesAdvice(rWriter(separatorText));
    return leaveOut(first.kind == FirstColumn::Kind::RowNumbers ? QStringLiteral("row numbers")
                                                                : QStringLiteral("row names"),
                    QStringLiteral("pandas: to_csv(..., index=False)"));
}

// Non-negative whole numbers, each larger than the one before.
bool areRowNumbers(const QList<QStringView>& values)
{
    qulonglong previous = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QStringView value = unquoted(values[i]);
        if (value.isEmpty() || value.size() > 18 ||
            !std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return false;
        const qulonglong number = value.toULongLong();
        if (i > 0 && number <= previous)
            return false;
        previous = number;
    }
    return !values.isEmpty();
}

qsizetype numbersIn(QStringView row, const QString& separatorText, const LocaleNumber& number)
{
    const QStringList values = rawValues(row, separatorText);
    return std::count_if(values.begin(), values.end(), [&](const QString& value) {
        return number.read(unquoted(value)) || !decimalMarkHint(unquoted(value), number).isEmpty();
    });
}

// The first value of a data row as it stands; a quoted one ends at its closing quote, whatever
// separators it holds.
QStringView firstRawValue(QStringView row, const QString& separatorText)
{
    const QStringView line = trimSpaces(row);
    const qsizetype close = line.startsWith(u'"') ? line.indexOf(u'"', 1) : -1;
    if (close > 0)
        return line.left(close + 1);
    const qsizetype end = line.indexOf(separatorText);
    return (end < 0 ? line : line.left(end)).trimmed();
}

}  // namespace

QStringList rawValues(QStringView row, const QString& separatorText)
{
    if (separatorText.isEmpty())
        return {row.trimmed().toString()};
    if (separatorText == kSpace)
        return trimSpaces(row).toString().split(kSpace, Qt::SkipEmptyParts);
    QStringList values;
    for (const QStringView value : row.split(separatorText))
        values << value.trimmed().toString();
    return values;
}

FirstColumn firstColumnOf(const QList<QStringView>& rows, const QString& separatorText, const LocaleNumber& number)
{
    FirstColumn first;
    if (rows.isEmpty() || separatorText.isEmpty())
        return first;
    QList<QStringView> values;
    values.reserve(rows.size());
    for (const QStringView row : rows)
        values << firstRawValue(row, separatorText);
    QStringList shown;
    for (const QStringView value : values.first(std::min(kShownRows, values.size())))
        shown << value.left(kShownValueLength).toString();
    first.shown = shown.join(QStringLiteral(", ")) + (values.size() > kShownRows ? QStringLiteral(", ...") : QString());
    first.firstValue = unquoted(values.front()).toString();
    first.firstRowValues = labels(rows.front().toString(), separatorText).size();

    const QStringList firstRow = rawValues(rows.front(), separatorText);
    first.quotedByR =
        values.front().startsWith(u'"') &&
        std::any_of(firstRow.begin() + 1, firstRow.end(), [](const QString& v) { return !v.startsWith(u'"'); });
    if (first.quotedByR || std::none_of(values.begin(), values.end(),
                                        [&](QStringView v) { return v.isEmpty() || number.read(unquoted(v)); }))
        first.kind = FirstColumn::Kind::RowNames;
    else if (areRowNumbers(values))
        first.kind = FirstColumn::Kind::RowNumbers;
    return first;
}

std::optional<QString> labelsRefusal(const QString& line, const QString& separatorText, qsizetype columns,
                                     const FirstColumn& first)
{
    const QStringList names = columnLabels(line, separatorText, columns);
    if (std::all_of(names.begin(), names.end(), [](const QString& name) { return isBlank(name); }))
        return QStringLiteral("The labels line holds only blanks, so it names no column. Write the label of each "
                              "column in it, separated as the values are, or untick %1 when the file has no "
                              "labels line.")
            .arg(kUseLabels);

    const qsizetype count = names.size();
    const auto countMessageOf = [count](qsizetype rowColumns) {
        return QStringLiteral("The number of labels is different from the number of data columns. The labels line "
                              "holds %1, the first data row %2.")
            .arg(counted(count, "label", "labels"), counted(rowColumns, "column", "columns"));
    };
    const QString countMessage = countMessageOf(columns);
    // pandas writes its index under no name; with the space separator the line then starts with a
    // blank and is one label short.
    const bool blankFirst = separatorText == kSpace && line.startsWith(u' ') && count == columns - 1;
    const bool noFirstName = blankFirst || (count == columns && isBlank(names.front()));
    if (noFirstName && first.kind != FirstColumn::Kind::Data) {
        const QString found =
            blankFirst
                ? QStringLiteral("The labels line starts with a blank, so the first column has no label, and that "
                                 "column holds %1")
                : QStringLiteral("The first label is empty and the first column holds %1");
        return (blankFirst ? countMessage + kParagraph : QString()) + found.arg(whatItHolds(first)) +
               QStringLiteral(": they would be modelled as an input.") + kParagraph + advice(first, separatorText);
    }
    if (count != columns) {
        // R's write.table writes no label over the row names, which it quotes whole even where they
        // hold the separator.
        const qsizetype rowColumns = first.quotedByR ? first.firstRowValues : columns;
        const bool rowNamesFirst =
            count == rowColumns - 1 && !blankFirst &&
            (first.kind == FirstColumn::Kind::RowNames ||
             (first.kind == FirstColumn::Kind::RowNumbers && first.firstValue.toULongLong() <= 1));
        if (rowNamesFirst)
            return countMessageOf(rowColumns) + kParagraph +
                   QStringLiteral("The labels line is one label short and the first column holds row names (%1), as "
                                  "R's write.table writes them: they would be modelled as an input. ")
                       .arg(first.shown) +
                   rowNamesAdvice(QStringLiteral("write.table"));
        return countMessage + kParagraph +
               QStringLiteral("Write one label for each column, separated as the values are; a label that holds the "
                              "separator goes in double quotes.");
    }
    for (qsizetype c = 0; c < count; ++c) {
        if (isBlank(names[c]))
            return QStringLiteral("The label of column %1 is empty, so the run would show and model that column "
                                  "under no name. Write a label for it in the labels line.")
                .arg(c + 1);
    }
    return std::nullopt;
}

QString rowNamesRefusal(const QString& separatorText, const FirstColumn& first)
{
    return QStringLiteral("The first column holds row names in quotes (%1), as R writes them: they would be modelled "
                          "as an input.")
               .arg(first.shown) +
           kParagraph + rowNamesAdvice(rWriter(separatorText));
}

bool looksLikeLabels(QStringView first, QStringView second, const QString& separatorText, const LocaleNumber& number)
{
    return numbersIn(second, separatorText, number) > numbersIn(first, separatorText, number);
}

QString firstRowRefusal(QStringView value, const LocaleNumber& number, const std::optional<QString>& withLabels)
{
    QString message =
        QStringLiteral("Either the separator is invalid or there are non-numeric values in the first data row. ");
    message += value.isEmpty()
                   ? QStringLiteral("Value in row 1, column 1 is empty.")
                   : QStringLiteral("Value in row 1, column 1 is invalid: %1").arg(value.left(kShownValueLength));
    if (withLabels)
        return message + useLabelsHint(withLabels);
    if (const QString hint = decimalMarkHint(value, number); !hint.isEmpty())
        return message + hint;
    return message + kParagraph +
           QStringLiteral("Every value must be a number: choose the separator that the file uses, and leave columns "
                          "of text out of the file.");
}

QString decimalMarkHint(QStringView value, const LocaleNumber& number)
{
    const QChar mark = number.decimalPoint();
    const QChar other = mark == u',' ? u'.' : u',';
    if (value.count(other) != 1 || number.read(value) || !number.read(value.toString().replace(other, mark)))
        return {};
    const QString rCall = mark == u'.' ? QStringLiteral("write.csv or write.table(..., dec = \".\")")
                                       : QStringLiteral("write.csv2 or write.table(..., dec = \",\")");
    return kParagraph +
           QStringLiteral("%1 is a number with \"%2\" as its decimal mark, but numbers are read with "
                          "\"%3\", the decimal mark of the locale %4 (the system's regional settings: "
                          "LC_ALL, LC_NUMERIC or LANG). Write the file with \"%3\" as the decimal mark "
                          "(R: %5), or run the program under a locale whose decimal mark is \"%2\".")
               .arg(value.left(kShownValueLength).toString(), QString(other), QString(mark), QLocale().name(), rCall);
}

QString useLabelsHint(const std::optional<QString>& withLabels)
{
    QString hint = kParagraph + QStringLiteral("The first row holds text, as a labels line does: tick %1 when the "
                                               "first line of the file names the columns.")
                                    .arg(kUseLabels);
    if (withLabels && !withLabels->isEmpty())
        hint +=
            kParagraph + QStringLiteral("With %1 ticked, the file is refused as well: ").arg(kUseLabels) + *withLabels;
    return hint;
}

}  // namespace datafile::refusal
