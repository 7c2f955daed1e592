#pragma once

namespace evolvecommand {

// While it lives, SIGINT and SIGTERM do not end the process: the first of them is kept, for the
// evolution to stop as the Stop button stops it, and later ones change nothing, so that no signal
// cuts the save that follows. A signal that the process was started with ignored (SIGINT in a
// background job) stays ignored. Once a signal arrived, the handlers stay until the process ends.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal that arrived; 0 while none did.
    static int Received();
};

}  // namespace evolvecommand
