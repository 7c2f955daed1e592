#pragma once

#include "odbctest/OdbcSandbox.h"
#include "odbctest/TickWatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace odbctest {

// A stop of a read while its server does not answer, watched from the window's thread by a
// TickWatch. Once pReady holds, pAfterMs after the start, the server's postmaster is stopped
// (PgServer::stopPostmaster) and pStop runs (a click on Stop or Cancel), timed; from then on each
// tick runs pWhileStopping.
class SilentServerStop {
public:
    SilentServerStop(const PgServer& pServer, std::function<bool()> pReady, std::function<void()> pStop,
                     std::function<void()> pWhileStopping = {}, int pAfterMs = 1000);

    // Ends the watch at the read's end; the postmaster stays stopped.
    void end();
    qint64 elapsed() const { return watch_.elapsed(); }
    // Whether the window's thread stayed free: the stop ran and returned at once (a stop that
    // waits for the server takes seconds), and the watch saw the thread free (TickWatch).
    ::testing::AssertionResult windowStayedFree() const;

    qint64 stoppedAt = -1;
    qint64 endedAt = -1;
    std::unique_ptr<PgServer::StoppedPostmaster> postmaster;

private:
    qint64 stopTook_ = -1;
    TickWatch watch_;
};

}  // namespace odbctest
