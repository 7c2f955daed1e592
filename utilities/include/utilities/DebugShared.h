#pragma once

#include "utilities/Export.h"

#include <QString>
#include <QVariantList>

#include <cstdint>

// Dumps an array to a text file for inspection.
class QUESSLY_EXPORT DebugShared {
public:
    // One line per element, numbered from pLowerBound: the index, " -> ", the value as text,
    // CR LF; saved with FileShared::SaveTextFile (replacing the file whole), so the file ends with
    // one more CR LF. An element that cannot be turned into text raises 13 "Type mismatch".
    void PrintArrayToFile(const QVariantList& pArr, const QString& pOutPath, int32_t pLowerBound = 0) const;
};
