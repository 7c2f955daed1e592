#pragma once

#include "platform/ScriptHost.h"

#include <QJSValue>
#include <QString>

#include <cstddef>

namespace platform {

// One piece of script run for many samples in one call of the script engine instead of one call
// each. `body` is host-written statements that set `r` to result j, of sample k = j / perSample
// and part u = j % perSample, from:
//   a  the block's inputs, `width` doubles a sample from a[k * width], which the body only reads,
//   g  the global object,
//   p  the loop's parameter (any value the caller gives),
//   width  the doubles of a sample in a,
// and may keep values of its own from one sample to the next in variables that `prologue`, run once
// a call before the first sample, declares. The loop's own names (o, j, e) are not the body's.
// The loop hands every result that is not a finite number back to the caller at once, so that the
// caller sees each failure, and what it stops, just where one call per sample would have.
// The time-out and memory limit stay those of one sample: a block stopped at a limit past its
// first sample is run again from the sample that was stopped, with the limit afresh, and only a
// sample stopped on its own stops the host (ScriptHost::setStayStopped).
class ScriptSampleLoop {
public:
    ScriptSampleLoop(ScriptHost& host, const QString& body, QJSValue parameter = QJSValue(),
                     const QString& prologue = QString());

    // Whether the loop was made for this host's current engine (a host's reset makes a new one).
    bool madeFor(const ScriptHost& host) const;

    // The inputs of the next runs: `samples` samples of `width` doubles.
    void setInputs(const double* values, size_t samples, size_t width);

    // Where a run ended.
    struct Stop {
        size_t at = 0;        // the result that ended it; `count` when all were computed
        bool failed = false;  // the script failed there (error or stop): `result` tells why
        QJSValue value;       // otherwise the value there, which is not a finite number
        ScriptResult result;
    };

    // Computes results [from, count) of `perSample` a sample into results[j], up to the first that
    // is not a finite number or fails. With `keepStop` false, a stop at a limit does not stop a
    // host that stays stopped until the caller keeps it (keepStop): the caller may find that a
    // call per sample would never have made the call that was stopped.
    Stop run(double* results, size_t from, size_t count, size_t perSample, bool keepStop = true);
    void keepStop(ScriptStop stop) { host_.keep(stop); }

private:
    ScriptHost& host_;
    unsigned long long generation_;
    QJSValue loop_;
    QJSValue parameter_;
    QJSValue inputs_;
    size_t width_ = 0;
};

}  // namespace platform
