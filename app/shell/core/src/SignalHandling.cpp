#include "shell/core/SignalHandling.h"

#include <csignal>

namespace shell {

void setSignalHandler(int pSignal, void (*pHandler)(int))
{
    struct sigaction action {};
    action.sa_handler = pHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Fails only for a signal number that is not valid; the callers' always are.
    static_cast<void>(::sigaction(pSignal, &action, nullptr));
}

bool signalIgnored(int pSignal)
{
    struct sigaction current {};
    return ::sigaction(pSignal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void ignoreFileSizeSignal()
{
    setSignalHandler(SIGXFSZ, SIG_IGN);
}

}  // namespace shell
