#pragma once

namespace platform::odbc::detail {

// Counts a connect or read on a thread of its own from before the thread starts until the call has
// let go of everything it holds (threadCallsRunning).
class ThreadCall {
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
