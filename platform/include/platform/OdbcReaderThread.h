#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace platform::odbc {

class Interrupt;

// A read of an outside database on a thread of its own, owned: however the owner's scope is left,
// the read is stopped (its interrupt triggered, again on every round, until it has ended) and the
// thread joined. The read's failure is kept for join.
class ReaderThread {
public:
    ReaderThread(std::shared_ptr<Interrupt> pInterrupt, std::function<void()> pRead);
    ReaderThread(const ReaderThread&) = delete;
    ReaderThread& operator=(const ReaderThread&) = delete;
    ~ReaderThread();

    bool done() const { return done_; }
    // Waits for the read's end, stopping it first when it runs on; its failure, if any.
    std::exception_ptr join() noexcept;

private:
    std::shared_ptr<Interrupt> interrupt_;
    std::atomic<bool> done_ = false;
    std::exception_ptr failure_;
    // Last: it starts once everything it uses is there.
    std::jthread thread_;
};

}  // namespace platform::odbc
