#include "shell/TerminationSignals.h"

#include "shell/core/SignalHandling.h"

#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shell {

namespace {

// The handler's one way out: a signal handler may only write to a descriptor.
volatile std::sig_atomic_t signalWriteFd = -1;

extern "C" void onTerminationSignal(int pSignal)
{
    const int fd = signalWriteFd;
    if (fd >= 0) {
        const char number = static_cast<char>(pSignal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> pEnd) : end_(std::move(pEnd))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0)
        return;
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::arrived);
    signalWriteFd = fds_[0];
    for (const int signal : kEndingSignals) {
        if (signalIgnored(signal))
            continue;
        setSignalHandler(signal, onTerminationSignal);
        handled_.push_back(signal);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (fds_[0] < 0)
        return;
    if (signalWriteFd == fds_[0]) {
        for (const int signal : handled_)
            setSignalHandler(signal, SIG_DFL);
        signalWriteFd = -1;
    }
    // A socket pair holds no data worth a close error.
    static_cast<void>(::close(fds_[0]));
    static_cast<void>(::close(fds_[1]));
}

void TerminationSignals::arrived()
{
    // The first signal that arrived ends the program; later ones change nothing.
    int first = 0;
    char buffer[16];
    for (ssize_t got; (got = ::read(fds_[1], buffer, sizeof buffer)) > 0;) {
        if (first == 0)
            first = static_cast<unsigned char>(buffer[0]);
    }
    if (!end_ || first == 0)
        return;
    // Once: a second signal while the end runs changes nothing.
    const std::function<void(int)> end = std::move(end_);
    end_ = nullptr;
    end(ExitCodeOf(first));
}

}  // namespace shell
