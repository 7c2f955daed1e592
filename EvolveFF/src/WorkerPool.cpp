#include "WorkerPool.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>

namespace engine {

namespace {

// Blocks every signal on the calling thread while it lives, so that the threads it starts take
// none: the host's handlers run on its own threads.
class SignalsBlocked {
public:
    SignalsBlocked()
    {
        sigset_t all;
        sigfillset(&all);
        blocked_ = pthread_sigmask(SIG_BLOCK, &all, &before_) == 0;
    }
    ~SignalsBlocked()
    {
        if (blocked_)
            (void)pthread_sigmask(SIG_SETMASK, &before_, nullptr);  // restores what the call above changed
    }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t before_{};
    bool blocked_ = false;
};

// How long a thread watches before it sleeps.
constexpr auto WatchTime = std::chrono::microseconds(200);

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

template <typename Done>
bool WorkerPool::watch(Done done)
{
    const auto until = std::chrono::steady_clock::now() + WatchTime;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (done())
                return true;
            Pause();
        }
        if (std::chrono::steady_clock::now() >= until)
            return done();
    }
}

WorkerPool::WorkerPool(size_t threads) : threads_(std::max<size_t>(threads, 1)) {}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    started_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void WorkerPool::start(size_t workers)
{
    const SignalsBlocked blocked;
    // A thread made now serves the passes after the last one started, never that one.
    const unsigned long long started = pass_;
    while (workers_.size() < workers) {
        const size_t k = workers_.size() + 1;
        workers_.emplace_back([this, k, started] { serve(k, started); });
        (void)pthread_setname_np(workers_.back().native_handle(), "engine worker");  // a name for top alone
    }
}

void WorkerPool::run(size_t participants, const std::function<void(size_t)>& task)
{
    participants = std::clamp<size_t>(participants, 1, threads_);
    if (participants > 1) {
        start(participants - 1);
        {
            const std::lock_guard lock(mutex_);
            task_ = &task;
            participants_ = participants;
            open_ = true;
            failure_ = nullptr;
            ++pass_;
        }
        started_.notify_all();
    }
    try {
        task(0);
    } catch (...) {
        take(std::current_exception());
    }
    {
        // A thread that has not started by now takes no part in the pass.
        const std::lock_guard lock(mutex_);
        open_ = false;
    }
    watch([this] { return running_.load(std::memory_order_acquire) == 0; });
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return running_.load(std::memory_order_acquire) == 0; });
    task_ = nullptr;
    if (failure_) {
        const std::exception_ptr failure = std::exchange(failure_, nullptr);
        lock.unlock();
        std::rethrow_exception(failure);
    }
}

void WorkerPool::serve(size_t k, unsigned long long seen)
{
    std::unique_lock lock(mutex_);
    // Only a thread that took part in the last pass watches for the next: one that the passes
    // leave out sleeps, leaving its core to others.
    bool tookPart = false;
    for (;;) {
        const auto due = [&] {
            return ending_.load(std::memory_order_acquire) || pass_.load(std::memory_order_acquire) != seen;
        };
        if (tookPart && !due()) {
            lock.unlock();
            watch(due);
            lock.lock();
        }
        started_.wait(lock, due);
        if (ending_)
            return;
        seen = pass_;
        tookPart = open_ && k < participants_;
        if (!tookPart)
            continue;
        ++running_;
        const std::function<void(size_t)>& task = *task_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            task(k);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !failure_)
            failure_ = failure;
        if (--running_ == 0)
            finished_.notify_one();
    }
}

void WorkerPool::take(std::exception_ptr failure)
{
    const std::lock_guard lock(mutex_);
    if (!failure_)
        failure_ = failure;
}

}  // namespace engine
