#pragma once

// How many threads the passes of an evolution take, as the passes themselves measure it. A pass
// takes the most threads unless fewer are measured faster: where other work keeps the cores busy,
// the threads of a shared pass wait for the system to run them, and fewer threads, or the calling
// thread alone, finish sooner. A pass whose threads spend much of it waiting (their time together
// well short of the pass's time on every thread) tries half as many threads; a pass on fewer than
// the most tries twice as many, whatever its threads' share (where both apply, the two take
// turns). More threads are kept unless they are slower per unit of work, fewer only where they are
// faster; a try that loses is tried again later, less often each time it loses. Any number of
// threads gives the same results; only the time differs.

#include <cstddef>
#include <vector>

namespace engine {

class SharingPace {
public:
    // Up to `most` threads; a pass starts with them all.
    explicit SharingPace(size_t most);

    size_t most() const { return most_; }

    // The threads of the next pass: 1 for the calling thread alone.
    size_t threadsNext();
    // The pass just run on `threads` threads took `wallSeconds` from start to end and its threads
    // `cpuSeconds` together, for `work` units.
    void took(size_t threads, double wallSeconds, double cpuSeconds, double work);

    // Passes before a try, at first and at most.
    static constexpr size_t FirstWait = 2;
    static constexpr size_t LongestWait = 256;
    // The share of the threads' time that they ran, below which fewer are tried.
    static constexpr double Waiting = 0.6;

private:
    // The try after the pass just measured: 0 for none.
    size_t nextTrial();

    const size_t most_;
    size_t current_;
    size_t trial_ = 0;          // the threads to try next, 0 for none
    bool trying_ = false;       // the pass just run is a try
    bool triedFewer_ = false;   // the last try was of fewer threads
    std::vector<double> pace_;  // by threads: seconds per unit of work, < 0 before the first pass
    double busy_ = -1.0;        // the share that the current threads ran, < 0 before a pass at them
    size_t since_ = 0;          // passes since the last try
    size_t wait_ = FirstWait;
};

}  // namespace engine
