#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class WorkFileLock;

// A failure of the run-file database: the file cannot be opened, a statement fails.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    DatabaseError(const std::string& what, int systemError) : std::runtime_error(what), systemError_(systemError) {}

    // The system's cause (errno) of a failed read or write of the database's file (EIO, EFBIG past
    // the file size limit, EDQUOT, ...); 0 for any other failure.
    int systemError() const { return systemError_; }

private:
    int systemError_ = 0;
};

// A query result read whole into memory. Field names are looked up without regard to case.
// Values are QVariant: null, qint64, double, QString or QByteArray.
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList fields, std::vector<QVariantList> rows);

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const QStringList& fieldNames() const { return fields_; }
    // Index of a field, or -1.
    int fieldIndex(const QString& name) const;
    int rowCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }

    const QVariant& value(int row, int field) const;
    // Throws DatabaseError for an unknown field.
    const QVariant& value(int row, const QString& field) const;
    const QVariantList& row(int r) const { return rows_.at(static_cast<size_t>(r)); }

private:
    QStringList fields_;
    std::vector<QVariantList> rows_;
};

// A statement of outside SQL text stopped at one of its QueryLimits.
class QueryLimitError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// How far one statement of outside SQL text may go (Database::readQuery). Zero means no limit.
struct QueryLimits {
    qint64 maxRows = 0;           // rows handed on at most; reading ends there
    int fieldCount = -1;          // the fields the statement must return (-1: any number)
    int timeLimitMs = 0;          // a statement still running after this time is stopped
    qint64 memoryLimitBytes = 0;  // a statement under which the database library's memory grows more is stopped
    int maxValueBytes = 0;        // the longest text or blob value the statement may make or read
};

// The current row of a query that is being read.
class QueryRow {
public:
    int fieldCount() const;
    // Null, qint64, double, QString or QByteArray.
    QVariant value(int field) const;

private:
    friend class Database;
    explicit QueryRow(sqlite3_stmt* stmt) : stmt_(stmt) {}
    sqlite3_stmt* stmt_;
};

// ReadWrite connections serve the program's own work on its run files. ReadOnly connections serve
// the outside readers, which run a run file's stored SQL text: they read nothing but the file's
// ordinary tables and views through a short list of plain functions (no virtual tables, pragmas,
// attached files or extension functions), under tight lengths and depths.
enum class OpenMode { ReadWrite, ReadOnly };

class ReadRules;
class ReachablePath;

// A connection to one encrypted run file. Values are always bound as parameters ("?" placeholders),
// never spliced into the SQL text. Transactions nest: the outermost is a transaction, inner ones
// are savepoints that commit or roll back alone.
class Database {
public:
    // Opens an existing file keyed with `password`. Never creates a file: a missing file, a file
    // that is not a database, or one keyed with another password throws DatabaseError. A save
    // that did not finish is rolled back first, for a read-only connection as well, so the file
    // reads as it was before that save. Keys are derived once per process and file (in memory).
    // On a file system without locks (refusesLocks) the file is opened without any, the library's
    // too, as a compaction's file there is written.
    static Database open(const QString& path, const QString& password, OpenMode mode = OpenMode::ReadWrite);
    // Opens an existing run file with the program-wide run-file password.
    static Database openRunFile(const QString& path, OpenMode mode = OpenMode::ReadWrite);
    // Creates a new, empty encrypted file; fails when the path exists already.
    static Database create(const QString& path, const QString& password);

    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }
    void close();

    // Runs one statement (or, with no parameters, a script of several) and returns the rows changed.
    int execute(const QString& sql, const QVariantList& params = {});
    // One statement; blanks and comments may follow it.
    Recordset query(const QString& sql, const QVariantList& params = {});
    // Runs one statement of outside SQL text (blanks and comments may follow it) under `limits`
    // and hands its rows, in order, to `onRow`. Throws QueryLimitError when a limit stops it,
    // DatabaseError for every other failure; error texts quote at most 200 characters of `sql`.
    void readQuery(const QString& sql, const QueryLimits& limits, const std::function<void(const QueryRow&)>& onRow);
    // The first value of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId() const;
    bool tableExists(const QString& name);

    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }

    // Writes a compacted copy of the whole database, keyed with the same password, to a new file
    // and then renames it over `target` in one step. The new file is locked (WorkFileLock) from
    // its creation, or, on a file system without locks, written without any, the library's too;
    // where the file permissionsFrom exists, the new file is its owner's alone until written and
    // then takes that file's group and permission bits (keepPermissionsOf), before the rename.
    // `renamed`, when given, runs after the rename with that lock, and moves it out to keep
    // `target` locked after the call. A file that cannot be made, written or renamed raises
    // std::filesystem::filesystem_error with the system's cause (a full disk, no free inode, a
    // quota, a failing device, the file size limit), naming the new file, and leaves neither it nor
    // its journal; the database's other failures raise DatabaseError.
    void compactTo(const QString& target, const std::function<void(WorkFileLock&)>& renamed = {},
                   const QString& permissionsFrom = {});

    // Quotes an identifier for SQL text ("index" -> "\"index\"").
    static QString quoteIdentifier(const QString& name);

private:
    Database(sqlite3* db, QString path, QString password, std::unique_ptr<ReadRules> rules,
             std::unique_ptr<ReachablePath> reached);
    [[noreturn]] void fail(const QString& what) const;
    sqlite3_stmt* prepareOne(const QString& sql);

    sqlite3* db_ = nullptr;
    QString path_;
    QString password_;
    int depth_ = 0;
    std::unique_ptr<ReadRules> rules_;        // ReadOnly connections: what their statements may read
    std::unique_ptr<ReachablePath> reached_;  // how the library reaches the file
};

// Commits on commit(), rolls back when it leaves scope without one.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.begin(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction()
    {
        if (!done_) {
            try {
                db_.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        db_.commit();
        done_ = true;
    }

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace platform
