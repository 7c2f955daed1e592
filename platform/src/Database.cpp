#include "platform/Database.h"

#include "platform/AppXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sqlcipher/sqlite3.h>

#include <cctype>
#include <cstdio>

namespace platform {

namespace {

// Finalizes a prepared statement whatever way the scope is left.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

bool isBlank(const char* text)
{
    for (; text != nullptr && *text != '\0'; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

int bindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(stmt, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

QVariant columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                          sqlite3_column_bytes(stmt, column));
    default:
        return {};
    }
}

}  // namespace

Database::Database(sqlite3* db, QString path, QString password)
    : db_(db), path_(std::move(path)), password_(std::move(password))
{
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      path_(std::move(other.path_)),
      password_(std::move(other.password_)),
      depth_(std::exchange(other.depth_, 0))
{
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        path_ = std::move(other.path_);
        password_ = std::move(other.password_);
        depth_ = std::exchange(other.depth_, 0);
    }
    return *this;
}

Database::~Database()
{
    close();
}

void Database::close()
{
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    depth_ = 0;
}

namespace {

sqlite3* openKeyed(const QString& path, const QString& password, int flags)
{
    if (password.isEmpty())
        throw DatabaseError("No run-file password is configured.");
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw DatabaseError("Cannot open '" + path.toStdString() + "'.");
    }
    const QByteArray key = password.toUtf8();
    sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    sqlite3_busy_timeout(db, 5000);
    // The key is checked on the first read: a wrong key or a file that is no database fails here.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw DatabaseError("'" + path.toStdString() + "' is not a run file, or its password is not the run-file password.");
    }
    return db;
}

}  // namespace

Database Database::open(const QString& path, const QString& password, OpenMode mode)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DatabaseError("The file '" + path.toStdString() + "' does not exist.");
    const int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    return Database(openKeyed(path, password, flags), info.absoluteFilePath(), password);
}

Database Database::openRunFile(const QString& path, OpenMode mode)
{
    return open(path, runFilePassword(), mode);
}

Database Database::create(const QString& path, const QString& password)
{
    if (QFileInfo::exists(path))
        throw DatabaseError("The file '" + path.toStdString() + "' exists already.");
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    return Database(openKeyed(path, password, flags), QFileInfo(path).absoluteFilePath(), password);
}

void Database::fail(const QString& what) const
{
    throw DatabaseError((what + ": " + QString::fromUtf8(sqlite3_errmsg(db_))).toStdString());
}

namespace {

enum class Prepared { Statement, Done, Error };

// Prepares the next statement of the text at `*tail`; Done when only blanks or comments remain.
Prepared prepareNext(sqlite3* db, const char** tail, Statement& st)
{
    sqlite3_finalize(st.stmt);
    st.stmt = nullptr;
    while (!isBlank(*tail)) {
        const char* next = nullptr;
        if (sqlite3_prepare_v2(db, *tail, -1, &st.stmt, &next) != SQLITE_OK)
            return Prepared::Error;
        *tail = next;
        if (st.stmt != nullptr)
            return Prepared::Statement;
    }
    return Prepared::Done;
}

}  // namespace

int Database::execute(const QString& sql, const QVariantList& params)
{
    if (db_ == nullptr)
        throw DatabaseError("The database is closed.");
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = utf8.constData();
    int changed = 0;
    bool first = true;
    for (;;) {
        Statement st;
        const Prepared prepared = prepareNext(db_, &tail, st);
        if (prepared == Prepared::Error)
            fail(QStringLiteral("Cannot prepare \"%1\"").arg(sql));
        if (prepared == Prepared::Done)
            break;
        if (!params.isEmpty()) {
            if (!first || !isBlank(tail))
                throw DatabaseError("Bound parameters need a single statement.");
            for (int i = 0; i < params.size(); ++i)
                if (bindValue(st.stmt, i + 1, params.at(i)) != SQLITE_OK)
                    fail(QStringLiteral("Cannot bind parameter %1").arg(i + 1));
        }
        int rc;
        while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("\"%1\" failed").arg(sql));
        changed += sqlite3_changes(db_);
        first = false;
    }
    return changed;
}

Recordset Database::query(const QString& sql, const QVariantList& params)
{
    if (db_ == nullptr)
        throw DatabaseError("The database is closed.");
    const QByteArray utf8 = sql.toUtf8();
    Statement st;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, utf8.constData(), -1, &st.stmt, &tail) != SQLITE_OK || st.stmt == nullptr)
        fail(QStringLiteral("Cannot prepare \"%1\"").arg(sql));
    if (!isBlank(tail))
        throw DatabaseError("A query must be a single statement.");
    for (int i = 0; i < params.size(); ++i)
        if (bindValue(st.stmt, i + 1, params.at(i)) != SQLITE_OK)
            fail(QStringLiteral("Cannot bind parameter %1").arg(i + 1));

    QStringList fields;
    const int columns = sqlite3_column_count(st.stmt);
    for (int c = 0; c < columns; ++c)
        fields.append(QString::fromUtf8(sqlite3_column_name(st.stmt, c)));
    std::vector<QVariantList> rows;
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(columnValue(st.stmt, c));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("\"%1\" failed").arg(sql));
    return Recordset(std::move(fields), std::move(rows));
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    const Recordset rs = query(sql, params);
    if (rs.isEmpty() || rs.fieldCount() == 0)
        return {};
    return rs.value(0, 0);
}

qint64 Database::lastInsertId() const
{
    return db_ == nullptr ? 0 : sqlite3_last_insert_rowid(db_);
}

bool Database::tableExists(const QString& name)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?)"),
                  {name}).toLongLong() > 0;
}

void Database::begin()
{
    execute(depth_ == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT sp%1").arg(depth_));
    ++depth_;
}

void Database::commit()
{
    if (depth_ == 0)
        throw DatabaseError("No transaction to commit.");
    execute(depth_ == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(depth_ - 1));
    --depth_;
}

void Database::rollback()
{
    if (depth_ == 0)
        throw DatabaseError("No transaction to roll back.");
    --depth_;
    if (depth_ == 0)
        execute(QStringLiteral("ROLLBACK"));
    else
        execute(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(depth_));
}

void Database::compactTo(const QString& target)
{
    if (db_ == nullptr)
        throw DatabaseError("The database is closed.");
    if (depth_ != 0)
        throw DatabaseError("Cannot compact inside a transaction.");
    const QFileInfo info(target);
    const QString temp = info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    try {
        // Connections never create files; the empty target is made first, keyed like this one.
        create(temp, password_).close();
        execute(QStringLiteral("ATTACH DATABASE ? AS compacted KEY ?"), {temp, password_});
        try {
            scalar(QStringLiteral("SELECT sqlcipher_export('compacted')"));
            execute(QStringLiteral("DETACH DATABASE compacted"));
        } catch (...) {
            try { execute(QStringLiteral("DETACH DATABASE compacted")); } catch (...) {}
            throw;
        }
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
            throw DatabaseError("Cannot replace '" + target.toStdString() + "'.");
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

QString Database::quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace platform
