/*
 * Suspends the PostgreSQL postmaster in the middle of a test, runs the test's stop action and
 * measures how long that call takes. The handler given to watch_ does this once, at the first tick
 * from pAfterMs on at which pReady holds; later ticks call pWhileStopping. The test calls end(),
 * and windowStayedFree() then judges the stop's duration and the watch's own result.
 */
#include "odbctest/SilentServerStop.h"

namespace odbctest {

SilentServerStop::SilentServerStop(const PgServer& pServer, std::function<bool()> pReady, std::function<void()> pStop,
                                   std::function<void()> pWhileStopping, int pAfterMs)
    : watch_([this, &pServer, ready = std::move(pReady), stop = std::move(pStop),
              whileStopping = std::move(pWhileStopping), pAfterMs](qint64 pNow) {
          if (stoppedAt >= 0) {
              if (whileStopping)
                  whileStopping();
              return;
          }
          if (pNow < pAfterMs || !ready())
              return;
          postmaster = pServer.stopPostmaster();
          // Set before stop() runs, so a tick that arrives during that call takes the branch above
          // and does not stop a second time.
          stoppedAt = watch_.elapsed();
          stop();
          stopTook_ = watch_.elapsed() - stoppedAt;
      })
{
}

void SilentServerStop::end()
{
    endedAt = watch_.elapsed();
    watch_.end();
}

::testing::AssertionResult SilentServerStop::windowStayedFree() const
{
    // Far below the seconds that a stop waiting for the server would take.
    constexpr qint64 StopAtOnceMs = 1000;
    // Without this a test whose pReady never held would pass without having tested a stop.
    if (stoppedAt < 0)
        return ::testing::AssertionFailure() << "never stopped";
    if (stopTook_ >= StopAtOnceMs)
        return ::testing::AssertionFailure() << "the stop took " << stopTook_ << " ms";
    return watch_.stayedFree();
}

}  // namespace odbctest
