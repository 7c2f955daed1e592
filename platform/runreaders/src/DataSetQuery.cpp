/*
 * Runs the query stored with a data set and collects its rows as doubles in one flat table. The
 * text is first screened by its leading keyword, then run under limits on rows, fields, time,
 * memory and value size, while a callback appends one row at a time.
 */
#include "runreaders/DataSetQuery.h"

#include "runreaders/RunReaderError.h"
#include "runreaders/RunValue.h"

#include "platform/SqlText.h"

#include <limits>

namespace platform {

bool startsAsQuery(const QString& sql)
{
    const qsizetype start = skipBlanksAndComments(sql);
    qsizetype end = start;
    // The whole word is taken: "SELECT(1)" gives SELECT, "SELECTED" matches nothing, and text
    // starting with "(" gives an empty keyword and is refused.
    while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_'))
        ++end;
    const QString keyword = sql.mid(start, end - start);
    for (const char* allowed : {"SELECT", "WITH", "VALUES"})
        if (keyword.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

SampleTable readDataSet(Database& db, int32_t dataSetType, qint64 maxRows, int fieldCount)
{
    const Recordset stored = db.query(QStringLiteral("SELECT query FROM DataSets WHERE type = ?"), {dataSetType});
    const QString sql = stored.isEmpty() ? QString() : toText(stored.value(0, 0));
    if (sql.trimmed().isEmpty())
        throw RunReaderError("The run file holds no query for data set " + std::to_string(dataSetType) + ".");
    if (!startsAsQuery(sql))
        throw RunReaderError("The stored query of data set " + std::to_string(dataSetType) + " does not only read.");

    QueryLimits limits;
    limits.maxRows = maxRows;
    limits.fieldCount = fieldCount;
    limits.timeLimitMs = StoredQueryTimeLimitMs;
    limits.memoryLimitBytes = StoredQueryMemoryLimitBytes;
    limits.maxValueBytes = StoredQueryValueBytes;
    SampleTable table;
    db.readQuery(sql, limits, [&](const QueryRow& row) {
        // The first row fixes the width; a query without rows leaves fields at 0.
        if (table.rows == 0)
            table.fields = row.fieldCount();
        // NaN keeps the place of a non-number, since at() counts positions: with 3 fields, row 2
        // starts at index 6.
        for (int c = 0; c < table.fields; ++c)
            table.values.push_back(toDouble(row.value(c)).value_or(std::numeric_limits<double>::quiet_NaN()));
        ++table.rows;
    });
    return table;
}

}  // namespace platform
