/*
 * Gives the test process its own ODBC configuration, with SQLite files and a PostgreSQL server
 * behind its data sources. OdbcSandbox::get() chooses the server ports, writes the driver and
 * source files and points the driver manager at them through the environment, so it has to run
 * before a test connects. PgServer::get() calls it first and then starts a server on the port
 * already written. SQLite databases are filled directly through sqlite3, without the ODBC driver,
 * and errors there are recorded as test failures.
 */
#include "odbctest/OdbcSandbox.h"

#include "Programs.h"

#include "odbctest/LeftCallsAtEnd.h"
#include "odbctest/SilentServers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlcipher/sqlite3.h>

#include <QProcessEnvironment>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace odbctest {

namespace {

using detail::runProgram;

// The bin folder of the newest installed PostgreSQL server.
QString postgresBinaries()
{
    // The folder names are compared as numbers, since as text "9" would sort above "16". A name
    // that is not a whole number, such as "9.6", counts as 0 and so comes last.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : versions) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        // Both programs are required, so a version folder that holds only client programs is
        // passed over.
        if (QFileInfo::exists(bin + QStringLiteral("/initdb")) && QFileInfo::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

// ASSERT_TRUE leaves only this function: the failure is recorded, and the caller goes on.
void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

// A connection to an SQLite file that lasts for one scope. Errors are recorded as test failures
// and not returned, so a caller carries on after them.
struct Database {
    sqlite3* db = nullptr;
    explicit Database(const QString& path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
    }
    // Closing is right after a failed open too: sqlite3_open normally hands out a handle even
    // then, and closing a null one does nothing.
    ~Database() { sqlite3_close(db); }
    void run(const QString& sql) const
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            ADD_FAILURE() << sql.toStdString() << ": " << (message ? message : "?");
            // SQLite allocated the message, so SQLite has to free it; a null pointer is accepted.
            sqlite3_free(message);
        }
    }
};

}  // namespace

OdbcSandbox* OdbcSandbox::get()
{
    // Made once, and a missing SQLite driver is remembered as null. It is held by a plain pointer,
    // so no destructor runs for it at exit, whatever the order in which other statics end.
    static OdbcSandbox* sandbox = []() -> OdbcSandbox* {
        const QString driver = detail::sqliteDriverLibrary();
        // Without the SQLite driver there is no sandbox at all, even when the drivers of the
        // servers are installed; PgServer::get() and MariaServer::get() then return null as well.
        if (driver.isEmpty())
            return nullptr;
        // The process id keeps test programs that run at the same time out of each other's files.
        const QString folder = QDir::temp().filePath(QStringLiteral("odbc-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(folder + QStringLiteral("/home"));
        QString drivers = QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%1\n").arg(driver);
        QString sources;
        // The file is named after its source, as in <folder>/qeltest.db. databasePath() builds the
        // same path, so the two must change together.
        for (const QString& name : {QStringLiteral("qeltest"), QStringLiteral("qelother"), QStringLiteral("qelcases")})
            sources += QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2/%1.db\n\n").arg(name, folder);
        sources += QStringLiteral("[qelnodriver]\nDriver=%1\n\n").arg(MissingDriverLibrary);
        // A reference to the process-wide ports: what is stored here is what the servers read when
        // they start later.
        detail::ServerPorts& ports = detail::serverPorts();
        if (!detail::postgresDriverLibrary().isEmpty() || !detail::mariaDriverLibrary().isEmpty())
            SilentServers::start();
        // The stand-ins of a server that never answers, by driver: one that takes the connection,
        // one that never does.
        const auto silentSources = [](const QString& pPrefix, const QString& pLines) {
            QString text;
            for (const auto& [suffix, port] : {std::pair(QStringLiteral("hung"), SilentServers::acceptingPort()),
                                               std::pair(QStringLiteral("deaf"), SilentServers::deafPort())})
                text += QStringLiteral("[%1%2]\n").arg(pPrefix, suffix) + pLines.arg(port) + u'\n';
            return text;
        };
        if (const QString postgres = detail::postgresDriverLibrary(); !postgres.isEmpty()) {
            ports.postgres = detail::freePort();
            // No server is started on this second port, so connecting to it should be refused at
            // once, unlike the silent ports, where the client waits.
            ports.postgresClosed = detail::freePort();
            drivers += QStringLiteral("\n[PostgreSQL]\nDescription=PostgreSQL ODBC Driver\nDriver=%1\n").arg(postgres);
            // Each chained arg() fills the lowest placeholder left, so the calls must come in the
            // order name, port, database.
            const QString source =
                QStringLiteral("[%1]\nDriver=PostgreSQL\nServername=127.0.0.1\nPort=%2\nDatabase=%3\n\n");
            sources += source.arg(QStringLiteral("qelpg")).arg(ports.postgres).arg(QStringLiteral("postgres"));
            sources +=
                source.arg(QStringLiteral("qelpgclosed")).arg(ports.postgresClosed).arg(QStringLiteral("postgres"));
            sources += source.arg(QStringLiteral("qelpgcases")).arg(ports.postgres).arg(QStringLiteral("qelcases"));
            // With these two settings the driver reads a result through a cursor, 100 rows at a
            // time, and not all at once.
            sources +=
                QStringLiteral("[qelpgchunks]\nDriver=PostgreSQL\nServername=127.0.0.1\nPort=%1\nDatabase=postgres\n"
                               "UseDeclareFetch=1\nFetch=100\n\n")
                    .arg(ports.postgres);
            // This source holds user and password itself, so a connection string needs no more
            // than its name.
            sources +=
                QStringLiteral("[qelpgstored]\nDriver=PostgreSQL\nServername=127.0.0.1\nPort=%1\nDatabase=qelcases\n"
                               "Username=%2\nPassword=%3\n\n")
                    .arg(ports.postgres)
                    .arg(PgServer::User, PgServer::Password);
            sources +=
                silentSources(QStringLiteral("qelpg"),
                              QStringLiteral("Driver=PostgreSQL\nServername=127.0.0.1\nPort=%1\nDatabase=postgres\n"));
        }
        if (const QString maria = detail::mariaDriverLibrary(); !maria.isEmpty()) {
            ports.maria = detail::freePort();
            drivers += QStringLiteral("\n[MariaDB]\nDescription=MariaDB ODBC Driver\nDriver=%1\n").arg(maria);
            const QString source = QStringLiteral("[%1]\nDriver=MariaDB\nServer=127.0.0.1\nPort=%2\nDatabase=%3\n\n");
            sources += source.arg(QStringLiteral("qelma")).arg(ports.maria).arg(QStringLiteral("qel"));
            sources += source.arg(QStringLiteral("qelmacases")).arg(ports.maria).arg(QStringLiteral("qelcases"));
            // The counterpart of qelpgstored; this driver is given the login as UID and PWD.
            sources += QStringLiteral("[qelmastored]\nDriver=MariaDB\nServer=127.0.0.1\nPort=%1\nDatabase=qelcases\n"
                                      "UID=%2\nPWD=%3\n\n")
                           .arg(ports.maria)
                           .arg(MariaServer::User, MariaServer::Password);
            sources += silentSources(QStringLiteral("qelma"),
                                     QStringLiteral("Driver=MariaDB\nServer=127.0.0.1\nPort=%1\nDatabase=qel\n"));
        }
        writeFile(folder + QStringLiteral("/odbcinst.ini"), drivers);
        // The system-wide source file is there but empty, so the sources come from the user file
        // alone.
        writeFile(folder + QStringLiteral("/odbc.ini"), QString());
        writeFile(folder + QStringLiteral("/user-odbc.ini"), sources);
        // unixODBC looks in ODBCSYSINI for odbcinst.ini and the system's odbc.ini, and ODBCINI
        // names the user's source file. A connection made before these are set would not find the
        // sources.
        qputenv("ODBCSYSINI", folder.toUtf8());
        qputenv("ODBCINI", (folder + QStringLiteral("/user-odbc.ini")).toUtf8());
        // An empty home keeps the developer's own dot files out of the tests. Programs started
        // later inherit it with the rest of the environment.
        qputenv("HOME", (folder + QStringLiteral("/home")).toUtf8());
        waitForLeftCallsAtEnd();
        return new OdbcSandbox(folder);
    }();
    return sandbox;
}

OdbcSandbox::OdbcSandbox(QString folder) : folder_(std::move(folder)) {}

QString OdbcSandbox::databasePath(const QString& dataSource) const
{
    return folder_ + u'/' + dataSource + QStringLiteral(".db");
}

// Opening the path again creates a new database. A connection that still has the old file open
// goes on seeing the old content, so tests should close theirs first.
void OdbcSandbox::reset(const QString& dataSource, const QStringList& statements) const
{
    QFile::remove(databasePath(dataSource));
    execute(dataSource, statements);
}

// Each call opens its own connection and closes it at the end. No transaction spans the list: when
// a statement fails, the failure is recorded, the earlier ones stay in effect and the later ones
// still run.
void OdbcSandbox::execute(const QString& dataSource, const QStringList& statements) const
{
    Database db(databasePath(dataSource));
    for (const QString& sql : statements)
        db.run(sql);
}

// Tables and views only, without indexes and triggers. The order is SQLite's binary one, so "Z"
// comes before "a".
QStringList OdbcSandbox::objectNames(const QString& dataSource) const
{
    Database db(databasePath(dataSource));
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.db, "SELECT name FROM sqlite_master WHERE type IN ('table','view') ORDER BY name", -1, &stmt,
                       nullptr);
    // The statement stays null when preparing it failed, and the list is then empty.
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // Has to happen before db goes out of scope, because sqlite3_close refuses a connection with
    // unfinished statements.
    sqlite3_finalize(stmt);
    return names;
}

// ---- PgServer ---------------------------------------------------------------------------------

PgServer* PgServer::get(QString* pWhy)
{
    static QString why;
    // One attempt for the whole process, as in MariaServer::get(): a failure is kept with its
    // reason, and a running server is stopped when the static is destroyed.
    static std::unique_ptr<PgServer> server = []() -> std::unique_ptr<PgServer> {
        if (OdbcSandbox::get() == nullptr || detail::postgresDriverLibrary().isEmpty()) {
            why = QStringLiteral("The PostgreSQL ODBC driver (odbc-postgresql) is not installed.");
            return nullptr;
        }
        const QString binaries = postgresBinaries();
        if (binaries.isEmpty()) {
            why = QStringLiteral("No PostgreSQL server (postgresql) is installed.");
            return nullptr;
        }
        const int port = detail::serverPorts().postgres;
        if (port == 0) {
            why = QStringLiteral("No free TCP port for a PostgreSQL server.");
            return nullptr;
        }
        // The server refuses to run as root: it then runs as its own system user.
        detail::ServerUser account;
        if (!detail::serverUser("postgres", &account)) {
            why = QStringLiteral("The tests run as root and there is no user \"postgres\" to run a server as.");
            return nullptr;
        }
        // Empty unless the tests run as root; runProgram() then starts the programs directly and
        // not through runuser.
        const QString user = account.name;
        const QString folder = detail::serverFolder(QStringLiteral("qelpg"), account);
        const QString passwordFile = folder + QStringLiteral("/password");
        {
            QFile file(passwordFile);
            // The folder is tested before the open: with an empty one the path would be
            // "/password", in the root of the file system.
            if (folder.isEmpty() || !file.open(QIODevice::WriteOnly)) {
                why = QStringLiteral("Cannot make a folder for the PostgreSQL server.");
                return nullptr;
            }
            file.write(Password.toUtf8() + '\n');
        }
        // Under root the file was written by root, but initdb reads it as the server's user.
        // Otherwise the ids are the process's own and nothing changes.
        if (::chown(passwordFile.toLocal8Bit().constData(), account.uid, account.gid) != 0) {
            why = QStringLiteral("Cannot hand the server's folder to its user.");
            return nullptr;
        }
        QString output;
        const QString data = folder + QStringLiteral("/data");
        // With scram-sha-256 logins need the password, also on this machine. -N skips the sync to
        // disk, which throwaway data does not need.
        if (!runProgram(binaries + QStringLiteral("/initdb"),
                        {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("scram-sha-256"),
                         QStringLiteral("-U"), User, QStringLiteral("--pwfile"), passwordFile, QStringLiteral("-N")},
                        user, &output)) {
            why = QStringLiteral("initdb failed: ") + output;
            // There is no PgServer object yet whose destructor would delete the folder.
            QDir(folder).removeRecursively();
            return nullptr;
        }
        // Made before the server runs, so that each failing return below stops whatever did start
        // and deletes the folder.
        auto started = std::unique_ptr<PgServer>(new PgServer(folder, binaries, port));
        // -w makes pg_ctl wait until the server accepts connections, so no polling is needed here.
        // The text after -o goes to the server itself: -F turns fsync off, and -k puts the Unix
        // socket into the folder, where the server's user may write.
        if (!runProgram(binaries + QStringLiteral("/pg_ctl"),
                        {QStringLiteral("-D"), data, QStringLiteral("-l"), folder + QStringLiteral("/log"),
                         QStringLiteral("-w"), QStringLiteral("-o"),
                         QStringLiteral("-F -p %1 -k %2 -c listen_addresses=127.0.0.1").arg(port).arg(folder),
                         QStringLiteral("start")},
                        user, &output)) {
            why = QStringLiteral("The PostgreSQL server did not start: ") + output;
            return nullptr;
        }
        // The sources qelpgcases and qelpgstored name this database, so it has to exist before a
        // test gets the server.
        if (!started->execute({QStringLiteral("CREATE DATABASE qelcases")}, &output)) {
            why = QStringLiteral("The PostgreSQL server refused a database: ") + output;
            return nullptr;
        }
        return started;
    }();
    if (server == nullptr && pWhy != nullptr)
        *pWhy = why;
    return server.get();
}

PgServer::PgServer(QString folder, QString binaries, int port)
    : folder_(std::move(folder)), binaries_(std::move(binaries)), port_(port)
{
}

// pg_ctl refuses root too, so the user is worked out again the way get() did. "immediate" skips
// the orderly shutdown, which is no loss as the data is deleted next. A failing stop, as when the
// server never came up, is ignored.
PgServer::~PgServer()
{
    const QString user = ::getuid() == 0 ? QStringLiteral("postgres") : QString();
    runProgram(binaries_ + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), folder_ + QStringLiteral("/data"), QStringLiteral("-m"),
                QStringLiteral("immediate"), QStringLiteral("stop")},
               user, nullptr);
    QDir(folder_).removeRecursively();
}

// A pid of 0 or less must not reach kill(), which would stop a whole process group, possibly the
// tests' own. When nothing was stopped, pid_ becomes 0, no timer starts and resume() has nothing
// to do.
PgServer::StoppedPostmaster::StoppedPostmaster(qint64 pPid, std::chrono::milliseconds pLimit) : pid_(pPid)
{
    if (pid_ <= 0 || ::kill(static_cast<pid_t>(pid_.load()), SIGSTOP) != 0) {
        pid_ = 0;
        return;
    }
    // Wakes the postmaster after pLimit even if the test hangs and never destroys this object. The
    // predicate is always false, so the wait ends only at the limit or at the stop request that a
    // jthread's destructor makes.
    limit_ = std::jthread([this, pLimit](std::stop_token pStop) {
        std::mutex mutex;
        std::condition_variable_any ended;
        std::unique_lock lock(mutex);
        ended.wait_for(lock, pStop, pLimit, [] { return false; });
        resume();
    });
}

PgServer::StoppedPostmaster::~StoppedPostmaster()
{
    resume();
}

// Both the timer thread and the destructor come here. The exchange gives the pid to the first and
// 0 to the second, so SIGCONT is sent once at most.
void PgServer::StoppedPostmaster::resume()
{
    // Continuing a process that has ended meanwhile has nothing to undo.
    if (const qint64 pid = pid_.exchange(0); pid > 0)
        (void)::kill(static_cast<pid_t>(pid), SIGCONT);
}

// Stops the postmaster alone: sessions that are already open have processes of their own and keep
// working, while new connections get no answer. The caller holds the result for as long as the
// stop should last.
std::unique_ptr<PgServer::StoppedPostmaster> PgServer::stopPostmaster(std::chrono::milliseconds pLimit) const
{
    // The first line of the data folder's postmaster.pid is the postmaster's process id.
    QFile file(folder_ + QStringLiteral("/data/postmaster.pid"));
    // An unreadable file or a first line that is no number gives 0, for which the result stops
    // nothing.
    const qint64 pid = file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toLongLong() : 0;
    return std::make_unique<StoppedPostmaster>(pid, pLimit);
}

// The source qelpg stores no login. The password is a parameter, so a test can also try a wrong
// one.
QString PgServer::connectionString(const QString& pPassword)
{
    return QStringLiteral("DSN=qelpg;UID=%1;PWD=%2;").arg(User, pPassword);
}

// Each statement becomes a -c of its own, run in order and not joined into one transaction; CREATE
// DATABASE, which cannot run inside a transaction block, depends on that. ON_ERROR_STOP makes psql
// end with an error at the first failure.
bool PgServer::execute(const QStringList& statements, QString* pError, const QString& pDatabase) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), Password);
    QStringList arguments{QStringLiteral("-h"),
                          QStringLiteral("127.0.0.1"),
                          QStringLiteral("-p"),
                          QString::number(port_),
                          QStringLiteral("-U"),
                          User,
                          QStringLiteral("-d"),
                          pDatabase,
                          QStringLiteral("-q"),
                          QStringLiteral("-v"),
                          QStringLiteral("ON_ERROR_STOP=1")};
    for (const QString& statement : statements)
        arguments << QStringLiteral("-c") << statement;
    return runProgram(binaries_ + QStringLiteral("/psql"), arguments, QString(), pError, environment);
}

// The rows hold n, 2n and 3n, so 3 rows are (1, 2, 3), (2, 4, 6) and (3, 6, 9). The recursion
// starts from an unconditional SELECT 1, so pRows of 0 still gives one row.
QStringList numberTable(const QString& pTable, int pRows)
{
    return {QStringLiteral("CREATE TABLE %1 (x REAL, y REAL, z REAL)").arg(pTable),
            QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
                           "INSERT INTO %2 SELECT n, n * 2, n * 3 FROM c")
                .arg(pRows)
                .arg(pTable)};
}

}  // namespace odbctest
