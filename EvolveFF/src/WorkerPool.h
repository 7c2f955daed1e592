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
#include <optional>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    // None is started before the first run.
    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs task(0) on the calling thread and task(k), 0 < k < the pass's threads, on each thread k
    // that starts before task(0) has returned: a thread that the system has not run by then takes
    // no part, so the task must share its work among whoever comes, task(0) taking what is left.
    // The pass's threads are `participants`, the calling thread included, or fewer where the
    // system refuses to make a thread: then those made already serve, down to the calling thread
    // alone. Returns the pass's threads once every task started has returned; rethrows the first
    // exception that a task threw instead.
    size_t run(size_t participants, const std::function<void(size_t)>& task);

private:
    // Makes threads up to `workers`, as many as the system gives.
    void start(size_t workers);
    // Worker k's loop, from the pass after `seen`.
    void serve(size_t k, unsigned long long seen);
    // The first failure of a pass is the one rethrown; mutex_ is held.
    void keepFirstFailure(std::exception_ptr failure);
    // Watches a short while for `done` to hold; whether it did.
    template <typename Done>
    static bool watch(Done done);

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

namespace testhook {
// The pools make at most `workers` threads each, as though the system refused the next one
// (nullopt: as many as asked, the default). The libraries do not export it.
void RefuseThreadsBeyond(std::optional<size_t> workers);
}  // namespace testhook

}  // namespace engine
