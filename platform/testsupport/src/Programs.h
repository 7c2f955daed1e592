#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the test servers share: programs run as a server's user, free ports, the driver files.
namespace odbctest::detail {

// Runs a program, as the given user when there is one (runuser); false with its output in
// *pOutput. pInput, when given, goes to the program's standard input.
bool runProgram(const QString& program, const QStringList& arguments, const QString& user, QString* pOutput,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                const QByteArray& pInput = {});

// A TCP port of 127.0.0.1 that nobody listened on a moment ago; 0 when none was found.
int freePort();

// The first of the paths that exists, else "".
QString firstExisting(const QStringList& candidates);

// The driver libraries of the Debian packages; "" when not installed.
QString sqliteDriverLibrary();
QString postgresDriverLibrary();
QString mariaDriverLibrary();

// The ports that the sandbox's data sources name for the servers, chosen when it is made.
struct ServerPorts {
    int postgres = 0;
    int postgresClosed = 0;
    int maria = 0;
};
ServerPorts& serverPorts();

// The user a server runs as: "" for the tests' own user, or the named system user when the tests
// run as root (the servers refuse root); with its ids. False when root has no such user.
struct ServerUser {
    QString name;
    unsigned uid = 0;
    unsigned gid = 0;
};
bool serverUser(const char* pSystemUser, ServerUser* pUser);

// A new folder for a server's files that the server's user owns: under root in /tmp, where every
// user reaches it. "" when it cannot be handed over.
QString serverFolder(const QString& pName, const ServerUser& pUser);

}  // namespace odbctest::detail
