#pragma once

#include "datasets/Export.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <limits>
#include <optional>

// How every reader of a data text file (the check, both data sets, the wizards and scoring) reads
// it: one sample per line. The data sets read the normalised text (normalise, lineValues); a line
// read alone is cut by lineFields, which reads every file the check accepts as they do.
namespace datafile {

// No vanishing field at the end of a line is left out (lineFields).
inline constexpr qsizetype kAllFields = std::numeric_limits<qsizetype>::max();

// The whole file decoded, with every line end (CR LF, LF or CR) made CR LF; nullopt when the file
// cannot be read.
TABBREN_EXPORT std::optional<QString> readText(const QString& path);

// The first line of a text as read by readText.
TABBREN_EXPORT QString firstLine(const QString& text);

// The labels line at the start of a text as read by readText: its first line, continued past each
// line end that stands inside a quoted label (CSV allows a line break there; spreadsheets write a
// heading with one so). A quote that never closes ends nothing: the line is then the first line.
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

// Every line of blanks only (isBlankLine) made empty, every separator text made a space, runs of
// spaces and of line ends collapsed, TAB and ";" deleted, and with `hasLabels` the labels line
// (labelsLineOf) dropped.
TABBREN_EXPORT QString normalise(QString text, const QString& separatorText, bool hasLabels);

// A normalised text cut at its line ends, without the empty lines at its end.
TABBREN_EXPORT QStringList dataLines(const QString& normalised);

// The fields of one data line as it stands: the one cut of a line, by which the check counts the
// columns and cuts its rows, and scoring reads a line. With the space separator, or none, a run of
// spaces cuts once and spaces before the first field and after the last are none, as in the
// normalised text: aligned columns read one value each. Another separator cuts at each one, so that
// two in a row enclose an empty field, and vanishing fields past `columns` at the end of the line
// are none. An empty line or a line of blanks has no fields.
TABBREN_EXPORT QList<QStringView> lineFields(QStringView line, const QString& separatorText,
                                             qsizetype columns = kAllFields);

// The values of a normalised data line, as the data sets read it: the line without leading and
// trailing spaces, cut at every space (the normalisation collapsed the runs: two spaces are left
// only where a TAB or ";" between separators was deleted, an empty value that lineFields and
// sampleValues read alike), each without the double quotes around it (pandas' QUOTE_ALL writes every
// number so).
TABBREN_EXPORT QList<QStringView> lineValues(QStringView line);

// Whether a line of a series file (no separator) holds one value at most: blanks around it are
// none (Fortran and padded formats write them), while a blank inside it or a ";" anywhere marks a
// line of more values.
TABBREN_EXPORT bool isSeriesLine(QStringView line);

// The value without one pair of double quotes around it, when it has them and holds no other.
TABBREN_EXPORT QStringView unquoted(QStringView value);

// The line without leading and trailing spaces.
TABBREN_EXPORT QStringView trimSpaces(QStringView line);

// The labels of a labels line, one per column: how the check counts them and every data set,
// preview and scoring reads them. A separator other than a space cuts the line, and each label
// loses its leading and trailing blanks (inner blanks stay); with no separator text the line is one
// label. A space-separated line is cut as a data row is: without its leading and trailing spaces,
// a run of spaces cutting once. A label in double quotes (the CSV convention) is read without them,
// separators inside it included and a doubled quote inside it read as one, a line break inside it
// as a space; an opening quote that the line never closes is a character like any other.
TABBREN_EXPORT QStringList labels(const QString& line, const QString& separatorText);

// The labels of a line (`labels`) over `columns` data columns: blank labels past them are none, as
// a separator at the end of every line (a spreadsheet's used range) adds no column. At least one
// label stays.
TABBREN_EXPORT QStringList columnLabels(const QString& line, const QString& separatorText, qsizetype columns);

// Whether a field cut at the separator holds only what the normalisation deletes or collapses
// (spaces, TABs and ";"), so that no value is left of it.
TABBREN_EXPORT bool vanishes(QStringView field);

// How many of the fields at the end of a line vanish.
TABBREN_EXPORT qsizetype vanishingTail(const QList<QStringView>& fields);

// The values of one data line read alone, as scoring reads a line: its fields (lineFields), each
// without its TABs and ";", its outer blanks and one pair of double quotes, as in the data sets. An
// empty line or a line of blanks has none: it is no sample.
TABBREN_EXPORT QStringList sampleValues(QStringView line, const QString& separatorText, qsizetype columns);

// A labels line that `labels` reads back as `names`: the names joined by the separator text, each
// in double quotes with its quotes doubled where it holds the separator or a double quote, starts
// or ends with a blank, or is empty under the space separator. A line break in a name is written as
// a space.
TABBREN_EXPORT QString labelsLine(const QStringList& names, const QString& separatorText);

}  // namespace datafile
