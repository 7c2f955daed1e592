#include "ThreadCalls.h"

#include "platform/Odbc.h"

#include <atomic>
#include <utility>

namespace platform::odbc {

namespace {

std::atomic<int>& runningCalls()
{
    static std::atomic<int> calls = 0;
    return calls;
}

}  // namespace

int threadCallsRunning()
{
    return runningCalls().load();
}

namespace detail {

ThreadCall::ThreadCall()
{
    ++runningCalls();
}

ThreadCall::ThreadCall(ThreadCall&& pOther) noexcept : counted_(std::exchange(pOther.counted_, false)) {}

ThreadCall::~ThreadCall()
{
    if (counted_)
        --runningCalls();
}

}  // namespace detail

}  // namespace platform::odbc
