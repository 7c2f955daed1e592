#include "odbctest/SilentServers.h"

#include "odbctest/OdbcSandbox.h"

#include "Programs.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <vector>

namespace odbctest {

namespace {

// Both stand-ins of the process, closed at its end.
struct StandIns {
    std::mutex mutex;
    int acceptingPort = 0;
    int deafPort = 0;
    // The two listeners and the clients that fill the deaf one's queue, all held until the process
    // ends.
    std::vector<int> sockets;
    // Accepted connections, kept open so that the client meets silence and not a hang-up. The
    // acceptor adds to it and hangUp() empties it, both under the mutex.
    std::vector<int> taken;
    QString why = QStringLiteral("The silent stand-ins were not started (no server ODBC driver is installed).");
    std::jthread acceptor;

    ~StandIns()
    {
        // Assigning an empty jthread asks the old one to stop and joins it, so the thread is gone
        // before its sockets are closed.
        acceptor = {};
        for (const std::vector<int>* list : {&taken, &sockets})
            for (const int fd : *list)
                (void)::close(fd);
    }
};

StandIns& standIns()
{
    static StandIns ins;
    return ins;
}

// A socket listening on a free port of 127.0.0.1 with the backlog; -1 on a failure.
int listenOnLoopback(int backlog, int* pPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        (void)::close(fd);
        return -1;
    }
    *pPort = ntohs(address.sin_port);
    return fd;
}

// A connection to the port that the kernel completed within 200 ms: its socket; -1 when the
// handshake got no answer (the queue is full).
int connectedClient(int port)
{
    // Non-blocking, so connect() returns at once and poll() below sets the limit of 200 ms.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    (void)::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    pollfd wait{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    // A refused connection makes the socket ready as well, so only SO_ERROR tells whether the
    // handshake succeeded.
    if (::poll(&wait, 1, 200) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
        return fd;
    (void)::close(fd);
    return -1;
}

}  // namespace

void SilentServers::start()
{
    StandIns& ins = standIns();
    const std::lock_guard lock(ins.mutex);
    int acceptingPort = 0;
    int deafPort = 0;
    const int accepting = listenOnLoopback(16, &acceptingPort);
    // Linux can still queue a connection with a backlog of 0, which is why the loop below has to
    // fill the queue.
    const int deaf = listenOnLoopback(0, &deafPort);
    if (accepting < 0 || deaf < 0) {
        ins.why = QStringLiteral("No port of 127.0.0.1 could be listened on for the silent stand-ins.");
        for (const int fd : {accepting, deaf})
            if (fd >= 0)
                (void)::close(fd);
        return;
    }
    ins.sockets = {accepting, deaf};
    // The deaf one's queue is filled and never taken from: a new handshake is dropped.
    bool full = false;
    // The first client without an answer shows that the queue is full. With room for one, the
    // first try connects and the second times out after 200 ms.
    for (int tries = 0; tries < 8 && !full; ++tries) {
        const int client = connectedClient(deafPort);
        full = client < 0;
        if (!full)
            ins.sockets.push_back(client);
    }
    // The ports stay 0 here; the sockets opened so far are closed with the StandIns.
    if (!full) {
        ins.why = QStringLiteral("The queue of the never-accepting stand-in could not be filled.");
        return;
    }
    ins.acceptingPort = acceptingPort;
    ins.deafPort = deafPort;
    ins.why.clear();
    ins.acceptor = std::jthread([accepting, &ins](std::stop_token pStop) {
        while (!pStop.stop_requested()) {
            pollfd wait{accepting, POLLIN, 0};
            // Waits 100 ms at most, so that a stop request is noticed soon even when nobody
            // connects.
            if (::poll(&wait, 1, 100) != 1)
                continue;
            const int fd = ::accept(accepting, nullptr, nullptr);
            if (fd < 0)
                continue;
            const std::lock_guard taking(ins.mutex);
            ins.taken.push_back(fd);
        }
    });
}

int SilentServers::acceptingPort()
{
    const std::lock_guard lock(standIns().mutex);
    return standIns().acceptingPort;
}

int SilentServers::deafPort()
{
    const std::lock_guard lock(standIns().mutex);
    return standIns().deafPort;
}

// Clients that were waiting for an answer now see their connection closed. The acceptor keeps
// running, so later connections are taken as before.
void SilentServers::hangUp()
{
    StandIns& ins = standIns();
    const std::lock_guard lock(ins.mutex);
    for (const int fd : ins.taken)
        (void)::close(fd);
    ins.taken.clear();
}

bool SilentServers::listening(QString* pWhy)
{
    OdbcSandbox::get();
    StandIns& ins = standIns();
    const std::lock_guard lock(ins.mutex);
    if (pWhy != nullptr)
        *pWhy = ins.why;
    return ins.why.isEmpty();
}

::testing::AssertionResult givenUpAtTheLoginTimeout(const TickWatch& pWatch, int pSeconds)
{
    const qint64 took = pWatch.elapsed();
    // Allows 100 ms too early and less than twice the timeout: for 5 seconds, from 4900 ms up to
    // but not including 10000 ms.
    if (took < pSeconds * 1000 - 100 || took >= 2 * pSeconds * 1000)
        return ::testing::AssertionFailure() << "given up after " << took << " ms";
    return pWatch.stayedFree();
}

bool silentSourceReady(const QString& pSource, QString* pWhy)
{
    if (OdbcSandbox::get() == nullptr) {
        *pWhy = QStringLiteral("The SQLite ODBC driver (libsqliteodbc) is not installed.");
        return false;
    }
    // The prefix alone decides; any other source is taken for a MariaDB one.
    const bool postgres = pSource.startsWith(QStringLiteral("qelpg"));
    const QString driver = postgres ? detail::postgresDriverLibrary() : detail::mariaDriverLibrary();
    if (driver.isEmpty()) {
        *pWhy = postgres ? QStringLiteral("The PostgreSQL ODBC driver (odbc-postgresql) is not installed.")
                         : QStringLiteral("The MariaDB ODBC driver (odbc-mariadb) is not installed.");
        return false;
    }
    return SilentServers::listening(pWhy);
}

}  // namespace odbctest
