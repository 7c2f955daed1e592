#pragma once

#include "platform/ScriptHost.h"

#include <QByteArray>
#include <QJSValue>
#include <QString>

#include <cstddef>

namespace platform {

// One piece of script run for many samples in one call of the script engine instead of one call
// each. `body` is host-written statements that set `r` to result j, of sample k = j / perSample
// and part u = j % perSample, from:
//   a  the block's inputs, `width` doubles a sample from a[k * width], which the body only reads,
//   g  the global object,
//   p  the loop's parameter (any value the caller gives, made a script value once),
//   width  the doubles of a sample in a,
// and may use values of its own that `prologue`, run at the start of each call, declares; a call
// may end after any result, so they are the body's scratch, not its memory. The loop's own names
// (o, j, e, t0, now, clock) are not the body's.
// The loop hands every result that is not a finite number back to the caller at once, so that the
// caller sees each failure, and what it stops, just where one call per sample would have.
// The time-out and memory limit stay those of one result: the host's watchdog sees which result
// runs and counts each one's limits from its first look at it, within a few milliseconds of its
// start (where the engine copies the loop's buffers, so that the watchdog cannot see, a call ends
// before any result past its first once the engine's clock has moved on, and the next call starts
// there with the limit set afresh). A result stopped at a limit is stopped as one call for it
// would be, and is never run twice; it stops a host that stays stopped
// (ScriptHost::setStayStopped) unless the caller defers that (keepStop).
class ScriptSampleLoop {
public:
    ScriptSampleLoop(ScriptHost& host, const QString& body, QJSValue parameter = QJSValue(),
                     const QString& prologue = QString());
    ~ScriptSampleLoop();
    ScriptSampleLoop(const ScriptSampleLoop&) = delete;
    ScriptSampleLoop& operator=(const ScriptSampleLoop&) = delete;

    // Whether the loop was made for this host's current engine (a host's reset makes a new one).
    bool madeFor(const ScriptHost& host) const;

    // The inputs of the next runs: `samples` samples of `width` doubles, copied into a buffer that
    // the loop keeps for its life (and enlarges when needed).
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
    // Doubles that this side and the script both read and write, kept for the loop's life.
    class SharedDoubles {
    public:
        // Room for at least `count` doubles; new room holds zeros.
        void reserve(ScriptSampleLoop& loop, size_t count);
        double* data() { return data_; }
        const QJSValue& view() const { return view_; }
        // Whether the script writes data() itself, not a copy of it.
        bool shared() const { return shared_; }
        // The first `count` doubles over to the script, and back from it.
        void publish(ScriptSampleLoop& loop, size_t count);
        void fetch(size_t count);

    private:
        QByteArray bytes_;
        double* data_ = nullptr;
        QJSValue view_;
        size_t capacity_ = 0;
        bool shared_ = false;
    };

    ScriptHost& host_;
    unsigned long long generation_;
    QJSValue loop_;
    QJSValue makeView_;
    SharedDoubles inputs_;
    SharedDoubles outputs_;
    size_t inputCount_ = 0;
    size_t width_ = 0;
};

}  // namespace platform
