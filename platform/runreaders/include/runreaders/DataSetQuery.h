#pragma once

#include "platform/Database.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace platform {

// The samples of one data set as its stored query returns them: `rows` rows of `fields` values,
// row after row. A value that is no number (null, text that does not read as one, an infinite
// value) is NaN.
struct SampleTable {
    int fields = 0;
    qint64 rows = 0;
    std::vector<double> values;

    double at(qint64 row, int field) const { return values[static_cast<size_t>(row * fields + field)]; }
};

// How far the stored query of a data set may go. It comes from a file that users exchange: it
// must not run, grow or allocate without bound.
inline constexpr int StoredQueryTimeLimitMs = 5000;
inline constexpr qint64 StoredQueryMemoryLimitBytes = 64LL * 1024 * 1024;
inline constexpr int StoredQueryValueBytes = 10000;  // far beyond any number's text

// Runs the query that table DataSets stores for the data set's type on `db` (a read-only
// connection) and reads at most `maxRows` rows (0: every row) of values. The stored text must be
// one statement that starts with SELECT, WITH or VALUES (a WITH that writes fails on the read-only
// connection), followed by nothing but blanks and comments; with `fieldCount` 0 or more it must
// return that many fields. An empty query or a missing DataSets row throws RunReaderError; a query
// stopped at its limits QueryLimitError; other database failures DatabaseError.
SampleTable readDataSet(Database& db, int32_t dataSetType, qint64 maxRows, int fieldCount = -1);

// Whether the first keyword of `sql` (after blanks and comments) is SELECT, WITH or VALUES.
bool startsAsQuery(const QString& sql);

}  // namespace platform
