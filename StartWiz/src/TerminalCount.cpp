#include "TerminalCount.h"

#include "datasets/DataFileText.h"

namespace Brevant {

int32_t TerminalCountOfLine(const QString& pLine, const QString& pSeparatorText)
{
    return static_cast<int32_t>(datafile::labels(pLine, pSeparatorText, true).size()) - 1;
}

}  // namespace Brevant
