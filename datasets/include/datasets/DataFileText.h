#pragma once

#include "datasets/Export.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <limits>
#include <optional>

// How every reader of a data text file (the check, both data sets, the wizards and scoring) reads
// it: one sample per line, the labels line (where there is one) or the first sample on the first
// line that holds text. Every reader cuts a data line by lineFields and reads its values by
// sampleValues: a rule of a line is changed there alone.
namespace datafile {

// No vanishing field at the end of a line is left out (lineFields).
inline constexpr qsizetype kAllFields = std::numeric_limits<qsizetype>::max();

// The whole file decoded, with every line end (CR LF, LF or CR) made CR LF; nullopt when the file
// cannot be read.
TABBREN_EXPORT std::optional<QString> readText(const QString& path);

// The first line of a text as read by readText.
TABBREN_EXPORT QString firstLine(const QString& text);

// Where the first line that holds text starts in a text as read by readText: an empty line or a
// line of blanks (isBlankLine) holds none. The text's size when no line holds any.
TABBREN_EXPORT qsizetype textStart(QStringView text, const QString& separatorText);

// The labels line of a text as read by readText: its first line that holds text (textStart),
// continued past each line end that stands inside a quoted label (CSV allows a line break there;
// spreadsheets write a heading with one so). A quote that never closes ends nothing: the line is
// then that one line.
TABBREN_EXPORT QString labelsLineOf(const QString& text, const QString& separatorText);

// The labels line of a file (labelsLineOf), read no further than it reaches, for readers that go on
// line by line; nullopt when the file cannot be read.
TABBREN_EXPORT std::optional<QString> readLabelsLine(const QString& path, const QString& separatorText);

// Whether a line holds blanks only (spaces, and TABs where the TAB is not the separator): it reads
// as an empty line.
TABBREN_EXPORT bool isBlankLine(QStringView line, const QString& separatorText);

// Whether a text holds nothing but spaces and TABs: as a label it names no column, as a value it
// marks a missing one.
TABBREN_EXPORT bool isBlank(QStringView text);

// A text as read by readText cut into its data rows, as every reader finds them.
struct DataRows {
    // With labels: the labels line (labelsLineOf).
    QString labelsLine;
    // Where the data rows start: after the labels line and its line end, or with no labels at the
    // first line that holds text. Past the text's end where nothing follows the labels line.
    qsizetype dataStart = 0;
    // The lines from dataStart on that hold text, as views of the text (which must outlive them):
    // empty lines and lines of blanks are none.
    QList<QStringView> rows;
};

TABBREN_EXPORT DataRows dataRows(const QString& text, const QString& separatorText, bool hasLabels);

// The columns of data rows: the fields of the first (lineFields), at least one, less those that
// vanish at the end of every row where a separator other than the space cuts them (a separator
// ending each line, as a spreadsheet's used range writes it, adds no column).
TABBREN_EXPORT qsizetype columnCount(const QList<QStringView>& rows, const QString& separatorText);

// The fields of one data line as it stands: the one cut of a line. With the space separator, or
// none, a blank (a space or a TAB) separates: a run of blanks cuts once and blanks before the first
// field and after the last are none, so aligned columns read one value each; a field that opens with
// a double quote which the line closes runs on past it, blanks inside the quotes included. Another
// separator cuts at each one, so that two in a row enclose an empty field, and vanishing fields past
// `columns` at the end of the line are none. An empty line or a line of blanks has no fields. The
// fields are views of the line, which must outlive them.
TABBREN_EXPORT QList<QStringView> lineFields(QStringView line, const QString& separatorText,
                                             qsizetype columns = kAllFields);

// The value that a field (lineFields) holds, as a view of it: the field without its outer blanks and
// ";", then without one pair of double quotes around it (pandas' QUOTE_ALL writes every number so)
// and the blanks inside them. A field of ";" alone is a value that is no number where blanks
// separate, and an empty value where a separator does, as a field of blanks is.
TABBREN_EXPORT QStringView fieldValue(QStringView field, const QString& separatorText);

// The values of one data line, as every reader reads them: its fields (lineFields), each read by
// fieldValue, as views of the line (which must outlive them). An empty line or a line of blanks has
// none: it is no sample.
TABBREN_EXPORT QList<QStringView> sampleValues(QStringView line, const QString& separatorText,
                                               qsizetype columns = kAllFields);

// Whether a line holds the separator: at the space separator a blank, a space or a TAB.
TABBREN_EXPORT bool holdsSeparator(QStringView line, const QString& separatorText);

// Whether a line of a series file (no separator) holds one value at most: blanks around it are
// none (Fortran and padded formats write them), while a blank between two values or a ";" anywhere
// marks a line of more values.
TABBREN_EXPORT bool isSeriesLine(QStringView line);

// The value without one pair of double quotes around it, when it has them and holds no other.
TABBREN_EXPORT QStringView unquoted(QStringView value);

// The line without leading and trailing spaces.
TABBREN_EXPORT QStringView trimSpaces(QStringView line);

// The labels of a labels line, one per column: how the check counts them and every data set,
// preview and scoring reads them. A separator other than a space cuts the line, and each label
// loses its leading and trailing blanks (inner blanks stay); with no separator text the line is one
// label. A space-separated line is cut as a data row is: without its leading and trailing blanks,
// a run of blanks (spaces and TABs) cutting once. A label in double quotes (the CSV convention) is
// read without them, separators inside it included and a doubled quote inside it read as one, a
// line break inside it as a space; an opening quote that the line never closes is a character like
// any other.
TABBREN_EXPORT QStringList labels(const QString& line, const QString& separatorText);

// The labels of a line (`labels`) over `columns` data columns: blank labels past them are none, as
// a separator at the end of every line (a spreadsheet's used range) adds no column. At least one
// label stays.
TABBREN_EXPORT QStringList columnLabels(const QString& line, const QString& separatorText, qsizetype columns);

// Whether a field cut at the separator holds only blanks and ";", so that no value is left of it.
TABBREN_EXPORT bool vanishes(QStringView field);

// How many of the fields at the end of a line vanish.
TABBREN_EXPORT qsizetype vanishingTail(const QList<QStringView>& fields);

// A labels line that `labels` reads back as `names`: the names joined by the separator text, each
// in double quotes with its quotes doubled where it holds the separator or a double quote, starts
// or ends with a blank, or is empty under the space separator. A line break in a name is written as
// a space.
TABBREN_EXPORT QString labelsLine(const QStringList& names, const QString& separatorText);

}  // namespace datafile
