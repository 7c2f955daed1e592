#include "odbctest/SilentServerStop.h"

#include <algorithm>

namespace odbctest {

SilentServerStop::SilentServerStop(const PgServer& pServer, std::function<bool()> pReady, std::function<void()> pStop,
                                   std::function<void()> pWhileStopping, int pAfterMs)
{
    QObject::connect(&tick_, &QTimer::timeout,
                     [this, &pServer, ready = std::move(pReady), stop = std::move(pStop),
                      whileStopping = std::move(pWhileStopping), pAfterMs] {
                         const qint64 now = clock.elapsed();
                         longestGap_ = std::max(longestGap_, now - lastTick_);
                         lastTick_ = now;
                         if (stoppedAt >= 0) {
                             ++ticksAfterStop_;
                             if (whileStopping)
                                 whileStopping();
                             return;
                         }
                         if (now < pAfterMs || !ready())
                             return;
                         postmaster = pServer.stopPostmaster();
                         stoppedAt = clock.elapsed();
                         stop();
                         stopTook_ = clock.elapsed() - stoppedAt;
                     });
    tick_.start(20);
    clock.start();
}

void SilentServerStop::end()
{
    endedAt = clock.elapsed();
    tick_.stop();
}

::testing::AssertionResult SilentServerStop::windowStayedFree() const
{
    if (stoppedAt < 0)
        return ::testing::AssertionFailure() << "never stopped";
    if (stopTook_ >= 100)
        return ::testing::AssertionFailure() << "the stop took " << stopTook_ << " ms";
    if (ticksAfterStop_ <= (endedAt - stoppedAt) / 40)
        return ::testing::AssertionFailure()
               << ticksAfterStop_ << " ticks of 20 ms in the " << endedAt - stoppedAt << " ms after the stop";
    if (longestGap_ >= 250)
        return ::testing::AssertionFailure() << "the timer paused " << longestGap_ << " ms";
    return ::testing::AssertionSuccess();
}

}  // namespace odbctest
