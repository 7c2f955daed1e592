#pragma once

#include <QString>

#include <cstdint>

namespace Brevant {

// The number of independent variables that a data file's first line (its labels row when it has
// one) names: its fields, read as the data sets read a line (each separator a blank, runs of
// blanks one, the line trimmed), less the dependent variable. "" gives 0.
int32_t TerminalCountOfLine(const QString& pLine, const QString& pSeparatorText);

}  // namespace Brevant
