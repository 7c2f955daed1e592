#include "odbctest/OdbcSandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlcipher/sqlite3.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace odbctest {

namespace {

QString driverLibrary()
{
    for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
                                  "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
                                  "/usr/lib64/libsqlite3odbc.so", "/usr/lib/libsqlite3odbc.so"})
        if (QFileInfo::exists(QString::fromLatin1(candidate)))
            return QString::fromLatin1(candidate);
    return {};
}

QString firstExisting(const QStringList& candidates)
{
    for (const QString& candidate : candidates)
        if (QFileInfo::exists(candidate))
            return candidate;
    return {};
}

QString postgresDriverLibrary()
{
    return firstExisting({QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so"),
                          QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc/psqlodbcw.so"),
                          QStringLiteral("/usr/lib64/psqlodbcw.so"), QStringLiteral("/usr/lib/psqlodbcw.so")});
}

// The bin folder of the newest installed PostgreSQL server.
QString postgresBinaries()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : versions) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        if (QFileInfo::exists(bin + QStringLiteral("/initdb")) && QFileInfo::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

// A TCP port of 127.0.0.1 that nobody listened on a moment ago.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

struct PostgresPorts {
    int server = 0;
    int closed = 0;
};
PostgresPorts& postgresPorts()
{
    static PostgresPorts ports;
    return ports;
}

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

struct Database {
    sqlite3* db = nullptr;
    explicit Database(const QString& path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
    }
    ~Database() { sqlite3_close(db); }
    void run(const QString& sql) const
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            ADD_FAILURE() << sql.toStdString() << ": " << (message ? message : "?");
            sqlite3_free(message);
        }
    }
};

}  // namespace

OdbcSandbox* OdbcSandbox::get()
{
    static OdbcSandbox* sandbox = [] () -> OdbcSandbox* {
        const QString driver = driverLibrary();
        if (driver.isEmpty())
            return nullptr;
        const QString folder = QDir::temp().filePath(QStringLiteral("odbc-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(folder + QStringLiteral("/home"));
        QString drivers = QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%1\n").arg(driver);
        QString sources;
        for (const QString& name : {QStringLiteral("qeltest"), QStringLiteral("qelother")})
            sources += QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2/%1.db\n\n").arg(name, folder);
        if (const QString postgres = postgresDriverLibrary(); !postgres.isEmpty()) {
            PostgresPorts& ports = postgresPorts();
            ports.server = freePort();
            ports.closed = freePort();
            drivers += QStringLiteral("\n[PostgreSQL]\nDescription=PostgreSQL ODBC Driver\nDriver=%1\n").arg(postgres);
            const QString source =
                QStringLiteral("[%1]\nDriver=PostgreSQL\nServername=127.0.0.1\nPort=%2\nDatabase=postgres\n\n");
            sources += source.arg(QStringLiteral("qelpg")).arg(ports.server);
            sources += source.arg(QStringLiteral("qelpgclosed")).arg(ports.closed);
        }
        writeFile(folder + QStringLiteral("/odbcinst.ini"), drivers);
        writeFile(folder + QStringLiteral("/odbc.ini"), QString());
        writeFile(folder + QStringLiteral("/user-odbc.ini"), sources);
        qputenv("ODBCSYSINI", folder.toUtf8());
        qputenv("ODBCINI", (folder + QStringLiteral("/user-odbc.ini")).toUtf8());
        qputenv("HOME", (folder + QStringLiteral("/home")).toUtf8());
        return new OdbcSandbox(folder);
    }();
    return sandbox;
}

OdbcSandbox::OdbcSandbox(QString folder) : folder_(std::move(folder)) {}

QString OdbcSandbox::databasePath(const QString& dataSource) const
{
    return folder_ + u'/' + dataSource + QStringLiteral(".db");
}

void OdbcSandbox::reset(const QString& dataSource, const QStringList& statements) const
{
    QFile::remove(databasePath(dataSource));
    execute(dataSource, statements);
}

void OdbcSandbox::execute(const QString& dataSource, const QStringList& statements) const
{
    Database db(databasePath(dataSource));
    for (const QString& sql : statements)
        db.run(sql);
}

QStringList OdbcSandbox::objectNames(const QString& dataSource) const
{
    Database db(databasePath(dataSource));
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.db, "SELECT name FROM sqlite_master WHERE type IN ('table','view') ORDER BY name", -1, &stmt,
                       nullptr);
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

// ---- PgServer ---------------------------------------------------------------------------------

namespace {

// Runs a program, as the server's user when there is one; false with its output in *pOutput.
bool runProgram(const QString& program, const QStringList& arguments, const QString& user, QString* pOutput,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (user.isEmpty())
        process.start(program, arguments);
    else
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), user, QStringLiteral("--"), program} + arguments);
    const bool finished = process.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (pOutput != nullptr)
        *pOutput = output;
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

PgServer* PgServer::get(QString* pWhy)
{
    static QString why;
    static std::unique_ptr<PgServer> server = []() -> std::unique_ptr<PgServer> {
        if (OdbcSandbox::get() == nullptr || postgresDriverLibrary().isEmpty()) {
            why = QStringLiteral("The PostgreSQL ODBC driver (odbc-postgresql) is not installed.");
            return nullptr;
        }
        const QString binaries = postgresBinaries();
        if (binaries.isEmpty()) {
            why = QStringLiteral("No PostgreSQL server (postgresql) is installed.");
            return nullptr;
        }
        const int port = postgresPorts().server;
        if (port == 0) {
            why = QStringLiteral("No free TCP port for a PostgreSQL server.");
            return nullptr;
        }
        // The server refuses to run as root: it then runs as its own system user.
        QString user;
        uid_t uid = ::getuid();
        gid_t gid = ::getgid();
        if (uid == 0) {
            const passwd* account = ::getpwnam("postgres");
            if (account == nullptr) {
                why = QStringLiteral("The tests run as root and there is no user \"postgres\" to run a server as.");
                return nullptr;
            }
            user = QStringLiteral("postgres");
            uid = account->pw_uid;
            gid = account->pw_gid;
        }
        // The server's user must reach its folder: under root, the temporary folder of every user.
        const QDir base(user.isEmpty() ? QDir::tempPath() : QStringLiteral("/tmp"));
        const QString folder = base.filePath(QStringLiteral("qelpg-%1").arg(QCoreApplication::applicationPid()));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString passwordFile = folder + QStringLiteral("/password");
        {
            QFile file(passwordFile);
            if (!file.open(QIODevice::WriteOnly))
                return nullptr;
            file.write(Password.toUtf8() + '\n');
        }
        if (::chown(folder.toLocal8Bit().constData(), uid, gid) != 0 ||
            ::chown(passwordFile.toLocal8Bit().constData(), uid, gid) != 0) {
            why = QStringLiteral("Cannot hand the server's folder to its user.");
            return nullptr;
        }
        QString output;
        const QString data = folder + QStringLiteral("/data");
        if (!runProgram(binaries + QStringLiteral("/initdb"),
                        {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("scram-sha-256"),
                         QStringLiteral("-U"), User, QStringLiteral("--pwfile"), passwordFile, QStringLiteral("-N")},
                        user, &output)) {
            why = QStringLiteral("initdb failed: ") + output;
            QDir(folder).removeRecursively();
            return nullptr;
        }
        auto started = std::unique_ptr<PgServer>(new PgServer(folder, binaries, port));
        if (!runProgram(binaries + QStringLiteral("/pg_ctl"),
                        {QStringLiteral("-D"), data, QStringLiteral("-l"), folder + QStringLiteral("/log"),
                         QStringLiteral("-w"), QStringLiteral("-o"),
                         QStringLiteral("-F -p %1 -k %2 -c listen_addresses=127.0.0.1").arg(port).arg(folder),
                         QStringLiteral("start")},
                        user, &output)) {
            why = QStringLiteral("The PostgreSQL server did not start: ") + output;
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

PgServer::~PgServer()
{
    const QString user = ::getuid() == 0 ? QStringLiteral("postgres") : QString();
    runProgram(binaries_ + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), folder_ + QStringLiteral("/data"), QStringLiteral("-m"), QStringLiteral("immediate"),
                QStringLiteral("stop")},
               user, nullptr);
    QDir(folder_).removeRecursively();
}

QString PgServer::connectionString(const QString& pPassword)
{
    return QStringLiteral("DSN=qelpg;UID=%1;PWD=%2;").arg(User, pPassword);
}

bool PgServer::execute(const QStringList& statements, QString* pError) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), Password);
    QStringList arguments{QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_),
                          QStringLiteral("-U"), User, QStringLiteral("-d"), QStringLiteral("postgres"),
                          QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")};
    for (const QString& statement : statements)
        arguments << QStringLiteral("-c") << statement;
    return runProgram(binaries_ + QStringLiteral("/psql"), arguments, QString(), pError, environment);
}

QStringList numberTable(const QString& pTable, int pRows)
{
    return {QStringLiteral("CREATE TABLE %1 (x REAL, y REAL, z REAL)").arg(pTable),
            QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
                           "INSERT INTO %2 SELECT n, n * 2, n * 3 FROM c")
                .arg(pRows)
                .arg(pTable)};
}

}  // namespace odbctest
