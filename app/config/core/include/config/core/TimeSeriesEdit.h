#pragma once

#include <cstdint>
#include <memory>

class QTimer;
class Run;

namespace config {

// The three time-series values of a run: embedding dimension, delay time, testing predictions.
struct TimeSeriesValues {
    std::int32_t embeddingDimension = 0;
    std::int32_t delayTime = 0;
    std::int32_t testingPredictions = 0;
    bool operator==(const TimeSeriesValues&) const = default;
};

// One edit of a run's time-series values, from the first value that differs from what the run
// stores until it is laid out or given up: the run it belongs to, the values shown, the field the
// user changed last, whether the user agreed that laying it out costs the run history, and the
// timer that lays it out. The timer runs while the edit waits; the edit's end stops it.
class TimeSeriesEdit {
public:
    TimeSeriesEdit(const std::shared_ptr<Run>& pRun, QTimer& pTimer);
    ~TimeSeriesEdit();
    TimeSeriesEdit(const TimeSeriesEdit&) = delete;
    TimeSeriesEdit& operator=(const TimeSeriesEdit&) = delete;

    // The run; null once it was let go (closed).
    std::shared_ptr<Run> run() const { return run_.lock(); }
    // Whether the edit belongs to pRun, which is still there.
    bool belongsTo(const std::shared_ptr<Run>& pRun) const;
    const TimeSeriesValues& values() const { return values_; }
    // The field (txtOpVals index) the user changed last; -1 before the first step.
    int field() const { return field_; }
    bool agreed() const { return agreed_; }
    // The user answered Yes: laying the edit out may cost the run history.
    void agree() { agreed_ = true; }

    // A step that the check accepted: the values now shown and the field changed. The timer
    // starts again.
    void step(const TimeSeriesValues& pValues, int pField);
    // The timer starts again, with the edit as it is.
    void wait();
    // The timer stops: the edit is being laid out, or given up.
    void release();

private:
    std::weak_ptr<Run> run_;
    QTimer& timer_;
    TimeSeriesValues values_;
    int field_ = -1;
    bool agreed_ = false;
    bool waiting_ = false;
};

}  // namespace config
