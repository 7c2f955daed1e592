#include "odbctest/TickWatch.h"

#include <algorithm>

namespace odbctest {

namespace {

constexpr int TickMs = 20;
// A pause of the timer that only a thread held by a wait gives, and the share of the ticks that
// a busy machine still lets through.
constexpr qint64 HeldThreadMs = 1000;
constexpr int TicksPerFired = 5;

}  // namespace

TickWatch::TickWatch(std::function<void(qint64)> pOnTick) : onTick_(std::move(pOnTick))
{
    QObject::connect(&tick_, &QTimer::timeout, [this] {
        const qint64 now = clock_.elapsed();
        longestGap_ = std::max(longestGap_, now - lastTick_);
        lastTick_ = now;
        ++ticks_;
        if (onTick_)
            onTick_(now);
    });
    clock_.start();
    tick_.start(TickMs);
}

void TickWatch::end()
{
    if (endedAt_ < 0)
        endedAt_ = clock_.elapsed();
    tick_.stop();
}

::testing::AssertionResult TickWatch::stayedFree() const
{
    const qint64 until = endedAt_ >= 0 ? endedAt_ : clock_.elapsed();
    const qint64 gap = std::max(longestGap_, until - lastTick_);
    if (gap < HeldThreadMs && ticks_ >= until / (TickMs * TicksPerFired))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the " << TickMs << " ms timer fired " << ticks_ << " times in " << until
                                         << " ms, its longest pause " << gap << " ms";
}

}  // namespace odbctest
