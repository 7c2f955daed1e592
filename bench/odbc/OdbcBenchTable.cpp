/*
 * Rebuilds the test data source with one table whose values are computed from the row number
 * inside a single SQL insert.
 */
#include "OdbcBenchTable.h"

#include "odbctest/OdbcSandbox.h"

#include <QStringList>

bool fillBenchTable(int records, int fields)
{
    odbctest::OdbcSandbox* box = odbctest::OdbcSandbox::get();
    if (box == nullptr)
        return false;
    QStringList columns;
    QStringList values;
    for (int f = 0; f < fields; ++f) {
        columns << QStringLiteral("f%1 REAL").arg(f);
        // Field f holds n * (f + 1) + 0.25: with three fields, row n = 2 is 2.25, 4.25, 6.25.
        values << QStringLiteral("n * %1 + 0.25").arg(f + 1);
    }
    box->reset(QStringLiteral("qeltest"),
               {QStringLiteral("CREATE TABLE B (%1)").arg(columns.join(u',')),
                QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
                               "INSERT INTO B SELECT %2 FROM c")
                    .arg(records)
                    .arg(values.join(u','))});
    return true;
}
