#include "ThreadCalls.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform::odbc {

namespace {

// Constant-initialised: no constructor or destructor runs for it, so that it counts from the
// first library's start to the process's very end.
constinit std::atomic<int> runningCalls = 0;

}  // namespace

int threadCallsRunning()
{
    return runningCalls.load();
}

void endProcess(int exitCode, bool atOnce)
{
    if (atOnce || threadCallsRunning() > 0) {
        // Failures to flush are nobody's to hear of any more.
        (void)std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    std::exit(exitCode);
}

namespace detail {

ThreadCall::ThreadCall()
{
    ++runningCalls;
}

ThreadCall::ThreadCall(ThreadCall&& pOther) noexcept : counted_(std::exchange(pOther.counted_, false)) {}

ThreadCall::~ThreadCall()
{
    if (counted_)
        --runningCalls;
}

}  // namespace detail

}  // namespace platform::odbc
