/*
 * Runs one private MariaDB server for the test process. The first get() lets the sandbox write its
 * data sources, creates a data folder, starts the daemon detached on the port those sources name,
 * and polls with the command line client until a login works. Later calls return the same object,
 * or the same reason for its absence. The object keeps the folder, the client's path, the port and
 * the pid; its destructor ends the process before it deletes the folder.
 */
#include "odbctest/OdbcSandbox.h"

#include "Programs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <memory>

#include <unistd.h>

namespace odbctest {

namespace {

// The names stand in order of preference, and both folders are tried for one name before the next:
// /usr/bin/mariadbd wins over /usr/sbin/mysqld. Empty when none is there.
QString program(const QStringList& names)
{
    for (const QString& name : names) {
        const QString path =
            detail::firstExisting({QStringLiteral("/usr/sbin/") + name, QStringLiteral("/usr/bin/") + name});
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Signal 0 delivers nothing and only checks that the process can be signalled. The test for a
// positive pid is needed because kill() takes 0 and negative numbers as process groups.
bool running(qint64 pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

QString tail(const QString& path)
{
    // Only the last 2000 bytes, where the cause of a failed start is likely to be. A log that
    // cannot be opened gives an empty text, so the message can still be built.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(2000)) : QString();
}

}  // namespace

MariaServer* MariaServer::get(QString* pWhy)
{
    // Declared before the server because the lambda below writes to it; static so that later calls
    // can still report why the one attempt failed.
    static QString why;
    // The lambda runs once, even when threads race to the first call. A null result is kept as
    // well, so a failed start is not tried again. At a normal process end the unique_ptr stops the
    // server.
    static std::unique_ptr<MariaServer> server = []() -> std::unique_ptr<MariaServer> {
        // The sandbox call must stay first: besides telling whether there is a sandbox, it picks
        // the port that is read further down.
        if (OdbcSandbox::get() == nullptr || detail::mariaDriverLibrary().isEmpty()) {
            why = QStringLiteral("The MariaDB ODBC driver (odbc-mariadb) is not installed.");
            return nullptr;
        }
        const QString daemon = program({QStringLiteral("mariadbd"), QStringLiteral("mysqld")});
        const QString install = program({QStringLiteral("mariadb-install-db"), QStringLiteral("mysql_install_db")});
        const QString client = program({QStringLiteral("mariadb"), QStringLiteral("mysql")});
        if (daemon.isEmpty() || install.isEmpty() || client.isEmpty()) {
            why = QStringLiteral("No MariaDB server (mariadb-server) is installed.");
            return nullptr;
        }
        // The data sources already carry this number, so the server has to take it and cannot
        // choose another.
        const int port = detail::serverPorts().maria;
        if (port == 0) {
            why = QStringLiteral("No free TCP port for a MariaDB server.");
            return nullptr;
        }
        // The server refuses to run as root: it then switches to its own system user.
        detail::ServerUser account;
        if (!detail::serverUser("mysql", &account)) {
            why = QStringLiteral("The tests run as root and there is no user \"mysql\" to run a server as.");
            return nullptr;
        }
        const QString folder = detail::serverFolder(QStringLiteral("qelma"), account);
        if (folder.isEmpty()) {
            why = QStringLiteral("Cannot make a folder for the MariaDB server.");
            return nullptr;
        }
        const QString data = folder + QStringLiteral("/data");
        // Both the installer and the daemon get this option; it stays empty when the tests do not
        // run as root.
        QStringList userOption;
        if (!account.name.isEmpty())
            userOption << QStringLiteral("--user=") + account.name;
        // The server's temporary files go into its folder: the tests' own temporary folder may be
        // closed to its user.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), folder);
        QString output;
        // --no-defaults has to be the first option. It keeps the machine's own MariaDB
        // configuration out of the test server.
        if (!detail::runProgram(install,
                                QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                                            QStringLiteral("--auth-root-authentication-method=normal"),
                                            QStringLiteral("--skip-test-db"), QStringLiteral("--skip-name-resolve")} +
                                    userOption,
                                QString(), &output, environment)) {
            why = QStringLiteral("mariadb-install-db failed: ") + output;
            // No MariaServer object owns the folder yet, so it is removed by hand.
            QDir(folder).removeRecursively();
            return nullptr;
        }
        // The server's first statements make the tests' user and databases.
        const QString init = folder + QStringLiteral("/init.sql");
        {
            // The inner block closes the file, and so flushes it, before the daemon is told to
            // read it.
            QFile file(init);
            if (!file.open(QIODevice::WriteOnly)) {
                why = QStringLiteral("Cannot write the MariaDB server's first statements.");
                return nullptr;
            }
            QString sql;
            // MariaDB accounts are a user and a host together, so the same user is made for both
            // spellings of the local machine.
            for (const char* host : {"127.0.0.1", "localhost"})
                sql += QStringLiteral("CREATE USER IF NOT EXISTS '%1'@'%2' IDENTIFIED BY '%3';\n"
                                      "GRANT ALL ON *.* TO '%1'@'%2';\n")
                           .arg(User, QString::fromLatin1(host), Password);
            sql += QStringLiteral("CREATE DATABASE IF NOT EXISTS qel;\nCREATE DATABASE IF NOT EXISTS qelcases;\n");
            file.write(sql.toUtf8());
        }
        // Under root the file belongs to root while the server runs as its own system user, which
        // can read it only through ReadOther.
        QFile::setPermissions(init, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        qint64 pid = 0;
        const QStringList arguments = QStringList{QStringLiteral("--no-defaults"),
                                                  QStringLiteral("--datadir=") + data,
                                                  QStringLiteral("--socket=") + folder + QStringLiteral("/socket"),
                                                  QStringLiteral("--port=%1").arg(port),
                                                  QStringLiteral("--bind-address=127.0.0.1"),
                                                  QStringLiteral("--skip-name-resolve"),
                                                  QStringLiteral("--skip-log-bin"),
                                                  QStringLiteral("--pid-file=") + folder + QStringLiteral("/pid"),
                                                  QStringLiteral("--log-error=") + folder + QStringLiteral("/log"),
                                                  QStringLiteral("--init-file=") + init,
                                                  QStringLiteral("--tmpdir=") + folder} +
                                      userOption;
        QProcess process;
        process.setProgram(daemon);
        process.setArguments(arguments);
        process.setWorkingDirectory(folder);
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // Detached, because the destructor of a QProcess kills a child it still runs, and this one
        // ends with the lambda. The pid is the only handle that remains.
        if (!process.startDetached(&pid)) {
            why = QStringLiteral("The MariaDB server could not be started.");
            return nullptr;
        }
        // From here on the object owns both process and folder: a return of nullptr below destroys
        // it, which ends the daemon and deletes its files.
        auto started = std::unique_ptr<MariaServer>(new MariaServer(folder, client, port, pid));
        // Ready once its user logs in.
        for (int attempt = 0; attempt < 240; ++attempt) {
            if (started->execute({QStringLiteral("SELECT 1")}, &output))
                return started;
            // A daemon that has ended will not accept a login any more, so the rest of the wait is
            // skipped.
            if (!running(pid))
                break;
            QThread::msleep(250);
        }
        // The log is read before the return, since destroying the object deletes the folder it
        // lies in.
        why = QStringLiteral("The MariaDB server did not start: ") + output + u'\n' +
              tail(folder + QStringLiteral("/log"));
        return nullptr;
    }();
    if (server == nullptr && pWhy != nullptr)
        *pWhy = why;
    return server.get();
}

MariaServer::MariaServer(QString folder, QString client, int port, qint64 pid)
    : folder_(std::move(folder)), client_(std::move(client)), port_(port), pid_(pid)
{
}

// SIGTERM lets the server shut down in order, for which it gets 300 waits of 100 ms, 30 seconds;
// after that it is killed. The folder goes last, when the server should no longer write to it.
MariaServer::~MariaServer()
{
    if (running(pid_)) {
        ::kill(static_cast<pid_t>(pid_), SIGTERM);
        for (int wait = 0; wait < 300 && running(pid_); ++wait)
            QThread::msleep(100);
        if (running(pid_))
            ::kill(static_cast<pid_t>(pid_), SIGKILL);
    }
    QDir(folder_).removeRecursively();
}

QString MariaServer::connectionString(const QString& pDataSource)
{
    return QStringLiteral("DSN=%1;UID=%2;PWD=%3;").arg(pDataSource, User, Password);
}

bool MariaServer::execute(const QStringList& statements, QString* pError, const QString& pDatabase) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Passed in the environment, so that the client neither asks for the password nor shows it
    // among its arguments.
    environment.insert(QStringLiteral("MYSQL_PWD"), Password);
    QByteArray input;
    // The statements go in through standard input, each closed by its own semicolon: {"A", "B"}
    // becomes "A;", "B;" on two lines. Callers therefore pass them without one.
    for (const QString& statement : statements)
        input += statement.toUtf8() + ";\n";
    return detail::runProgram(client_,
                              {QStringLiteral("--no-defaults"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("-P"), QString::number(port_), QStringLiteral("-u"), User,
                               QStringLiteral("-D"), pDatabase, QStringLiteral("--batch")},
                              QString(), pError, environment, input);
}

}  // namespace odbctest
