#pragma once

#include "datasets/LocaleNumber.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>

// The check's refusals of a data file, each saying what it found and what to do, for the tool that
// most likely wrote the file: R's write.csv, write.csv2 and write.table, pandas' to_csv, numpy's
// savetxt, and a spreadsheet's CSV export.
namespace datafile::refusal {

// How much of a value a message shows.
inline constexpr qsizetype kShownValueLength = 15;
// Between the paragraphs of a refusal.
inline const QString kParagraph = QStringLiteral("\r\n\r\n");

// The text whole up to `length` characters, a longer one cut there and followed by "...".
QString elided(QStringView text, qsizetype length);

// A refusal that names a value or a row, 1-based; 0 for none.
struct Refusal {
    QString message;
    std::int32_t row = 0;
    std::int32_t column = 0;
};

// What the first column of the data rows holds where it is no data: the row names or row numbers
// that R and pandas write first unless told not to.
struct FirstColumn {
    enum class Kind { Data, RowNumbers, RowNames };
    Kind kind = Kind::Data;
    // Row numbers that count a table's rows from its first (countFromFirstRow) rather than data
    // such as years, codes or weights.
    bool countsFromFirstRow = false;
    // Row names in double quotes before values without them, as R writes them.
    bool quotedByR = false;
    // The first values as they stand in the file, for the message.
    QString shown;
    // The first row's values, each quoted one whole (R's row names may hold the separator).
    qsizetype firstRowValues = 0;
    // The first row as it stands.
    QString firstRow;
};

// The values of a data row as they stand, quotes kept: its fields (lineFields) without their outer
// blanks.
QStringList rawValues(QStringView row, const QString& separatorText);

// The first column of the data rows (rows without their labels line, empty lines left out).
FirstColumn firstColumnOf(const QList<QStringView>& rows, const QString& separatorText, const LocaleNumber& number);

// The refusal of a labels line over `columns` data columns, or nullopt when every column has one
// label that is not empty.
std::optional<QString> labelsRefusal(const QString& line, const QString& separatorText, qsizetype columns,
                                     const FirstColumn& first);

// The part of labelsRefusal for a first column without a label of its own (an empty first label,
// pandas' "Unnamed: 0", or a labels line that starts with a blank one label short at the space)
// over row numbers or row names, as R and pandas write them; nullopt for any other labels line.
std::optional<QString> unnamedFirstColumnRefusal(const QString& line, const QString& separatorText, qsizetype columns,
                                                 const FirstColumn& first);

// Whether a line holds dashes between blanks and nothing else but "+", "|" and "=": the line that a
// database shell draws under a table's labels.
bool isDashesLine(QStringView line);

// Whether a labels line that starts with a blank stands over the columns of a row as a printed
// table's heading does (R's print(), pandas' to_string()): each label ends where a value ends.
bool headsAlignedColumns(QStringView labelsLine, QStringView row);

// The refusal of a table drawn in a border with a bar around each value, as database shells draw one
// (the MariaDB/MySQL client's table output, SQLite's .mode table and .mode box, psql with border=2):
// a border line first (the labels line when `hasLabels`) and a row between bars under it; nullopt for
// any other file. `rows` as printedLayoutRefusal's.
std::optional<QString> boxTableRefusal(const QString& labelsLine, const QList<QStringView>& rows, bool hasLabels);

// The refusal of a file laid out to be read: a table in a border (boxTableRefusal), a line of dashes
// under a table's labels (`table`: the file is no series), or comment lines (lines that start with
// "#"; one at the top is the labels' to tell). `rows` are the data rows, without the labels line when
// `hasLabels`; nullopt for a file of none of them.
std::optional<QString> printedLayoutRefusal(const QString& labelsLine, const QList<QStringView>& rows, bool hasLabels,
                                            bool table);

// The refusal of data rows without a labels line whose first column holds R's quoted row names.
QString rowNamesRefusal(const QString& separatorText, const FirstColumn& first);

// Whether a first row read as data is rather a labels line: the row after it holds more numbers.
bool looksLikeLabels(QStringView first, QStringView second, const QString& separatorText, const LocaleNumber& number);

// The refusal of a first data row whose first value is empty or no number. `withLabels` is the
// check of the file read with labels, where the first row looks like a labels line: its refusal,
// or an empty text when it passes. `columnHint` is the first column's textColumnHint.
QString firstRowRefusal(QStringView value, const LocaleNumber& number, const std::optional<QString>& withLabels,
                        const QString& columnHint);

// A paragraph for a value that is a number in the other decimal mark than the one read, or an empty
// text.
QString decimalMarkHint(QStringView value, const LocaleNumber& number);

// A paragraph for a first row read as data that is a labels line; `withLabels` as above.
QString useLabelsHint(const std::optional<QString>& withLabels);

// The paragraph that follows a value that is no number in the data rows: a missing value's (every
// sample must be complete), the other decimal mark's, thousands separators', or else a typing
// error's.
QString invalidValueHint(QStringView value, const LocaleNumber& number);

// A paragraph for a column (0-based, of `columns`) that holds no number in any of the data rows,
// but text (each value that marks no missing one holds a letter or a digit): it names the column,
// with its label where `labels` (one per column) gives one, and says to leave columns of text out
// of the file or code them as numbers; for a column of TRUE and FALSE alone (R's logical values),
// to write them as 1 and 0, and for the last column, the modelled one, that a classification run
// reads its classes so. An empty text where the column holds a number (in either decimal mark, or
// with thousands separators) or nothing but missing values, or where the rows have one column only.
QString textColumnHint(const QList<QStringView>& rows, const QString& separatorText, qsizetype column,
                       qsizetype columns, const QStringList& labels, const LocaleNumber& number);

// A paragraph for a missing value (empty, blanks, NA, NaN, NULL, "." and the like), or an empty text.
QString missingValueHint(QStringView value);

// A paragraph for a number written with thousands separators ("2,329.68"), or an empty text.
QString groupingHint(QStringView value, const LocaleNumber& number);

// The refusal of the first value that a spreadsheet wrote "as shown", with thousands separators
// that are the file's separator, and so in quotes ("2,329.68" in a CSV file); nullopt when no row
// holds one.
std::optional<Refusal> quotedGroupingRefusal(const QList<QStringView>& rows, const QString& separatorText,
                                             const LocaleNumber& number);

// The refusal of a series file (one value a line, no heading) whose first line is a heading or
// whose lines hold more than one value; nullopt when it holds neither, or where its commas are the
// locale's decimal mark.
std::optional<Refusal> seriesRefusal(const QList<QStringView>& rows, const LocaleNumber& number);

// The paragraph of seriesRefusal alone, or an empty text.
QString seriesHint(const QList<QStringView>& rows, const LocaleNumber& number);

}  // namespace datafile::refusal
