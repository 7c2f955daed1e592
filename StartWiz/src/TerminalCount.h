#pragma once

#include <QString>

#include <cstdint>

namespace Brevant {

// The number of independent variables that a data file's first line names, less the dependent
// variable: the labels of a labels row (`pLabelsRow`), else the values of a data line, each read as
// the data sets read it. "" gives 0.
int32_t TerminalCountOfLine(const QString& pLine, const QString& pSeparatorText, bool pLabelsRow);

}  // namespace Brevant
