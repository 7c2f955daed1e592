#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

// Outside databases through the unixODBC driver manager: data sources, tables, fields and
// forward-only reading. Texts cross the driver manager as UTF-8. Only catalog functions and SELECT
// statements are ever sent; connections are read-only where the driver allows it all the same.
// A connection and its cursors are used by one thread at a time; an Interrupt may be triggered from
// any other.
namespace platform::odbc {

// A failure of the driver manager or a driver: its SQLSTATE and diagnostic text. A failed
// connection gives every diagnostic record that has a text, the driver manager's and the driver's,
// whatever its class; any other failure its first record that is not a warning. Either is cleaned
// up by diagnosticMessage (platform/OdbcMessage.h): a record a line, without the bracketed names
// of its sources. The text never holds the connection string or a password.
class Error : public std::runtime_error {
public:
    Error(QString sqlState, const QString& message);
    const QString& sqlState() const { return sqlState_; }

private:
    QString sqlState_;
};

// A connect or read given up on before its driver ended it: cancelled (Cancelled) or not answered
// in time (TimedOut). Its caller keeps what it showed and tells the user notice().
class GivenUp : public Error {
public:
    // What the user is told: nothing after a cancel, which the user asked for; else the text.
    QString notice() const { return told_ ? QString::fromUtf8(what()) : QString(); }

protected:
    GivenUp(QString sqlState, const QString& message, bool pTold);

private:
    bool told_;
};

// A read stopped by an Interrupt (SQLSTATE HY008).
class Cancelled : public GivenUp {
public:
    Cancelled();
};

// A connect that had not ended when its login timeout was over: "The data source '<name>' did not
// answer within <n> seconds." (SQLSTATE HYT00), the name that of the connection string's data
// source (its DSN, else its server, else its database file).
class TimedOut : public GivenUp {
public:
    TimedOut(const QString& pDataSource, int pSeconds);
};

// The login timeout of the connects that a user waits for.
inline constexpr int LoginTimeoutSeconds = 15;

namespace detail {
struct Handles;
struct Statement;
}  // namespace detail

// Stops the reads of the connections opened with it, from any thread. A statement that its server
// runs (SQLExecDirect, a catalog function) is cancelled (SQLCancel) while it runs; a statement whose
// rows are being fetched is never touched from another thread: the reader stops between rows, as
// every later call of those connections throws Cancelled. A call that ends after the trigger ends
// as Cancelled, whatever its driver returned: a cancel may have closed the statement under it, so
// an end of rows or a failure then says nothing about the result. Triggering again cancels again:
// a statement that had not reached its driver the first time is stopped then.
//
// The trigger never waits for a server: the cancel goes on a thread of its own, which holds the
// statement, and with it its connection, until the driver returns from the cancel. psqlODBC's
// cancel connects to the server and waits for its answer, so a server that does not answer (a
// host gone, a stopped server) holds the cancel for as long, while the read ends as soon as its own
// call returns. A statement whose cancel is still under way is not cancelled again, and its
// handles go with the last of the read and the cancel. Its thread is named "odbc cancel" and counts
// among the calls running (platform/ThreadCalls.h) until it has let go of the statement.
//
// Why a fetch is never cancelled: SQLCancel from another thread while the reader is in the
// SQLFetch/SQLGetData loop of an executed SELECT, 200 tries each on 5,000 rows (cancel 0-20 ms
// after the execute) and on 100,000 rows (0-300 ms), through the unixODBC driver manager (which
// takes the statement for closed once the cancel succeeds), with the drivers of Debian 12:
// - SQLite ODBC 0.9998: the fetch runs on to its end, but the driver frees the result under the
//   reader now and then: 3 of the 200 reads of 100,000 rows ended the process (SIGSEGV).
// - psqlODBC 13.02: the next SQLFetch or SQLGetData fails with HY010 (Function sequence error)
//   after some of the rows: 15 of 200 reads of 5,000 rows, 65 of 200 of 100,000.
// - MariaDB Connector/ODBC 3.1.15: a cancel that finds no call of the driver running closes the
//   result under the reader. Of 200 reads of 100,000 rows, 32 ended the process (SIGSEGV in
//   SQLFetch/SQLGetData), 5 ended early with SQL_NO_DATA as if complete, 30 failed (24000, 07009,
//   HY010 or HY000 without a text); of 5,000 rows, 3 early ends and 11 failures.
// While the statement executes, all three stop it cleanly: SQLite "interrupted" (HY000), psqlODBC
// 57014, MariaDB HY018 (its driver sends KILL QUERY on a connection of its own while its call
// runs).
class Interrupt {
public:
    Interrupt() = default;
    Interrupt(const Interrupt&) = delete;
    Interrupt& operator=(const Interrupt&) = delete;

    void trigger();
    bool triggered() const { return triggered_; }

private:
    friend struct detail::Statement;
    // Around a call that the server runs: enter is false once triggered; while a statement is
    // between enter and leave, a trigger cancels it. Nothing else ever cancels a statement.
    bool enter(const std::shared_ptr<detail::Statement>& statement);
    void leave(const std::shared_ptr<detail::Statement>& statement);

    std::mutex mutex_;
    std::vector<std::shared_ptr<detail::Statement>> running_;
    std::atomic<bool> triggered_ = false;
};

// The data source names, user and system, in the driver manager's order; empty or all-blank names
// are left out. Empty when the driver manager cannot be reached.
QStringList dataSourceNames();

// "key=value;" per pair. A value holding ";", "{", "}" or "=", or beginning or ending with a blank,
// goes in braces with each "}" doubled; every other value stays as it is.
QString connectionString(const std::vector<std::pair<QString, QString>>& pairs);

struct TableName {
    QString catalog;
    QString schema;
    QString name;
    bool operator==(const TableName&) const = default;
};

// The order of a select's rows: by one field, descending or not; without a field, the order in
// which the server returns them.
struct SortOrder {
    QString field;
    bool descending = false;
};

// The rows of one statement, read forward one at a time. Values are null, qint64, double or
// QString.
class Cursor {
public:
    Cursor(Cursor&&) noexcept = default;
    Cursor& operator=(Cursor&&) noexcept = default;
    ~Cursor() = default;

    const QStringList& columnNames() const { return columns_; }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    // Moves to the next row; false after the last.
    bool next();
    // A value of the current row.
    const QVariant& value(int column) const { return row_.at(column); }
    const QVariantList& row() const { return row_; }

private:
    friend class Connection;
    struct Column {
        short type;
        short scale;
    };
    explicit Cursor(std::shared_ptr<detail::Statement> statement);
    QStringList columns_;
    std::vector<Column> types_;
    QVariantList row_;
    // Null until the statement has run; it holds its connection and the buffers bound to it.
    std::shared_ptr<detail::Statement> statement_;
};

class Connection {
public:
    // Connects without a prompt, read-only where the driver allows it: the access mode is asked
    // for, "ReadOnly=1" is added to a string that has no such key, and an SQLite database is
    // switched to query-only, so that it refuses every write with its own message. The reads of
    // the connection stop when pInterrupt is triggered.
    //
    // The driver connects on a thread of its own ("odbc connect"), and the call returns once the
    // driver has, once pInterrupt is triggered (Cancelled) or once loginTimeoutSeconds (above 0)
    // are over (TimedOut), whatever the driver does with the login timeout that it is given: some
    // do not bound the wait for a server that accepts and never answers. A connect given up on
    // holds its handles until its driver returns, then disconnects and frees them; until then it
    // counts among the calls running (platform/ThreadCalls.h).
    static Connection open(const QString& connectionString, int loginTimeoutSeconds = LoginTimeoutSeconds,
                           std::shared_ptr<Interrupt> pInterrupt = {});

    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    ~Connection();

    // The user's tables, then views, each in catalog order: those of the current catalog where
    // the driver names one, without the system schemas of the common servers.
    std::vector<TableName> tables() const;
    // The field names of a table in ordinal order: from the catalog, its names escaped as search
    // patterns, or, when that finds none, from the columns of an empty SELECT.
    QStringList columns(const TableName& table) const;
    // The table's parts that are not empty, each quoted, joined by ".".
    QString quoted(const TableName& table) const;
    // The name in the driver's identifier quote, that character doubled inside. A driver without
    // one takes only letters, digits and "_"; any other name throws.
    QString quoted(const QString& name) const;
    qint64 recordCount(const TableName& table) const;
    // A forward-only, read-only cursor over sql with its "?" bound to parameters in order; with
    // maxRows above 0 the statement stops after that many rows (the statement's row limit: sql
    // then holds no limit of its own).
    Cursor query(const QString& sql, const QVariantList& parameters = {}, qint64 maxRows = 0) const;
    // The fields (quoted here) of the table, in the order given (its field quoted as the fields are); with
    // maxRows above 0 at most that many rows, the first of that order, asked once: of the server
    // in its own words where they are known (LIMIT, TOP), else through the statement's row limit
    // (which some drivers carry out by adding a LIMIT of their own).
    Cursor select(const QStringList& fields, const TableName& table, qint64 maxRows = 0,
                  const SortOrder& order = {}) const;
    // A text as a search pattern of the catalog functions that matches only itself.
    QString searchPattern(const QString& text) const;

private:
    explicit Connection(std::shared_ptr<detail::Handles> handles);
    QString info(unsigned short type) const;
    std::shared_ptr<detail::Handles> handles_;
    QString quote_;
    QString escape_;
    QString dbms_;
};

}  // namespace platform::odbc
