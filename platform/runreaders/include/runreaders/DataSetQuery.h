#pragma once

#include "platform/Database.h"

#include <QString>

#include <cstdint>

namespace platform {

// The samples of one data set of a run file: the query that table DataSets stores for the set's
// type, run on a read-only connection of its own. The stored text comes from a file that users
// exchange, so it must be one statement that starts with SELECT, WITH or VALUES (a WITH that writes
// fails on the read-only connection); anything else, an empty query or a missing DataSets row
// throws RunReaderError. Database failures, a missing file or a wrong password throw DatabaseError.
Recordset readDataSet(const QString& runPath, int32_t dataSetType);

// Whether the first keyword of `sql` (after blanks and comments) is SELECT, WITH or VALUES.
bool startsAsQuery(const QString& sql);

}  // namespace platform
