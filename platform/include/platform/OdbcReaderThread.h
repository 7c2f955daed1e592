#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QEventLoop;

namespace platform::odbc {

class Interrupt;

// A read of an outside database on a thread of its own, and the one way to wait for it on a thread
// whose events go on meanwhile (a window's). The read and its owner share what the read hands over
// under one lock, and each wakes the other under it. Stopping triggers the read's interrupt, which
// never waits for a server (the cancel goes on a thread of its own), and every round of a wait
// triggers it again: a statement that had not reached its driver at the first cancel is stopped by
// the next. However the owner's scope is left, the read is stopped and the thread joined, unless
// the owner left the read to end on its own (abandon). The thread is named "odbc read"; it counts
// among the calls running (platform/ThreadCalls.h) until the read has let go of what it holds.
class ReaderThread {
public:
    // The read's side of what it shares with its owner.
    class Link {
    public:
        explicit Link(std::shared_ptr<Interrupt> pInterrupt);
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;

        // The interrupt of the read's connections.
        const std::shared_ptr<Interrupt>& interrupt() const { return interrupt_; }
        bool stopped() const;
        // The lock over what the read and its owner share.
        std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
        // Holding pLock: waits until pReady holds: true; false once the read is stopped.
        bool waitUntil(std::unique_lock<std::mutex>& pLock, const std::function<bool()>& pReady);
        // Holding pLock after a change: wakes the owner where it waits, to look again.
        void wakeOwner(const std::unique_lock<std::mutex>& pLock);

    private:
        friend class ReaderThread;

        std::shared_ptr<Interrupt> interrupt_;
        std::mutex mutex_;
        std::condition_variable reader_;
        // Under the lock: the loop of the owner while it waits, and whether it was woken since.
        QEventLoop* waiter_ = nullptr;
        bool woken_ = false;
        std::atomic<bool> done_ = false;
        std::exception_ptr failure_;
    };

    // Starts pRead on a thread of its own; its failure is kept for join.
    ReaderThread(std::shared_ptr<Interrupt> pInterrupt, std::function<void(Link&)> pRead);
    ReaderThread(const ReaderThread&) = delete;
    ReaderThread& operator=(const ReaderThread&) = delete;
    ~ReaderThread();

    // The lock over what the read and its owner share.
    std::unique_lock<std::mutex> lock() const { return link_->lock(); }
    // Holding pLock after a change: wakes the read where it waits (Link::waitUntil).
    void wakeRead(const std::unique_lock<std::mutex>& pLock);
    // Stops the read, from any thread, at once: its interrupt is triggered and the read woken.
    void stop();
    bool stopped() const { return link_->stopped(); }
    bool done() const { return link_->done_; }

    // On a thread with an event loop: its events go on until pReady (called under the lock) holds
    // or the read has ended: true. Each time the wait wakes (at least once a round) pRound runs,
    // and a stopped read is stopped again. False when the application quits meanwhile: the read is
    // stopped then.
    bool wait(const std::function<bool()>& pReady = {}, const std::function<void()>& pRound = {});
    // Waits for the read's end, stopping it first when it runs on; its failure, if any. The
    // thread of an abandoned read is not waited for.
    std::exception_ptr join() noexcept;
    // Leaves the read to end on its own thread, stopped, for the application's quit, where no one
    // waits for a server. Only for a read that holds whatever it uses: nothing of the owner's
    // may be touched by it any more.
    void abandon();

private:
    std::shared_ptr<Link> link_;
    // Last: it starts once everything it uses is there.
    std::jthread thread_;
};

}  // namespace platform::odbc
