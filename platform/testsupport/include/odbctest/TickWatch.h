#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace odbctest {

// The window's thread watched while something waits: a 20 ms timer keeps the longest gap between
// its ticks from the start and runs pOnTick, given the time since the start, at each tick.
class TickWatch {
public:
    explicit TickWatch(std::function<void(qint64)> pOnTick = {});

    qint64 elapsed() const { return clock_.elapsed(); }
    // Ends the watch: the timer stops, what it saw stays.
    void end();
    // Whether the thread stayed free from the start to the end (or now): the timer never paused a
    // second and fired at least once in five ticks on the whole. A busy machine delays a tick by
    // tens of milliseconds; a thread that waits for a server holds it for seconds.
    ::testing::AssertionResult stayedFree() const;

private:
    std::function<void(qint64)> onTick_;
    QElapsedTimer clock_;
    QTimer tick_;
    qint64 lastTick_ = 0;
    qint64 longestGap_ = 0;
    qint64 endedAt_ = -1;
    int ticks_ = 0;
};

}  // namespace odbctest
