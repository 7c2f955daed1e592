#pragma once

#include "odbctest/OdbcSandbox.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace odbctest {

// A stop of a read while its server does not answer, watched from the window's thread: a 20 ms
// timer keeps the longest gap between its ticks from the start. Once pReady holds, pAfterMs after
// the start, the server's postmaster is stopped (PgServer::stopPostmaster) and pStop runs (a click
// on Stop or Cancel), timed; from then on each tick counts and runs pWhileStopping.
class SilentServerStop {
public:
    SilentServerStop(const PgServer& pServer, std::function<bool()> pReady, std::function<void()> pStop,
                     std::function<void()> pWhileStopping = {}, int pAfterMs = 1000);

    // Ends the watch at the read's end; the postmaster stays stopped.
    void end();
    // Whether the window's thread stayed free: the stop ran, took less than 100 ms, the timer
    // fired at least every other tick from the stop to the end, and never paused 250 ms.
    ::testing::AssertionResult windowStayedFree() const;

    QElapsedTimer clock;
    qint64 stoppedAt = -1;
    qint64 endedAt = -1;
    std::unique_ptr<PgServer::StoppedPostmaster> postmaster;

private:
    qint64 stopTook_ = -1;
    qint64 lastTick_ = 0;
    qint64 longestGap_ = 0;
    int ticksAfterStop_ = 0;
    QTimer tick_;
};

}  // namespace odbctest
