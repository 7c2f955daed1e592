#pragma once

#include "platform/ThreadCalls.h"

namespace platform::odbc::detail {

// Counts a call on a thread of its own (threadCallsRunning) for as long as it lives: the thread's
// function holds it, and lets go of everything else it holds first.
class THREADCALLS_EXPORT ThreadCall {
public:
    ThreadCall();
    ThreadCall(ThreadCall&& pOther) noexcept;
    ThreadCall(const ThreadCall&) = delete;
    ThreadCall& operator=(const ThreadCall&) = delete;
    ThreadCall& operator=(ThreadCall&&) = delete;
    ~ThreadCall();

private:
    bool counted_ = true;
};

}  // namespace platform::odbc::detail
