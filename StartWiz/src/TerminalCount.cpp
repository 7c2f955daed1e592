/*
 * Counts a line's columns with the datafile helpers and takes one off for the dependent variable:
 * five columns give four.
 */
#include "TerminalCount.h"

#include "datasets/DataFileText.h"

namespace Brevant {

int32_t TerminalCountOfLine(const QString& pLine, const QString& pSeparatorText, bool pLabelsRow)
{
    if (pLabelsRow)
        return static_cast<int32_t>(datafile::columnLabels(pLine, pSeparatorText, 1).size()) - 1;
    return static_cast<int32_t>(datafile::columnCount({pLine}, pSeparatorText)) - 1;
}

}  // namespace Brevant
