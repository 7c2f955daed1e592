#pragma once

#include <QString>

#include <optional>

// A first column without a label of its own, as R and pandas write their row names and index
// unless told not to: under an empty first label ("" or nothing before the first separator, as
// write.csv and to_csv write it), or R's quoted row names under a labels line one label short (as
// write.table writes it).
namespace datafile {

// The text (as readText gives it) without that first column at the separator text, its empty first
// label included; nullopt when the text has no such column (a line without a first value at the
// separator, or a first label that names one).
std::optional<QString> withoutUnnamedFirstColumn(const QString& text, const QString& separatorText);

}  // namespace datafile
