#include "runreaders/DataSetQuery.h"

#include "runreaders/RunReaderError.h"
#include "runreaders/RunValue.h"

namespace platform {

namespace {

// Index of the first character after blanks and SQL comments.
qsizetype skipBlanksAndComments(const QString& sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        if (sql.at(i).isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end + 1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

}  // namespace

bool startsAsQuery(const QString& sql)
{
    const qsizetype start = skipBlanksAndComments(sql);
    qsizetype end = start;
    while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_'))
        ++end;
    const QString keyword = sql.mid(start, end - start);
    for (const char* allowed : {"SELECT", "WITH", "VALUES"})
        if (keyword.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Recordset readDataSet(const QString& runPath, int32_t dataSetType)
{
    Database db = Database::openRunFile(runPath, OpenMode::ReadOnly);
    const Recordset stored = db.query(QStringLiteral("SELECT query FROM DataSets WHERE type = ?"), {dataSetType});
    const QString sql = stored.isEmpty() ? QString() : toText(stored.value(0, 0));
    if (sql.trimmed().isEmpty())
        throw RunReaderError("The run file holds no query for data set " + std::to_string(dataSetType) + ".");
    if (!startsAsQuery(sql))
        throw RunReaderError("The stored query of data set " + std::to_string(dataSetType) + " does not only read.");
    // Database::query runs exactly one statement and refuses a second one.
    return db.query(sql);
}

}  // namespace platform
