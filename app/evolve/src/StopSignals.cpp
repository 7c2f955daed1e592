#include "StopSignals.h"

#include "shell/core/SignalHandling.h"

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

}  // namespace

StopSignals::StopSignals()
{
    for (const int signal : StoppingSignals)
        if (!shell::signalIgnored(signal))
            shell::setSignalHandler(signal, onStopSignal);
}

StopSignals::~StopSignals()
{
    // After a stop the process ends with the first signal's code: a later one must not end it first.
    if (firstStopSignal != 0)
        return;
    for (const int signal : StoppingSignals)
        if (!shell::signalIgnored(signal))
            shell::setSignalHandler(signal, SIG_DFL);
}

int StopSignals::Received()
{
    return firstStopSignal;
}

}  // namespace evolvecommand
