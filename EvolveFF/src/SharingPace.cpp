#include "SharingPace.h"

#include <algorithm>

namespace engine {

namespace {

// The weight of a new figure against those before it: a pass that the system held up once does not
// turn the passes by itself.
constexpr double NewWeight = 0.3;
// How much slower fewer threads may be, and how much faster more must be, to be taken.
constexpr double Margin = 0.05;

void Average(double& figure, double now)
{
    figure = figure < 0.0 ? now : NewWeight * now + (1.0 - NewWeight) * figure;
}

}  // namespace

SharingPace::SharingPace(size_t most) : most_(std::max<size_t>(most, 1)), current_(most_), pace_(most_ + 1, -1.0) {}

size_t SharingPace::threadsNext()
{
    trying_ = trial_ != 0 && since_ >= wait_;
    if (trying_) {
        since_ = 0;
        return trial_;
    }
    ++since_;
    return current_;
}

void SharingPace::took(size_t threads, double wallSeconds, double cpuSeconds, double work)
{
    if (threads < 1 || threads > most_ || work <= 0.0 || wallSeconds <= 0.0 || cpuSeconds < 0.0)
        return;
    const double pace = wallSeconds / work;
    if (trying_) {
        trying_ = false;
        pace_[threads] = pace;
        // Fewer threads that are about as fast leave the cores to other work; more must be faster.
        const bool better =
            threads < current_ ? pace <= (1.0 + Margin) * pace_[current_] : pace < (1.0 - Margin) * pace_[current_];
        if (pace_[current_] >= 0.0 && better) {
            current_ = threads;
            busy_ = -1.0;  // measured anew at the new count
            wait_ = FirstWait;
        } else {
            wait_ = std::min(2 * wait_, LongestWait);
        }
    } else if (threads == current_) {
        Average(pace_[threads], pace);
        Average(busy_, threads > 1 ? std::min(cpuSeconds / (static_cast<double>(threads) * wallSeconds), 1.0) : 1.0);
    }
    if (busy_ < 0.0)
        trial_ = 0;
    else if (busy_ < Waiting && current_ > 1)
        trial_ = current_ / 2;
    else if (busy_ > Busy && current_ < most_)
        trial_ = std::min(2 * current_, most_);
    else
        trial_ = 0;
}

}  // namespace engine
