#include "config/core/TimeSeriesEdit.h"

#include <QTimer>

namespace config {

TimeSeriesEdit::TimeSeriesEdit(const std::shared_ptr<Run>& pRun, QTimer& pTimer) : run_(pRun), timer_(pTimer) {}

TimeSeriesEdit::~TimeSeriesEdit()
{
    release();
}

bool TimeSeriesEdit::belongsTo(const std::shared_ptr<Run>& pRun) const
{
    return pRun != nullptr && run_.lock() == pRun;
}

void TimeSeriesEdit::step(const TimeSeriesValues& pValues, int pField)
{
    values_ = pValues;
    field_ = pField;
    wait();
}

void TimeSeriesEdit::wait()
{
    waiting_ = true;
    timer_.start();
}

void TimeSeriesEdit::release()
{
    // Only the edit that waits holds the timer: one given up before never stops another's.
    if (!waiting_)
        return;
    waiting_ = false;
    timer_.stop();
}

}  // namespace config
