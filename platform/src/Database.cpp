#include "platform/Database.h"
#include "platform/WorkFileLock.h"

#include "platform/AppXml.h"
#include "platform/SqlText.h"

#include "ReachablePath.h"
#include "ReadRules.h"
#include "RunFileKey.h"
#include "WriteRefusal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlcipher/sqlite3.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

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

// A file step of a compaction that failed, with the system's cause (errno) for the caller to name.
[[noreturn]] void throwCompactionFileFailure(const char* what, const QString& path, int cause = errno)
{
    throw std::filesystem::filesystem_error(what, std::filesystem::path(QFile::encodeName(path).toStdString()),
                                            std::error_code(cause, std::generic_category()));
}

// A failure of the library's own file access, as the last failed statement on a connection told
// it: a full disk, a failed read or write, or a file that did not open. A function of the library
// that fails (the export) keeps only the words of the failure, not its code.
struct FileAccessFailure {
    int code = SQLITE_OK;  // SQLITE_FULL, SQLITE_IOERR or SQLITE_CANTOPEN; SQLITE_OK for any other failure
    int kept = 0;          // the errno that the library kept for a failed read, write or open
};

// Read before the next statement replaces it.
FileAccessFailure fileAccessFailure(sqlite3* db)
{
    const char* words = sqlite3_errmsg(db);
    for (const int code : {SQLITE_FULL, SQLITE_IOERR, SQLITE_CANTOPEN}) {
        if ((sqlite3_extended_errcode(db) & 0xff) == code || std::strcmp(words, sqlite3_errstr(code)) == 0)
            // The library keeps no errno for a full disk: what it holds then is an older failure's.
            return {code, code == SQLITE_FULL ? 0 : sqlite3_system_errno(db)};
    }
    return {};
}

// The system's cause of the failure while `written` was being written: the system's answer to a
// write to that file where it refuses one (a full disk, a quota, the file size limit), or, where a
// file did not open, to the creation of its journal (no free inode, an inode quota), else the
// errno that the library kept, else the library's words (a full disk, a failed read or write). 0
// where the failure was none of the library's file access or tells no cause.
int systemCauseOf(const FileAccessFailure& failure, const QString& written)
{
    if (failure.code == SQLITE_OK)
        return 0;
    // The library tries a journal it could not make again read-only, and keeps the errno of that.
    if (const int refused = failure.code == SQLITE_CANTOPEN ? creationRefusal(written + QStringLiteral("-journal"))
                                                            : writeRefusal(written);
        refused != 0)
        return refused;
    if (failure.kept != 0)
        return failure.kept;
    if (failure.code == SQLITE_FULL)
        return ENOSPC;
    return failure.code == SQLITE_IOERR ? EIO : 0;
}

}  // namespace

Database::Database(sqlite3* db, QString path, QString password, std::unique_ptr<ReadRules> rules,
                   std::unique_ptr<ReachablePath> reached)
    : db_(db),
      path_(std::move(path)),
      password_(std::move(password)),
      rules_(std::move(rules)),
      reached_(std::move(reached))
{
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      path_(std::move(other.path_)),
      password_(std::move(other.password_)),
      depth_(std::exchange(other.depth_, 0)),
      rules_(std::move(other.rules_)),
      reached_(std::move(other.reached_))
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
        rules_ = std::move(other.rules_);
        reached_ = std::move(other.reached_);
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
    rules_.reset();
    reached_.reset();
    depth_ = 0;
}

namespace {

std::string text(const QString& value)
{
    return value.toStdString();
}

DatabaseError notARunFile(const QString& path)
{
    return DatabaseError("'" + text(path) + "' is not a run file, or its password is not the run-file password.");
}

// Every connection reads its own file name as a path (ReachablePath: an absolute one), and a file
// that it attaches as a URI where that starts with "file:" (unlockedUri).
constexpr int kOpenFlags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;

// The database library's name for a file that it is to write without locks, on a file system that
// has none: a URI that asks for none.
QString unlockedUri(const QString& path)
{
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(QFile::encodeName(path), "/")) +
           QStringLiteral("?nolock=1");
}

// One connection keyed with `key`, checked by a first read; null when that read fails, with its
// extended result code in `code`.
sqlite3* tryKeyed(const QByteArray& file, const QByteArray& key, int flags, int& code)
{
    sqlite3* db = nullptr;
    code = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    sqlite3_busy_timeout(db, 5000);
    // A wrong key or a file that is no database fails on this first read.
    code = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        code = sqlite3_extended_errcode(db);
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Pages of a damaged or hostile file are checked before use; nothing is mapped into memory.
    sqlite3_exec(db, "PRAGMA cell_size_check = ON; PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    return db;
}

// The name the library opens the file at path by: where its file system refuses locks, the
// library's form for a file without any (unlockedUri), as no lock could be taken there.
QByteArray libraryName(const QString& path)
{
    return QFile::encodeName(refusesLocks(path) ? unlockedUri(path) : path);
}

// Keyed with the file's derived key (once per process and file) and, when that does not open it,
// with the password as the passphrase, as files keyed otherwise need.
sqlite3* tryFile(const QString& path, const QString& password, int flags, int& code)
{
    const QByteArray file = libraryName(path);
    if (const std::optional<QByteArray> salt = runfilekey::saltOf(path)) {
        QByteArray key = runfilekey::rawKey(password, *salt, false);
        sqlite3* db = tryKeyed(file, key, flags, code);
        runfilekey::wipe(key);
        if (db != nullptr || code == SQLITE_READONLY_ROLLBACK || code == SQLITE_CANTOPEN)
            return db;
    }
    QByteArray passphrase = password.toUtf8();
    sqlite3* db = tryKeyed(file, passphrase, flags, code);
    runfilekey::wipe(passphrase);
    return db;
}

// Opens the file reached at `file`; `path` names it in messages.
sqlite3* openExisting(const QString& path, const QString& file, const QString& password, OpenMode mode)
{
    const int readWrite = SQLITE_OPEN_READWRITE | kOpenFlags;
    const int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY | kOpenFlags : readWrite;
    int code = SQLITE_OK;
    if (sqlite3* db = tryFile(file, password, flags, code))
        return db;
    if (code != SQLITE_READONLY_ROLLBACK)
        throw notARunFile(path);
    // A save that did not finish left its journal: a read-write connection rolls it back, as the
    // program's own open would, and the file then reads as it was before that save.
    sqlite3* writer = tryFile(file, password, readWrite, code);
    if (writer == nullptr)
        throw DatabaseError("The last save of '" + text(path) + "' did not finish, and it cannot be rolled back: " +
                            (code == SQLITE_READONLY || code == SQLITE_CANTOPEN ? "the file cannot be written."
                                                                                : "the file cannot be opened."));
    sqlite3_close_v2(writer);
    if (sqlite3* db = tryFile(file, password, flags, code))
        return db;
    throw notARunFile(path);
}

}  // namespace

Database Database::open(const QString& path, const QString& password, OpenMode mode)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DatabaseError("The file '" + path.toStdString() + "' does not exist.");
    if (password.isEmpty())
        throw DatabaseError("No run-file password is configured.");
    auto reached = std::make_unique<ReachablePath>(path);
    sqlite3* db = openExisting(path, reached->path(), password, mode);
    std::unique_ptr<ReadRules> rules;
    if (mode == OpenMode::ReadOnly) {
        limitOutsideText(db);
        rules = ReadRules::install(db);
    }
    return Database(db, info.absoluteFilePath(), password, std::move(rules), std::move(reached));
}

Database Database::openRunFile(const QString& path, OpenMode mode)
{
    return open(path, runFilePassword(), mode);
}

Database Database::create(const QString& path, const QString& password)
{
    if (QFileInfo::exists(path))
        throw DatabaseError("The file '" + path.toStdString() + "' exists already.");
    if (password.isEmpty())
        throw DatabaseError("No run-file password is configured.");
    // The salt is chosen here so that the key derived for it can be kept for later opens.
    QByteArray key = runfilekey::rawKey(password, runfilekey::newSalt(), true);
    int code = SQLITE_OK;
    auto reached = std::make_unique<ReachablePath>(path);
    sqlite3* db = tryKeyed(QFile::encodeName(reached->path()), key,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kOpenFlags, code);
    runfilekey::wipe(key);
    if (db == nullptr)
        throw DatabaseError("Cannot create '" + path.toStdString() + "'.");
    return Database(db, QFileInfo(path).absoluteFilePath(), password, nullptr, std::move(reached));
}

void Database::fail(const QString& what) const
{
    // A failed read or write of the file keeps the system's cause, which the library's words lack.
    const int kept = (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_IOERR ? sqlite3_system_errno(db_) : 0;
    throw DatabaseError((what + ": " + QString::fromUtf8(sqlite3_errmsg(db_))).toStdString(), kept);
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
            fail(QStringLiteral("Cannot prepare \"%1\"").arg(sqlForMessage(sql)));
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
        while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("\"%1\" failed").arg(sqlForMessage(sql)));
        changed += sqlite3_changes(db_);
        first = false;
    }
    return changed;
}

sqlite3_stmt* Database::prepareOne(const QString& sql)
{
    if (db_ == nullptr)
        throw DatabaseError("The database is closed.");
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, utf8.constData(), -1, &stmt, &tail) != SQLITE_OK || stmt == nullptr) {
        sqlite3_finalize(stmt);
        fail(QStringLiteral("Cannot prepare \"%1\"").arg(sqlForMessage(sql)));
    }
    if (!onlyBlanksAndComments(QString::fromUtf8(tail))) {
        sqlite3_finalize(stmt);
        throw DatabaseError("A query must be a single statement.");
    }
    return stmt;
}

Recordset Database::query(const QString& sql, const QVariantList& params)
{
    Statement st;
    st.stmt = prepareOne(sql);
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
        fail(QStringLiteral("\"%1\" failed").arg(sqlForMessage(sql)));
    return Recordset(std::move(fields), std::move(rows));
}

int QueryRow::fieldCount() const
{
    return sqlite3_column_count(stmt_);
}

QVariant QueryRow::value(int field) const
{
    return columnValue(stmt_, field);
}

namespace {

// The running time and memory of one statement, checked by the library's progress handler.
class StatementWatch {
public:
    StatementWatch(sqlite3* db, const QueryLimits& limits) : db_(db), limits_(limits)
    {
        if (limits.timeLimitMs > 0)
            deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.timeLimitMs);
        memoryAtStart_ = sqlite3_memory_used();
        if (limits.timeLimitMs > 0 || limits.memoryLimitBytes > 0)
            sqlite3_progress_handler(db_, CheckEvery, &StatementWatch::check, this);
        if (limits.maxValueBytes > 0)
            lengthBefore_ = sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, limits.maxValueBytes);
    }
    ~StatementWatch()
    {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        if (lengthBefore_ >= 0)
            sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, lengthBefore_);
    }
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    // Why the handler stopped the statement; empty when it did not.
    const std::string& reason() const { return reason_; }

private:
    // Virtual-machine steps between two checks.
    static constexpr int CheckEvery = 100;

    static int check(void* self)
    {
        auto* watch = static_cast<StatementWatch*>(self);
        const QueryLimits& limits = watch->limits_;
        if (limits.timeLimitMs > 0 && std::chrono::steady_clock::now() > watch->deadline_) {
            watch->reason_ = "it ran longer than " + std::to_string(limits.timeLimitMs) + " ms";
            return 1;
        }
        if (limits.memoryLimitBytes > 0 && sqlite3_memory_used() - watch->memoryAtStart_ > limits.memoryLimitBytes) {
            watch->reason_ = "it needed more than " + std::to_string(limits.memoryLimitBytes / (1024 * 1024)) + " MB";
            return 1;
        }
        return 0;
    }

    sqlite3* db_;
    const QueryLimits& limits_;
    std::chrono::steady_clock::time_point deadline_;
    sqlite3_int64 memoryAtStart_ = 0;
    int lengthBefore_ = -1;
    std::string reason_;
};

}  // namespace

void Database::readQuery(const QString& sql, const QueryLimits& limits,
                         const std::function<void(const QueryRow&)>& onRow)
{
    if (db_ == nullptr)
        throw DatabaseError("The database is closed.");
    const QString quoted = sqlForMessage(sql);
    StatementWatch watch(db_, limits);
    Statement st;
    st.stmt = prepareOne(sql);
    if (limits.fieldCount >= 0 && sqlite3_column_count(st.stmt) != limits.fieldCount)
        throw DatabaseError(QStringLiteral("\"%1\" returns %2 fields instead of %3.")
                                .arg(quoted)
                                .arg(sqlite3_column_count(st.stmt))
                                .arg(limits.fieldCount)
                                .toStdString());
    const QueryRow row(st.stmt);
    qint64 rows = 0;
    int rc = SQLITE_DONE;
    while ((limits.maxRows <= 0 || rows < limits.maxRows) && (rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        onRow(row);
        ++rows;
    }
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return;
    if (!watch.reason().empty())
        throw QueryLimitError(QStringLiteral("\"%1\" was stopped: ").arg(quoted).toStdString() + watch.reason() + ".");
    fail(QStringLiteral("\"%1\" failed").arg(quoted));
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
    return scalar(QStringLiteral(
                      "SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?)"),
                  {name})
               .toLongLong() > 0;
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

void Database::compactTo(const QString& target, const std::function<void(WorkFileLock&)>& renamed,
                         const QString& permissionsFrom)
{
    if (db_ == nullptr)
        throw DatabaseError("The database is closed.");
    if (depth_ != 0)
        throw DatabaseError("Cannot compact inside a transaction.");
    const QFileInfo info(target);
    const QString temp = hiddenWorkFile(target);
    try {
        // Connections never create files: the empty target is made first, then keyed like this one
        // through a salt chosen here, so that its key is derived once.
        const bool keeping = !permissionsFrom.isEmpty() && QFileInfo::exists(permissionsFrom);
        WorkFileLock inUse = createLockedWorkFile(temp, keeping);
        if (!inUse.held())
            throwCompactionFileFailure("Cannot create", temp);
        QByteArray key = runfilekey::rawKey(password_, runfilekey::newSalt(), true);
        // Reached this way until it is detached: its journal is made and removed in between.
        const ReachablePath reached(temp);
        // Where the file system has no locks, the new file is the library's to write without any.
        const QVariantList attach{inUse.locked() ? reached.path() : unlockedUri(reached.path()), key};
        runfilekey::wipe(key);
        execute(QStringLiteral("ATTACH DATABASE ? AS compacted KEY ?"), attach);
        const auto detach = [this] {
            try {
                execute(QStringLiteral("DETACH DATABASE compacted"));
            } catch (...) {
            }
        };
        try {
            scalar(QStringLiteral("SELECT sqlcipher_export('compacted')"));
            execute(QStringLiteral("DETACH DATABASE compacted"));
        } catch (const DatabaseError&) {
            const FileAccessFailure failure = fileAccessFailure(db_);
            detach();
            // A file that the system would not let grow is told with the system's cause.
            if (const int cause = systemCauseOf(failure, temp); cause != 0)
                throwCompactionFileFailure("Cannot write", temp, cause);
            throw;
        } catch (...) {
            detach();
            throw;
        }
        if (keeping)
            inUse.keepPermissionsOf(permissionsFrom);
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) !=
            0)
            throwCompactionFileFailure("Cannot replace", target);
        if (renamed)
            renamed(inUse);
    } catch (...) {
        // A write that failed on may leave the journal of the new file beside it too.
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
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
