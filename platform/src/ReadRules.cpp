/*
 * Confines a SQLite connection to reading. install() collects the lower-case names of the views
 * and stored tables from the schema, then registers authorize(), which puts each table read to
 * mayRead() and each function call to mayCall(). The rules object is the callback's user data, so
 * the caller must keep it for as long as the connection may prepare statements. limitOutsideText()
 * works on its own and lowers the connection's limits.
 */
#include "ReadRules.h"

#include "platform/SqlText.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <memory>

namespace platform {

namespace {

// Values and numbers need nothing beyond these.
constexpr const char* PlainFunctions[] = {
    "abs",    "avg",   "coalesce", "count", "ifnull", "instr",    "length", "likelihood",
    "likely", "lower", "ltrim",    "max",   "min",    "nullif",   "round",  "rtrim",
    "substr", "sum",   "total",    "trim",  "typeof", "unlikely", "upper",
};

int authorize(void* user, int action, const char* first, const char* second, const char* database, const char*)
{
    const auto* rules = static_cast<const ReadRules*>(user);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        return rules->mayRead(database, first) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
        return ReadRules::mayCall(second) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

// The second word of a CREATE statement ("TABLE", "VIRTUAL", "TEMP", ...), upper case.
QString secondWord(const QString& sql)
{
    qsizetype i = skipBlanksAndComments(sql);
    while (i < sql.size() && sql.at(i).isLetter())
        ++i;
    // For "CREATE VIRTUAL TABLE t" the first loop stops at 6, the word runs from 7 to 14, and the
    // result is "VIRTUAL".
    const qsizetype start = skipBlanksAndComments(sql, i);
    qsizetype end = start;
    while (end < sql.size() && sql.at(end).isLetter())
        ++end;
    return sql.mid(start, end - start).toUpper();
}

QString columnText(sqlite3_stmt* stmt, int column)
{
    // SQLite owns this text and may free it at the next step, so it is copied; NULL becomes a null
    // string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

}  // namespace

std::unique_ptr<ReadRules> ReadRules::install(sqlite3* db)
{
    auto rules = std::make_unique<ReadRules>();
    rules->readable_.insert(QStringLiteral("sqlite_master"));
    // A virtual table has no root page and is declared by CREATE VIRTUAL TABLE; both are checked,
    // as a hostile file may hold a schema that no database library wrote.
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "SELECT type, name, rootpage, sql FROM sqlite_master WHERE type IN ('table', 'view')";
    // If the schema cannot be read, just sqlite_master and the names found so far are readable.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const bool view = columnText(stmt, 0) == QLatin1String("view");
            const bool stored =
                sqlite3_column_int64(stmt, 2) > 0 && secondWord(columnText(stmt, 3)) != QLatin1String("VIRTUAL");
            // Views have root page 0, so their type alone admits them.
            if (view || stored)
                rules->readable_.insert(columnText(stmt, 1).toLower());
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_set_authorizer(db, authorize, rules.get());
    return rules;
}

bool ReadRules::mayRead(const char* database, const char* table) const
{
    return database != nullptr && table != nullptr && std::strcmp(database, "main") == 0 &&
           readable_.contains(QString::fromUtf8(table).toLower());
}

bool ReadRules::mayCall(const char* function)
{
    if (function == nullptr)
        return false;
    // LIKE and GLOB reach the authorizer as functions "like" and "glob"; neither is listed, so
    // both are refused.
    for (const char* name : PlainFunctions)
        if (sqlite3_stricmp(name, function) == 0)
            return true;
    return false;
}

void limitOutsideText(sqlite3* db)
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 16 * 1000 * 1000);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1000 * 1000);
    // Each operator in a chain such as 1+1+1 adds a level, so this bounds long chains as well as
    // nested parentheses.
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 50);
    sqlite3_limit(db, SQLITE_LIMIT_VDBE_OP, 100 * 1000);
    sqlite3_limit(db, SQLITE_LIMIT_FUNCTION_ARG, 8);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 50);
    sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, 32);
    sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 10);
}

}  // namespace platform
