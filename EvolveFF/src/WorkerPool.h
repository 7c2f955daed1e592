#pragma once

// Threads that share the work of a pass with the thread that asks for it. The pool belongs to one
// evolution and ends with it: its destructor joins every thread it made. Between passes a thread
// watches for the next one a short while before it sleeps, and so does the caller for the last
// thread of a pass: a sleeping thread takes the system far longer to wake than a generation's
// steps between two passes take.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    // Up to `threads` in all, the calling thread included; none is started before the first run.
    explicit WorkerPool(size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs task(0) on the calling thread and task(k), 0 < k < `participants` (at most the pool's
    // threads), on each thread k that starts before task(0) has returned: a thread that the system has not
    // run by then takes no part, so the task must share its work among whoever comes, task(0)
    // taking what is left. Returns when every task started has returned; then rethrows the first
    // exception that one threw.
    void run(size_t participants, const std::function<void(size_t)>& task);

private:
    void start(size_t workers);
    // Worker k's loop, from the pass after `seen`.
    void serve(size_t k, unsigned long long seen);
    void take(std::exception_ptr failure);
    // Watches a short while for `done` to hold; whether it did.
    template <typename Done>
    static bool watch(Done done);

    const size_t threads_;
    std::vector<std::thread> workers_;  // worker k + 1 is workers_[k]
    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable finished_;
    const std::function<void(size_t)>* task_ = nullptr;
    size_t participants_ = 0;
    bool open_ = false;  // threads may still join the pass
    std::atomic<size_t> running_{0};
    std::atomic<unsigned long long> pass_{0};
    std::atomic<bool> ending_{false};
    std::exception_ptr failure_;
};

}  // namespace engine
