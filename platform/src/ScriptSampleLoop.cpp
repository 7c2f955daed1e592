#include "platform/ScriptSampleLoop.h"

#include <QJSEngine>

#include <cstring>

namespace platform {

namespace {

// The loop around a body. o[count] holds the result being computed, o[count + 1] how the call
// ended: 0 all computed, 1 a value that is not a finite number, 2 a thrown value (returned).
const QString LoopScript = QStringLiteral(R"(
(function (F64) {
    "use strict";
    return function (g, p, input, output, from, count, per, width) {
        var a = input === undefined ? undefined : new F64(input), o = new F64(output), r, k, u, j = from;
        try {
%1
            for (; j < count; ++j) {
                o[count] = j;
                u = j % per;
                k = ((j - u) / per) | 0;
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
    };
})
)");

enum class Ended { Computed = 0, Value = 1, Thrown = 2 };

QJSValue whole(size_t value)
{
    return QJSValue(static_cast<int>(value));
}

QByteArray doubles(const double* values, size_t count)
{
    QByteArray bytes(static_cast<qsizetype>(count * sizeof(double)), Qt::Uninitialized);
    if (count > 0)
        std::memcpy(bytes.data(), values, count * sizeof(double));
    return bytes;
}

}  // namespace

ScriptSampleLoop::ScriptSampleLoop(ScriptHost& host, const QString& body, QJSValue parameter, const QString& prologue)
    : host_(host), generation_(host.generation()), parameter_(std::move(parameter))
{
    const QJSValue factory = host.engine().evaluate(LoopScript.arg(prologue, body));
    if (factory.isCallable())
        loop_ = factory.call({host.doubleArrays_});
}

bool ScriptSampleLoop::madeFor(const ScriptHost& host) const
{
    return &host == &host_ && host.generation() == generation_;
}

void ScriptSampleLoop::setInputs(const double* values, size_t samples, size_t width)
{
    inputs_ = host_.engine().toScriptValue(doubles(values, samples * width));
    width_ = width;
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
    QJSEngine& engine = host_.engine();
    const QJSValue global = engine.globalObject();
    for (;;) {
        // Slots for the results, then where the loop is and how it ended.
        QByteArray room(static_cast<qsizetype>((count + 2) * sizeof(double)), '\0');
        const QJSValue output = engine.toScriptValue(room);
        size_t reached = from;
        Ended ended = Ended::Computed;
        ScriptResult result = host_.watch(
            [&] {
                // Whole numbers, so that the script indexes its arrays by number and never by text.
                const QJSValue value = loop_.call({global, parameter_, inputs_, output, whole(from), whole(count),
                                                   whole(perSample), whole(width_)});
                const QByteArray written = output.toVariant().toByteArray();
                const auto* o = reinterpret_cast<const double*>(written.constData());
                if (static_cast<size_t>(written.size()) == (count + 2) * sizeof(double)) {
                    reached = static_cast<size_t>(o[count]);
                    if (reached < from || reached > count)
                        reached = from;
                    ended = static_cast<Ended>(static_cast<int>(o[count + 1]));
                    if (reached > from)
                        std::memcpy(results + from, o + from, (reached - from) * sizeof(double));
                }
                return ScriptHost::Completion{value, ended == Ended::Thrown};
            },
            false);
        const bool retry = result.stop == ScriptStop::Time || result.stop == ScriptStop::Memory;
        if (retry && reached > from) {
            from = reached;  // the sample that was stopped gets the whole limit of its own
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
