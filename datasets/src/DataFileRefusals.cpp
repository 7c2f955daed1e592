#include "DataFileRefusals.h"

#include "datasets/ColumnOrder.h"
#include "datasets/DataFileText.h"
#include "datasets/RowNumbers.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace datafile::refusal {

namespace {

constexpr qsizetype kShownRows = 3;

const QString kSpace = QStringLiteral(" ");
const QString kUseLabels = QStringLiteral("\"Use Labels\"");
// pandas' name for a column that had no label, as it writes a file it read back.
const QString kPandasUnnamed = QStringLiteral("Unnamed: 0");
// What numpy's savetxt writes before its header line.
const QString kNumpyComment = QStringLiteral("# ");
const QString kPandasIndexCall = QStringLiteral("pandas: to_csv(..., index=False)");
// How a table that R or pandas printed is written without its row names or index.
const QString kPrintedCall = QStringLiteral("R: write.table(..., row.names = FALSE) or print(..., row.names = "
                                            "FALSE); pandas: to_csv(..., index=False) or to_string(index=False)");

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

// Whole numbers, no two alike, that need not count the rows: years or codes as well.
bool mayBeData(const FirstColumn& first)
{
    return first.kind == FirstColumn::Kind::RowNumbers && !first.countsFromFirstRow;
}

// The first column's contents as the messages name them, and the advice that leaves it out.
QString whatItHolds(const FirstColumn& first)
{
    if (mayBeData(first))
        return QStringLiteral("whole numbers, no two alike (%1)").arg(first.shown);
    return QStringLiteral("%1 (%2)").arg(first.kind == FirstColumn::Kind::RowNumbers ? QStringLiteral("row numbers")
                                                                                     : QStringLiteral("row names"),
                                         first.shown);
}

// What the first column under no label would be: where it may be data, both ways out. `printed`:
// the table is laid out as R's print() and pandas' to_string() show one.
QString whatItWouldBe(const FirstColumn& first, const QString& separatorText, bool printed)
{
    const QString& how = printed ? kPrintedCall : kPandasIndexCall;
    if (mayBeData(first))
        return (printed ? QStringLiteral(": R's row names or pandas' index, or data such as years or codes.")
                        : QStringLiteral(": pandas' index, or data such as years or codes.")) +
               kParagraph +
               QStringLiteral("If they are row numbers, leave the first column out of the file (%1); if they are "
                              "data, write a label for that column in the labels line.")
                   .arg(how);
    const QString advice = first.quotedByR
                               ? rowNamesAdvice(rWriter(separatorText))
                               : leaveOut(first.kind == FirstColumn::Kind::RowNumbers ? QStringLiteral("row numbers")
                                                                                      : QStringLiteral("row names"),
                                          how);
    return QStringLiteral(": they would be modelled as an input.") + kParagraph + advice;
}

// A value as a list in a message shows it: at most kShownValueLength characters, a longer one cut
// with "..." inside its quotes.
QString shownValue(QStringView value)
{
    const QStringView inner = unquoted(value);
    const QString cut = elided(inner, kShownValueLength);
    return inner.size() != value.size() ? QStringLiteral("\"%1\"").arg(cut) : cut;
}

// How many values of a row are numbers, in either decimal mark, and how many are not.
std::pair<qsizetype, qsizetype> numbersIn(QStringView row, const QString& separatorText, const LocaleNumber& number)
{
    const QStringList values = rawValues(row, separatorText);
    const auto numbers = std::count_if(values.begin(), values.end(), [&](const QString& value) {
        return number.read(unquoted(value)) || !decimalMarkHint(unquoted(value), number).isEmpty();
    });
    return {numbers, values.size() - numbers};
}

// The first value of a data row as it stands, cut as the readers cut the row (lineFields); a quoted
// one ends at its closing quote, whatever separators it holds.
QStringView firstRawValue(QStringView row, const QString& separatorText)
{
    const QStringView line = trimSpaces(row);
    const qsizetype close = line.startsWith(u'"') ? line.indexOf(u'"', 1) : -1;
    if (close > 0)
        return line.left(close + 1);
    const QList<QStringView> fields = lineFields(line, separatorText);
    return fields.isEmpty() ? QStringView() : fields.front().trimmed();
}

bool holdsOnlyBlanks(const QStringList& names)
{
    return std::all_of(names.begin(), names.end(), [](const QString& name) { return isBlank(name); });
}

QString labelCountMessage(qsizetype labels, qsizetype rowColumns)
{
    return QStringLiteral("The number of labels is different from the number of data columns. The labels line holds "
                          "%1, the first data row %2.")
        .arg(counted(labels, "label", "labels"), counted(rowColumns, "column", "columns"));
}

// pandas writes its index under no name; with the space separator the line then starts with a blank
// (a TAB where pandas wrote TABs) and is one label short. Read back and written again, the index is
// named "Unnamed: 0" (kPandasUnnamed).
bool startsWithBlankLabel(const QString& line, const QString& separatorText, qsizetype labels, qsizetype columns)
{
    return separatorText == kSpace && !line.isEmpty() && isBlank(line.first(1)) && labels == columns - 1;
}

// Whether no two of the values are alike.
bool noTwoAlike(const QList<QStringView>& values)
{
    QSet<QStringView> seen;
    seen.reserve(values.size());
    for (const QStringView value : values) {
        if (seen.contains(value))
            return false;
        seen.insert(value);
    }
    return true;
}

}  // namespace

QString elided(QStringView text, qsizetype length)
{
    return text.size() > length ? text.left(length).toString() + QStringLiteral("...") : text.toString();
}

QStringList rawValues(QStringView row, const QString& separatorText)
{
    QStringList values;
    for (const QStringView value : lineFields(row, separatorText))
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
        shown << shownValue(value);
    first.shown = shown.join(QStringLiteral(", ")) + (values.size() > kShownRows ? QStringLiteral(", ...") : QString());
    first.firstRow = rows.front().toString();
    first.firstRowValues = labels(first.firstRow, separatorText).size();

    const QStringList firstRow = rawValues(rows.front(), separatorText);
    // R's row names are never alike; quoted values that repeat are a column of text, as R writes a
    // factor.
    first.quotedByR = values.front().startsWith(u'"') &&
                      std::any_of(firstRow.begin() + 1, firstRow.end(),
                                  [](const QString& v) { return !v.isEmpty() && !v.startsWith(u'"'); }) &&
                      noTwoAlike(values);
    if (first.quotedByR || std::none_of(values.begin(), values.end(),
                                        [&](QStringView v) { return v.isEmpty() || number.read(unquoted(v)); }))
        first.kind = FirstColumn::Kind::RowNames;
    else if (areRowNumbers(values)) {
        first.kind = FirstColumn::Kind::RowNumbers;
        first.countsFromFirstRow = countFromFirstRow(values);
    }
    return first;
}

std::optional<QString> unnamedFirstColumnRefusal(const QString& line, const QString& separatorText, qsizetype columns,
                                                 const FirstColumn& first)
{
    const QStringList names = columnLabels(line, separatorText, columns);
    if (first.kind == FirstColumn::Kind::Data || holdsOnlyBlanks(names))
        return std::nullopt;
    const qsizetype count = names.size();
    const bool blankFirst = startsWithBlankLabel(line, separatorText, count, columns);
    const bool pandasName = count == columns && foldedName(names.front()) == foldedName(kPandasUnnamed);
    if (!blankFirst && !pandasName && !(count == columns && isBlank(names.front())))
        return std::nullopt;
    const bool printed = blankFirst && headsAlignedColumns(line, first.firstRow);
    const QString found =
        printed      ? QStringLiteral("The labels line starts with blanks and its labels stand over the columns as R's "
                                           "print() and pandas' to_string() lay out a table, so the first column has no "
                                           "label, and that column holds %1")
        : blankFirst ? QStringLiteral("The labels line starts with a blank, so the first column has no label, and "
                                      "that column holds %1")
        : pandasName ? QStringLiteral("The first label is \"%1\", pandas' name for a column that had no label, and the "
                                      "first column holds %2")
                           .arg(kPandasUnnamed)
                     : QStringLiteral("The first label is empty and the first column holds %1");
    return (blankFirst ? labelCountMessage(count, columns) + kParagraph : QString()) + found.arg(whatItHolds(first)) +
           whatItWouldBe(first, separatorText, printed);
}

std::optional<QString> labelsRefusal(const QString& line, const QString& separatorText, qsizetype columns,
                                     const FirstColumn& first)
{
    const QStringList names = columnLabels(line, separatorText, columns);
    if (holdsOnlyBlanks(names))
        return QStringLiteral("The labels line holds only blanks, so it names no column. Write the label of each "
                              "column in it, separated as the values are, or untick %1 when the file has no "
                              "labels line.")
            .arg(kUseLabels);

    const qsizetype count = names.size();
    const QString countMessage = labelCountMessage(count, columns);
    // numpy's savetxt writes "# " before its header: a label of its own only where blanks separate
    // them. At the other separators "# Girth" is a label as a spreadsheet's "# of rooms" is.
    if (separatorText == kSpace && count != columns && line.startsWith(kNumpyComment))
        return countMessage + kParagraph +
               QStringLiteral("The labels line starts with \"# \", as numpy's savetxt writes its header, so \"#\" "
                              "counts as a label.") +
               kParagraph +
               QStringLiteral("Write the header without that mark (numpy: savetxt(..., header=..., comments=\"\")).");
    if (std::optional<QString> unnamed = unnamedFirstColumnRefusal(line, separatorText, columns, first))
        return unnamed;
    if (count != columns) {
        // R's write.table writes no label over the row names, which it quotes whole even where they
        // hold the separator.
        const qsizetype rowColumns = first.quotedByR ? first.firstRowValues : columns;
        const bool rowNamesFirst = count == rowColumns - 1 &&
                                   !startsWithBlankLabel(line, separatorText, count, columns) &&
                                   (first.kind == FirstColumn::Kind::RowNames ||
                                    (first.kind == FirstColumn::Kind::RowNumbers && first.countsFromFirstRow));
        if (rowNamesFirst)
            return labelCountMessage(count, rowColumns) + kParagraph +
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

// A labels line holds more text than numbers; a row of numbers with one that is none holds a typing
// error.
bool looksLikeLabels(QStringView first, QStringView second, const QString& separatorText, const LocaleNumber& number)
{
    const auto [numbers, text] = numbersIn(first, separatorText, number);
    return numbersIn(second, separatorText, number).first > numbers && text > numbers;
}

QString firstRowRefusal(QStringView value, const LocaleNumber& number, const std::optional<QString>& withLabels,
                        const QString& columnHint)
{
    QString message =
        QStringLiteral("Either the separator is invalid or there are non-numeric values in the first data row. ");
    message += value.isEmpty()
                   ? QStringLiteral("Value in row 1, column 1 is empty.")
                   : QStringLiteral("Value in row 1, column 1 is invalid: %1").arg(value.left(kShownValueLength));
    if (withLabels)
        return message + useLabelsHint(withLabels);
    for (const QString& hint :
         {columnHint, decimalMarkHint(value, number), missingValueHint(value), groupingHint(value, number)}) {
        if (!hint.isEmpty())
            return message + hint;
    }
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
