#include "WorkerPool.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <system_error>
#include <utility>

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

// The threads a pool may make before the tests' seam refuses the next.
std::atomic<size_t> threadsAllowed{std::numeric_limits<size_t>::max()};

// A thread that runs `body`, or std::system_error where the system refuses one (as the seam does
// past the threads allowed).
template <typename Body>
std::thread MakeThread(size_t made, Body body)
{
    if (made >= threadsAllowed.load(std::memory_order_relaxed))
        throw std::system_error(EAGAIN, std::generic_category(), "thread refused");
    return std::thread(std::move(body));
}

// Runs task(k): the exception it throws, if any.
std::exception_ptr Failure(const std::function<void(size_t)>& task, size_t k)
{
    try {
        task(k);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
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
    if (workers_.size() >= workers)
        return;
    workers_.reserve(workers);
    const SignalsBlocked blocked;
    // A thread made now serves the passes after the last one started, never that one.
    const unsigned long long started = pass_;
    while (workers_.size() < workers) {
        const size_t k = workers_.size() + 1;
        try {
            workers_.push_back(MakeThread(workers_.size(), [this, k, started] { serve(k, started); }));
        } catch (const std::system_error&) {
            return;  // a limit of the system's tasks: the threads made serve
        }
        (void)pthread_setname_np(workers_.back().native_handle(), "engine worker");  // a name for top alone
    }
}

size_t WorkerPool::run(size_t participants, const std::function<void(size_t)>& task)
{
    participants = std::max<size_t>(participants, 1);
    if (participants > 1) {
        start(participants - 1);
        participants = std::min(participants, workers_.size() + 1);
    }
    if (participants > 1) {
        {
            const std::lock_guard lock(mutex_);
            task_ = &task;
            participants_ = participants;
            open_ = true;
            ++pass_;
        }
        started_.notify_all();
    }
    const std::exception_ptr failure = Failure(task, 0);
    {
        // A thread that has not started by now takes no part in the pass.
        const std::lock_guard lock(mutex_);
        keepFirstFailure(failure);
        open_ = false;
    }
    watch([this] { return running_.load(std::memory_order_acquire) == 0; });
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return running_.load(std::memory_order_acquire) == 0; });
    task_ = nullptr;
    if (failure_) {
        const std::exception_ptr first = std::exchange(failure_, nullptr);
        lock.unlock();
        std::rethrow_exception(first);
    }
    return participants;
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
        const std::exception_ptr failure = Failure(task, k);
        lock.lock();
        keepFirstFailure(failure);
        if (--running_ == 0)
            finished_.notify_one();
    }
}

void WorkerPool::keepFirstFailure(std::exception_ptr failure)
{
    if (failure && !failure_)
        failure_ = std::move(failure);
}

namespace testhook {
void RefuseThreadsBeyond(std::optional<size_t> workers)
{
    threadsAllowed.store(workers.value_or(std::numeric_limits<size_t>::max()), std::memory_order_relaxed);
}
}  // namespace testhook

}  // namespace engine
