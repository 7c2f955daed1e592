/*
 * Holds the helpers that the sandbox and the servers share for programs, ports, driver files and
 * accounts. serverUser() comes first and its result goes to serverFolder(), so that the folder
 * belongs to whoever the server runs as. serverPorts() is one record for the whole process, filled
 * by the sandbox and read by the servers. Failures are reported as false, 0 or an empty string.
 */
#include "Programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace odbctest::detail {

bool runProgram(const QString& program, const QStringList& arguments, const QString& user, QString* pOutput,
                const QProcessEnvironment& environment, const QByteArray& pInput)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Error output joins normal output, so *pOutput also holds what a failing program complained
    // about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (user.isEmpty())
        process.start(program, arguments);
    else
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), user, QStringLiteral("--"), program} + arguments);
    if (process.waitForStarted(30000)) {
        process.write(pInput);
        // Ends the program's input. A client that reads its statements from there would otherwise
        // wait for more until the time limit.
        process.closeWriteChannel();
    }
    // False after 120 seconds and also when the program never started. If it is still running
    // then, the destructor of process kills it.
    const bool finished = process.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (pOutput != nullptr)
        *pOutput = output.isEmpty() && !finished ? process.errorString() : output;
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The address keeps port 0, for which the kernel picks a free port, and getsockname() reads it
// back. Closing the socket gives the port up again, so it is free only until someone else binds
// it.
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

QString firstExisting(const QStringList& candidates)
{
    for (const QString& candidate : candidates)
        if (QFileInfo::exists(candidate))
            return candidate;
    return {};
}

namespace {

// Debian's folders for the two architectures come first, then the general library folders.
QString driverLibrary(const QString& file)
{
    return firstExisting({QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/") + file,
                          QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc/") + file,
                          QStringLiteral("/usr/lib64/") + file, QStringLiteral("/usr/lib/") + file});
}

}  // namespace

QString sqliteDriverLibrary()
{
    return driverLibrary(QStringLiteral("libsqlite3odbc.so"));
}
QString postgresDriverLibrary()
{
    return driverLibrary(QStringLiteral("psqlodbcw.so"));
}
QString mariaDriverLibrary()
{
    return driverLibrary(QStringLiteral("libmaodbc.so"));
}

ServerPorts& serverPorts()
{
    static ServerPorts ports;
    return ports;
}

bool serverUser(const char* pSystemUser, ServerUser* pUser)
{
    *pUser = ServerUser{QString(), ::getuid(), ::getgid()};
    if (pUser->uid != 0)
        return true;
    // Root may not run the servers, so the named account is looked up. The entry points to storage
    // that a later lookup may overwrite, hence the copy.
    const passwd* account = ::getpwnam(pSystemUser);
    if (account == nullptr)
        return false;
    *pUser = ServerUser{QString::fromLatin1(pSystemUser), account->pw_uid, account->pw_gid};
    return true;
}

QString serverFolder(const QString& pName, const ServerUser& pUser)
{
    const QDir base(pUser.name.isEmpty() ? QDir::tempPath() : QStringLiteral("/tmp"));
    const QString folder = base.filePath(QStringLiteral("%1-%2").arg(pName).arg(QCoreApplication::applicationPid()));
    // An earlier process with the same id may have left its files here, and a new server must not
    // start on old data.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder) || ::chown(folder.toLocal8Bit().constData(), pUser.uid, pUser.gid) != 0)
        return {};
    return folder;
}

}  // namespace odbctest::detail
