#include "StopSignals.h"

#include <csignal>

namespace evolvecommand {

namespace {

// A signal handler may only set a flag.
volatile std::sig_atomic_t firstStopSignal = 0;

extern "C" void onStopSignal(int pSignal)
{
    if (firstStopSignal == 0)
        firstStopSignal = pSignal;
}

constexpr int StoppingSignals[] = {SIGINT, SIGTERM};

void setStopHandler(int pSignal, void (*pHandler)(int))
{
    struct sigaction action {};
    action.sa_handler = pHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Fails only for a signal number that is not valid; these always are.
    static_cast<void>(::sigaction(pSignal, &action, nullptr));
}

bool startedIgnored(int pSignal)
{
    struct sigaction current {};
    return ::sigaction(pSignal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

StopSignals::StopSignals()
{
    for (const int signal : StoppingSignals)
        if (!startedIgnored(signal))
            setStopHandler(signal, onStopSignal);
}

StopSignals::~StopSignals()
{
    for (const int signal : StoppingSignals)
        if (!startedIgnored(signal))
            setStopHandler(signal, SIG_DFL);
}

int StopSignals::Received()
{
    return firstStopSignal;
}

}  // namespace evolvecommand
