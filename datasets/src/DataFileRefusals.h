#pragma once

#include "datasets/LocaleNumber.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The check's refusals of a data file, each saying what it found and what to do, for the tool that
// most likely wrote the file: R's write.csv, write.csv2 and write.table, pandas' to_csv, and a
// spreadsheet's CSV export.
namespace datafile::refusal {

// What the first column of the data rows holds where it is no data: the row names or row numbers
// that R and pandas write first unless told not to.
struct FirstColumn {
    enum class Kind { Data, RowNumbers, RowNames };
    Kind kind = Kind::Data;
    // Row names in double quotes before values without them, as R writes them.
    bool quotedByR = false;
    // The first values as they stand in the file, for the message.
    QString shown;
    // The first row's value, without quotes.
    QString firstValue;
    // The first row's values, each quoted one whole (R's row names may hold the separator).
    qsizetype firstRowValues = 0;
};

// The values of a data row as they stand, quotes kept: cut at every separator text, or at runs of
// spaces.
QStringList rawValues(QStringView row, const QString& separatorText);

// The first column of the data rows (rows without their labels line, empty lines left out).
FirstColumn firstColumnOf(const QList<QStringView>& rows, const QString& separatorText, const LocaleNumber& number);

// The refusal of a labels line over `columns` data columns, or nullopt when every column has one
// label that is not empty.
std::optional<QString> labelsRefusal(const QString& line, const QString& separatorText, qsizetype columns,
                                     const FirstColumn& first);

// The refusal of data rows without a labels line whose first column holds R's quoted row names.
QString rowNamesRefusal(const QString& separatorText, const FirstColumn& first);

// Whether a first row read as data is rather a labels line: the row after it holds more numbers.
bool looksLikeLabels(QStringView first, QStringView second, const QString& separatorText, const LocaleNumber& number);

// The refusal of a first data row whose first value is empty or no number. `withLabels` is the
// check of the file read with labels, where the first row looks like a labels line: its refusal,
// or an empty text when it passes.
QString firstRowRefusal(QStringView value, const LocaleNumber& number, const std::optional<QString>& withLabels);

// A paragraph for a value that is a number in the other decimal mark than the one read, or an empty
// text.
QString decimalMarkHint(QStringView value, const LocaleNumber& number);

// A paragraph for a first row read as data that is a labels line; `withLabels` as above.
QString useLabelsHint(const std::optional<QString>& withLabels);

}  // namespace datafile::refusal
