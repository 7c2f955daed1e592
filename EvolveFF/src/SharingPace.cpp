#include "SharingPace.h"

#include <algorithm>

namespace engine {

namespace {

// The weight of a new figure against those before it: a pass that the system held up once does not
// turn the passes by itself.
constexpr double NewWeight = 0.3;
// How much faster fewer threads must be to be taken.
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
        triedFewer_ = threads < current_;
        pace_[threads] = pace;
        // More threads are kept unless slower; fewer leave the cores only where they are faster.
        const bool better = triedFewer_ ? pace < (1.0 - Margin) * pace_[current_] : pace <= pace_[current_];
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
    trial_ = nextTrial();
}

size_t SharingPace::nextTrial()
{
    if (busy_ < 0.0)
        return 0;
    const size_t fewer = busy_ < Waiting && current_ > 1 ? current_ / 2 : 0;
    const size_t more = current_ < most_ ? std::min(2 * current_, most_) : 0;
    if (fewer != 0 && more != 0)
        return triedFewer_ ? more : fewer;
    return fewer != 0 ? fewer : more;
}

}  // namespace engine
