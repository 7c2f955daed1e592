#include "platform/ScriptSampleLoop.h"

#include <QJSEngine>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The loop around a body. o[count] holds the result being computed, o[count + 1] how the call
// ended (Ended). With `clock` (a watchdog that cannot see o[count]), before each result past the
// first the loop ends the call when the engine's clock has moved on since the call began, so that
// every result starts less than a tick of the clock after the time limit was set for it. The
// parameter and the clock are the closure's, made once.
const QString LoopScript = QStringLiteral(R"(
(function (F64, p, now) {
    "use strict";
    return {
        view: function (bytes) { return new F64(bytes); },
        run: function (g, a, o, from, count, per, width, clock) {
            var r, k, u = 0, j = from, t0 = clock ? now() : 0;
            try {
%1
                for (; j < count; ++j) {
                    o[count] = j;
                    if (clock && j > from && now() !== t0) {
                        o[count + 1] = 3;
                        return undefined;
                    }
                    if (per === 1) {
                        k = j;
                    } else {
                        u = j % per;
                        k = ((j - u) / per) | 0;
                    }
                    r = undefined;
%2
                    if (typeof r !== "number" || r - r !== 0) {
                        o[count + 1] = 1;
                        return r;
                    }
                    o[j] = r;
                }
                o[count] = count;
                return undefined;
            } catch (e) {
                o[count + 1] = 2;
                return e;
            }
        }
    };
})
)");

enum class Ended { Computed = 0, Value = 1, Thrown = 2, Paused = 3 };

QJSValue whole(size_t value)
{
    return QJSValue(static_cast<int>(value));
}

}  // namespace

// The script engine makes an ArrayBuffer of a QByteArray by sharing its bytes, without a copy:
// the bytes of the view are those at data() for as long as both hold them, and neither side
// writes through a QByteArray call (which would detach a copy). Checked once for each buffer; an
// engine that copies gets its doubles copied over for each call and back after it.
void ScriptSampleLoop::SharedDoubles::reserve(ScriptSampleLoop& loop, size_t count)
{
    if (count <= capacity_ && !view_.isUndefined())
        return;
    capacity_ = std::max<size_t>(count, 2 * capacity_);
    bytes_ = QByteArray(static_cast<qsizetype>(capacity_ * sizeof(double)), '\0');
    data_ = reinterpret_cast<double*>(bytes_.data());
    view_ = loop.makeView_.call({loop.host_.engine().toScriptValue(bytes_)});
    data_[0] = 1.5;
    shared_ = view_.property(0).toNumber() == 1.5;
    data_[0] = 0.0;
    if (!shared_) {
        // The engine's copy of bytes_ is the one it writes; ours are read and written apart.
        bytes_.detach();
        data_ = reinterpret_cast<double*>(bytes_.data());
    }
}

void ScriptSampleLoop::SharedDoubles::publish(ScriptSampleLoop& loop, size_t count)
{
    if (shared_)
        return;
    QByteArray copy(reinterpret_cast<const char*>(data_), static_cast<qsizetype>(count * sizeof(double)));
    copy.resize(static_cast<qsizetype>(capacity_ * sizeof(double)));
    view_ = loop.makeView_.call({loop.host_.engine().toScriptValue(copy)});
}

void ScriptSampleLoop::SharedDoubles::fetch(size_t count)
{
    if (shared_)
        return;
    const QByteArray written = view_.property(QStringLiteral("buffer")).toVariant().toByteArray();
    std::memcpy(data_, written.constData(), std::min(count * sizeof(double), static_cast<size_t>(written.size())));
}

ScriptSampleLoop::ScriptSampleLoop(ScriptHost& host, const QString& body, QJSValue parameter, const QString& prologue)
    : host_(host), generation_(host.generation())
{
    const QJSValue factory = host.engine().evaluate(LoopScript.arg(prologue, body));
    if (!factory.isCallable())
        return;
    QJSEngine& engine = host.engine();
    const QJSValue made =
        factory.call({host.doubleArrays_, parameter,
                      engine.globalObject().property(QStringLiteral("Date")).property(QStringLiteral("now"))});
    loop_ = made.property(QStringLiteral("run"));
    makeView_ = made.property(QStringLiteral("view"));
    if (!makeView_.isCallable())
        loop_ = QJSValue();
}

ScriptSampleLoop::~ScriptSampleLoop() = default;

bool ScriptSampleLoop::madeFor(const ScriptHost& host) const
{
    return &host == &host_ && host.generation() == generation_;
}

void ScriptSampleLoop::setInputs(const double* values, size_t samples, size_t width)
{
    width_ = width;
    inputCount_ = samples * width;
    if (!loop_.isCallable())
        return;
    inputs_.reserve(*this, std::max<size_t>(inputCount_, 1));
    if (inputCount_ > 0)
        std::memcpy(inputs_.data(), values, inputCount_ * sizeof(double));
    inputs_.publish(*this, inputCount_);
}

ScriptSampleLoop::Stop ScriptSampleLoop::run(double* results, size_t from, size_t count, size_t perSample,
                                             bool keepStop)
{
    Stop stop;
    if (!loop_.isCallable()) {
        stop.at = from;
        stop.failed = true;
        stop.result.error = QStringLiteral("Object expected");
        stop.result.description = stop.result.error;
        return stop;
    }
    if (inputs_.view().isUndefined())
        inputs_.reserve(*this, 1);
    outputs_.reserve(*this, count + 2);
    double* o = outputs_.data();
    const QJSValue global = host_.engine().globalObject();
    for (;;) {
        o[count] = static_cast<double>(from);
        o[count + 1] = static_cast<double>(Ended::Computed);
        outputs_.publish(*this, count + 2);
        size_t reached = from;
        Ended ended = Ended::Computed;
        ScriptResult result = host_.watch(
            [&] {
                // Whole numbers, so that the script indexes its arrays by number and never by text.
                const QJSValue value = loop_.call({global, inputs_.view(), outputs_.view(), whole(from), whole(count),
                                                   whole(perSample), whole(width_), QJSValue(!outputs_.shared())});
                outputs_.fetch(count + 2);
                reached = static_cast<size_t>(o[count]);
                if (reached < from || reached > count)
                    reached = from;
                ended = static_cast<Ended>(static_cast<int>(o[count + 1]));
                if (reached > from)
                    std::memcpy(results + from, o + from, (reached - from) * sizeof(double));
                return ScriptHost::Completion{value, ended == Ended::Thrown};
            },
            false, outputs_.shared() ? o + count : nullptr);
        if (result.ok && ended == Ended::Paused) {
            from = reached;  // the next result gets a time limit of its own
            continue;
        }
        if (keepStop)
            host_.keep(result.stop);
        stop.at = reached;
        if (!result.ok) {
            stop.failed = true;
            stop.result = std::move(result);
        } else if (ended == Ended::Value) {
            stop.value = result.value;
            stop.result = std::move(result);
        } else {
            stop.at = count;
        }
        return stop;
    }
}

}  // namespace platform
