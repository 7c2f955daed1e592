#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// The data sources of a test process. The driver manager keeps the folders of its files once it
// has read them, so the process has one sandbox, and a test gets it before anything of its own
// reads the process's data sources or drivers (else the system's drivers stay, and the sources of
// the servers' drivers are not found): its own ODBCSYSINI, ODBCINI and HOME, the SQLite
// ODBC driver under the name "SQLite3", and the data sources "qeltest", "qelother" and "qelcases"
// on three database files, and "qelnodriver" whose driver library (MissingDriverLibrary) does not
// exist. Tests fill the files with plain SQL. Where the PostgreSQL ODBC driver
// is installed the sandbox also names the sources "qelpg" (the server of PgServer, its database
// "postgres"), "qelpgcases" (its database "qelcases"), "qelpgstored" (the same database, with the
// user and password stored in the source), "qelpgchunks" (the database "postgres", its records
// fetched from the server 100 at a time) and "qelpgclosed" (a port where nothing listens); where
// the MariaDB ODBC driver is, "qelma" and "qelmacases" (the databases "qel" and "qelcases" of
// MariaServer) and "qelmastored" ("qelcases", the user and password stored in the source).
namespace odbctest {

class OdbcSandbox {
public:
    static inline const QString MissingDriverLibrary = QStringLiteral("/nonexistent/libfoo.so");

    // The sandbox, made on first use; nullptr when the SQLite ODBC driver is not installed.
    static OdbcSandbox* get();

    // The database file behind a SQLite source.
    QString databasePath(const QString& dataSource = QStringLiteral("qeltest")) const;
    // Empties the source's database, then runs the statements; a failure fails the test.
    void reset(const QString& dataSource, const QStringList& statements) const;
    // Runs statements on the source's database as it is.
    void execute(const QString& dataSource, const QStringList& statements) const;
    // The names of the source database's tables and views, from its own catalog.
    QStringList objectNames(const QString& dataSource = QStringLiteral("qeltest")) const;

private:
    explicit OdbcSandbox(QString folder);
    QString folder_;
};

// A PostgreSQL server of the test process in a temporary folder, started on first use and stopped
// when the process ends; it runs as the user "postgres" when the process runs as root (the server
// refuses root). Its user PgServer::User logs in with PgServer::Password over TCP. It holds the
// databases "postgres" and "qelcases".
class PgServer {
public:
    static inline const QString User = QStringLiteral("qel");
    static inline const QString Password = QStringLiteral("pg-test-pw");

    // The server; nullptr with the reason in *pWhy when it cannot be had.
    static PgServer* get(QString* pWhy = nullptr);
    ~PgServer();

    // The server's postmaster stopped (SIGSTOP) until resume, the end of the value or pLimit: the
    // sessions' own processes run on, while a new connection or a cancel request (a connection of
    // its own) gets no answer, as from a host that has stopped answering. The limit keeps a test
    // that waits for the server from hanging.
    class StoppedPostmaster {
    public:
        StoppedPostmaster(qint64 pPid, std::chrono::milliseconds pLimit);
        StoppedPostmaster(const StoppedPostmaster&) = delete;
        StoppedPostmaster& operator=(const StoppedPostmaster&) = delete;
        ~StoppedPostmaster();
        // Whether the postmaster was found and is stopped still.
        bool stopped() const { return pid_ > 0; }
        // From any thread.
        void resume();

    private:
        std::atomic<qint64> pid_;
        std::jthread limit_;
    };
    [[nodiscard]] std::unique_ptr<StoppedPostmaster>
    stopPostmaster(std::chrono::milliseconds pLimit = std::chrono::seconds(20)) const;

    // The connection string of "qelpg" with the user and pPassword.
    static QString connectionString(const QString& pPassword = Password);
    // Runs the statements in one psql session on the database; false with psql's text in *pError
    // on a failure.
    bool execute(const QStringList& statements, QString* pError = nullptr,
                 const QString& pDatabase = QStringLiteral("postgres")) const;

private:
    PgServer(QString folder, QString binaries, int port);
    QString folder_;
    QString binaries_;
    int port_;
};

// A MariaDB server of the test process in a temporary folder, started on first use and stopped
// when the process ends; as root it runs as the user "mysql". Its user MariaServer::User logs in
// with MariaServer::Password over TCP and owns the databases "qel" and "qelcases".
class MariaServer {
public:
    static inline const QString User = QStringLiteral("qel");
    static inline const QString Password = QStringLiteral("maria-test-pw");

    // The server; nullptr with the reason in *pWhy when it cannot be had.
    static MariaServer* get(QString* pWhy = nullptr);
    ~MariaServer();

    // The connection string of a source of the server ("qelma" or "qelmacases") with its user.
    static QString connectionString(const QString& pDataSource = QStringLiteral("qelma"));
    // Runs the statements, each ended by ";", in one client session on the database; false with
    // the client's text in *pError on a failure.
    bool execute(const QStringList& statements, QString* pError = nullptr,
                 const QString& pDatabase = QStringLiteral("qel")) const;

private:
    MariaServer(QString folder, QString client, int port, qint64 pid);
    QString folder_;
    QString client_;
    int port_;
    qint64 pid_;
};

// The statements that make table pTable with the REAL fields x, y and z and pRows records: record
// n (from 1) holds n, 2n and 3n.
QStringList numberTable(const QString& pTable, int pRows);

// Skips the calling test, saying why, when the driver is absent. Use: ODBC_SANDBOX_OR_SKIP(box);
#define ODBC_SANDBOX_OR_SKIP(name)                                                                                     \
    odbctest::OdbcSandbox* name = odbctest::OdbcSandbox::get();                                                        \
    if (name == nullptr)                                                                                               \
    GTEST_SKIP() << "The SQLite ODBC driver (libsqliteodbc) is not installed."

// Skips the calling test, saying why, when no PostgreSQL server can be had.
#define PG_SERVER_OR_SKIP(name)                                                                                        \
    QString name##Why;                                                                                                 \
    odbctest::PgServer* name = odbctest::PgServer::get(&name##Why);                                                    \
    if (name == nullptr)                                                                                               \
    GTEST_SKIP() << name##Why.toStdString()

}  // namespace odbctest
