#pragma once

// Threads that share the work of a pass with the thread that asks for it. The pool belongs to one
// evolution and ends with it: its destructor joins every thread it made.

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

    size_t threads() const { return threads_; }

    // Runs task(k) for every k below `participants` (at most threads()), task(0) on the calling
    // thread, and returns when all have returned; then rethrows the first exception that one threw.
    void run(size_t participants, const std::function<void(size_t)>& task);

private:
    void start(size_t workers);
    // Worker k's loop, from the pass after `seen`.
    void serve(size_t k, unsigned long long seen);
    void take(std::exception_ptr failure);

    const size_t threads_;
    std::vector<std::thread> workers_;  // worker k + 1 is workers_[k]
    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable finished_;
    const std::function<void(size_t)>* task_ = nullptr;
    size_t participants_ = 0;
    size_t running_ = 0;
    unsigned long long pass_ = 0;
    bool ending_ = false;
    std::exception_ptr failure_;
};

}  // namespace engine
