#pragma once

#include <QString>

#include <cstdint>

namespace Brevant {

// The number of independent variables that a data file's first line names, less the dependent
// variable: the labels of a labels row (`pLabelsRow`), else the columns of a data line, counted as
// the check and the data sets count them. "" gives 0.
int32_t TerminalCountOfLine(const QString& pLine, const QString& pSeparatorText, bool pLabelsRow);

}  // namespace Brevant
