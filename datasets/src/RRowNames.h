#pragma once

#include <QString>

#include <optional>

// R's row names as write.csv, write.csv2 and write.table write them unless told not to: every data
// line starts with a name in double quotes and the separator, the first one followed by a value
// without quotes; the labels line starts with an empty label ("") or is one label short.
namespace datafile {

// The text (as readText gives it) without the first column of R's row names at the separator text,
// an empty first label ("" and the separator) left out of the labels line; nullopt when the lines
// after the first are not so written.
std::optional<QString> withoutRRowNames(const QString& text, const QString& separatorText);

}  // namespace datafile
