#include "platform/ScriptHost.h"

#include <QJSEngine>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// How often the watchdog looks at the memory of a script that runs on.
constexpr std::chrono::milliseconds MemoryCheckInterval{20};
// How often it looks which result a loop over samples has reached.
constexpr std::chrono::milliseconds ProgressLookInterval{2};

// The resident size of the process, or -1.
long long residentBytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr)
        return -1;
    long long size = 0;
    long long resident = -1;
    if (std::fscanf(file, "%lld %lld", &size, &resident) != 2)
        resident = -1;
    static_cast<void>(std::fclose(file));  // read only: nothing to lose
    return resident < 0 ? -1 : resident * sysconf(_SC_PAGESIZE);
}

// Bounds for the engine's bulk operations, installed before any other code: a native operation
// cannot be interrupted, so its size is checked before it starts. Typed arrays are dropped; the
// constructor of arrays of doubles is returned, for the host's own loops alone.
const QString BoundsScript = QStringLiteral(R"(
(function (global, maxLength, maxElements) {
    var doubles = global.Float64Array;
    function tooLong() { throw new RangeError("Invalid string length"); }
    function tooMany() { throw new RangeError("Invalid array length"); }
    var strings = String.prototype;
    var repeat = strings.repeat;
    strings.repeat = function (count) {
        if (String(this).length * Number(count) > maxLength) tooLong();
        return repeat.apply(this, arguments);
    };
    ["padStart", "padEnd"].forEach(function (name) {
        var pad = strings[name];
        strings[name] = function (length) {
            if (Number(length) > maxLength) tooLong();
            return pad.apply(this, arguments);
        };
    });
    var arrays = Array.prototype;
    Object.getOwnPropertyNames(arrays).forEach(function (name) {
        var method = arrays[name];
        if (typeof method !== "function" || name === "constructor") return;
        arrays[name] = function () {
            if (this !== null && this !== undefined && (Object(this).length >>> 0) > maxElements) tooMany();
            return method.apply(this, arguments);
        };
    });
    var from = Array.from;
    Array.from = function (items) {
        if (items !== null && items !== undefined && (Object(items).length >>> 0) > maxElements) tooMany();
        return from.apply(this, arguments);
    };
    ["ArrayBuffer", "SharedArrayBuffer", "DataView", "Atomics", "Int8Array", "Uint8Array", "Uint8ClampedArray",
     "Int16Array", "Uint16Array", "Int32Array", "Uint32Array", "Float32Array", "Float64Array"].forEach(function (name) {
        delete global[name];
    });
    return doubles;
})(this, %1, %2);
)");

bool isStackExhaustion(const QJSValue& value)
{
    return value.isError() && value.property(QStringLiteral("name")).toString() == QLatin1String("RangeError") &&
           value.property(QStringLiteral("message")).toString().startsWith(QLatin1String("Maximum call stack size"));
}

}  // namespace

// Interrupts the engine when an armed evaluation outlives its deadline or, while it runs on, makes
// the process grow by more than a script may. Calls that follow each other closely do not wake the
// thread: it sleeps on until the time it last chose, at most a memory-check interval past the last
// call (a look interval after a loop over results), and each call only moves its deadline later.
class ScriptWatchdog {
public:
    ScriptWatchdog() : thread_([this] { watch(); }) {}
    ~ScriptWatchdog()
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // With `progress`, the work is a loop whose current result the double there names: each
    // result gets the limits of its own, counted from the look that first sees it.
    void arm(QJSEngine* engine, int timeoutMs, const double* progress)
    {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            const auto now = std::chrono::steady_clock::now();
            engine_ = engine;
            timeout_ = std::chrono::milliseconds(timeoutMs);
            deadline_ = now + timeout_;
            nextCheck_ = now + MemoryCheckInterval;
            residentAtStart_ = -1;
            fired_ = ScriptStop::None;
            progress_ = progress;
            if (progress_ != nullptr) {
                seen_ = readProgress();
                nextLook_ = now + ProgressLookInterval;
            }
            // A thread asleep for good, or until after this call's first look, must look sooner.
            wake = idle_ ||
                   sleepsUntil_ > std::min({deadline_, nextCheck_, progress_ != nullptr ? nextLook_ : nextCheck_});
        }
        if (wake)
            wake_.notify_all();
    }

    // Why the watchdog stopped the evaluation; afterwards the engine is no longer watched.
    ScriptStop disarm()
    {
        std::lock_guard lock(mutex_);
        engine_ = nullptr;
        lingerLooks_ = progress_ != nullptr;
        progress_ = nullptr;
        lingerUntil_ = std::chrono::steady_clock::now() + MemoryCheckInterval;
        return fired_;
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            const auto now = std::chrono::steady_clock::now();
            if (engine_ == nullptr) {
                if (now < lingerUntil_) {
                    // After a loop, the next one is looked at within a look interval.
                    sleepsUntil_ = lingerLooks_ ? std::min(lingerUntil_, now + ProgressLookInterval) : lingerUntil_;
                    wake_.wait_until(lock, sleepsUntil_);
                } else {
                    idle_ = true;
                    wake_.wait(lock);
                    idle_ = false;
                }
                continue;
            }
            // A result reached since the last look has not run for long: its limit starts now.
            if (progress_ != nullptr && (now >= nextLook_ || now >= deadline_))
                lookAtProgress(now);
            if (now >= deadline_) {
                stop(ScriptStop::Time);
                continue;
            }
            if (now >= nextCheck_) {
                // The memory at the first check of a call is its measure: short calls never read it.
                nextCheck_ = now + MemoryCheckInterval;
                const long long resident = residentBytes();
                if (residentAtStart_ < 0)
                    residentAtStart_ = resident;
                else if (resident > residentAtStart_ + ScriptHost::MaxMemoryGrowthBytes) {
                    stop(ScriptStop::Memory);
                    continue;
                }
            }
            sleepsUntil_ = std::min(deadline_, nextCheck_);
            if (progress_ != nullptr)
                sleepsUntil_ = std::min(sleepsUntil_, nextLook_);
            wake_.wait_until(lock, sleepsUntil_);
        }
    }

    // The script thread writes the double as the loop moves on; an aligned double is read whole.
    double readProgress() const
    {
        return std::atomic_ref<double>(*const_cast<double*>(progress_)).load(std::memory_order_relaxed);
    }

    void lookAtProgress(std::chrono::steady_clock::time_point now)
    {
        nextLook_ = now + ProgressLookInterval;
        const double at = readProgress();
        if (at == seen_)
            return;
        seen_ = at;
        deadline_ = now + timeout_;
        residentAtStart_ = -1;
    }

    void stop(ScriptStop why)
    {
        engine_->setInterrupted(true);
        fired_ = why;
        engine_ = nullptr;
        progress_ = nullptr;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    QJSEngine* engine_ = nullptr;
    std::chrono::milliseconds timeout_{0};
    std::chrono::steady_clock::time_point deadline_;
    const double* progress_ = nullptr;
    double seen_ = 0;
    std::chrono::steady_clock::time_point nextLook_;
    bool lingerLooks_ = false;
    std::chrono::steady_clock::time_point nextCheck_;
    std::chrono::steady_clock::time_point sleepsUntil_;
    std::chrono::steady_clock::time_point lingerUntil_;
    long long residentAtStart_ = -1;
    ScriptStop fired_ = ScriptStop::None;
    bool idle_ = false;
    bool quit_ = false;
    std::thread thread_;
};

namespace {

// Watches one engine while a piece of work runs on it. Every exit disarms the watchdog and clears a
// stop it left on the engine, a thrown one included: an engine that a later reset frees is never
// left under watch.
class WatchdogArmed {
public:
    WatchdogArmed(ScriptWatchdog& watchdog, QJSEngine& engine, int timeoutMs, const double* progress)
        : watchdog_(watchdog), engine_(engine)
    {
        watchdog_.arm(&engine_, timeoutMs, progress);
    }
    ~WatchdogArmed()
    {
        if (armed_)
            disarm();
    }
    WatchdogArmed(const WatchdogArmed&) = delete;
    WatchdogArmed& operator=(const WatchdogArmed&) = delete;

    // Why the watchdog stopped the work, if it did.
    ScriptStop disarm()
    {
        armed_ = false;
        const ScriptStop stop = watchdog_.disarm();
        engine_.setInterrupted(false);
        return stop;
    }

private:
    ScriptWatchdog& watchdog_;
    QJSEngine& engine_;
    bool armed_ = true;
};

}  // namespace

ScriptHost::ScriptHost(int timeoutMs) : watchdog_(std::make_unique<ScriptWatchdog>())
{
    setTimeout(timeoutMs);
    makeEngine();
}

ScriptHost::~ScriptHost() = default;

void ScriptHost::makeEngine()
{
    static std::atomic<unsigned long long> engines{0};
    trampoline_ = QJSValue();
    engine_ = std::make_unique<QJSEngine>();
    doubleArrays_ = engine_->evaluate(BoundsScript.arg(MaxStringLength).arg(MaxArrayLength));
    generation_ = ++engines;
}

void ScriptHost::setTimeout(int timeoutMs)
{
    timeoutMs_ = timeoutMs <= 0 ? DefaultTimeoutMs : std::min(timeoutMs, MaxTimeoutMs);
}

ScriptResult ScriptHost::run(const QString& code)
{
    return watch([&] {
        // A thrown value that is no Error object is only seen through the stack trace.
        QStringList stack;
        QJSValue value = engine_->evaluate(code, QString(), 1, &stack);
        return Completion{std::move(value), !stack.isEmpty()};
    });
}

namespace {

QString stopText(ScriptStop stop)
{
    switch (stop) {
    case ScriptStop::Time:
        return QStringLiteral("Script timed out");
    case ScriptStop::Stack:
        return QStringLiteral("Out of stack space");
    case ScriptStop::Memory:
        return QStringLiteral("Out of memory");
    default:
        return {};
    }
}

constexpr long TypeErrorNumber = 5007;

// The script error's number, line and description, from the thrown value.
void describeThrown(ScriptResult& result, const QJSValue& thrown)
{
    struct Kind {
        const char* name;
        long number;
    };
    static constexpr Kind Kinds[] = {
        {"SyntaxError", 1002}, {"ReferenceError", 5009}, {"TypeError", TypeErrorNumber}, {"RangeError", 5029}};
    constexpr long OtherThrown = 5022;
    result.number = OtherThrown;
    if (!thrown.isError()) {
        result.description = thrown.toString();
        return;
    }
    const QString name = thrown.property(QStringLiteral("name")).toString();
    for (const Kind& kind : Kinds)
        if (name == QLatin1String(kind.name))
            result.number = kind.number;
    const QJSValue line = thrown.property(QStringLiteral("lineNumber"));
    result.line = line.isNumber() ? line.toInt() : 0;
    result.description = thrown.property(QStringLiteral("message")).toString();
}

void describeStop(ScriptResult& result, ScriptStop stop)
{
    constexpr long Stopped = 5030;
    result.stop = stop;
    result.timedOut = stop == ScriptStop::Time;
    result.error = stopText(stop);
    result.number = Stopped;
    result.line = 0;
    result.description = result.error;
}

}  // namespace

ScriptResult ScriptHost::watch(const std::function<Completion()>& work, bool keepStop, const double* progress)
{
    ScriptResult result;
    if (stopped_ != ScriptStop::None) {
        describeStop(result, stopped_);
        return result;
    }
    WatchdogArmed armed(*watchdog_, *engine_, timeoutMs_, progress);
    auto [value, thrown] = work();
    result.stop = armed.disarm();
    if (result.stop == ScriptStop::None && (thrown || value.isError()) && isStackExhaustion(value))
        result.stop = ScriptStop::Stack;

    if (result.stop != ScriptStop::None) {
        describeStop(result, result.stop);
        if (keepStop)
            keep(result.stop);
    } else if (thrown || value.isError()) {
        result.error = value.toString();
        describeThrown(result, value);
    } else if (engine_->hasError()) {
        const QJSValue error = engine_->catchError();
        result.error = error.toString();
        describeThrown(result, error);
    } else {
        result.ok = true;
        result.value = std::move(value);
    }
    return result;
}

ScriptResult ScriptHost::addCode(const QString& code)
{
    ScriptResult result = run(code);
    result.value = QJSValue();
    return result;
}

ScriptResult ScriptHost::eval(const QString& code)
{
    return run(code);
}

ScriptResult ScriptHost::call(const QJSValue& function, const QJSValueList& args)
{
    if (!function.isCallable()) {
        ScriptResult result;
        result.error = QStringLiteral("Object expected");
        result.number = TypeErrorNumber;
        result.description = result.error;
        return result;
    }
    // Calls go through a script-side try/catch: QJSValue::call does not tell a thrown value from
    // a returned one.
    return watch([&] {
        QJSValue array = engine_->newArray(static_cast<uint>(args.size()));
        for (qsizetype i = 0; i < args.size(); ++i)
            array.setProperty(static_cast<quint32>(i), args.at(i));
        const QJSValue outcome = callTrampoline().call({function, array});
        if (outcome.isError())
            return Completion{outcome, true};
        return Completion{outcome.property(QStringLiteral("v")), outcome.property(QStringLiteral("thrown")).toBool()};
    });
}

std::optional<double> ScriptHost::evalNumber(const QString& code, QString* error)
{
    const ScriptResult result = run(code);
    if (!result.ok) {
        if (error != nullptr)
            *error = result.error;
        return std::nullopt;
    }
    std::optional<double> number = scriptValueToDouble(result.value);
    if (!number && error != nullptr)
        *error = QStringLiteral("Type mismatch");
    return number;
}

void ScriptHost::keep(ScriptStop stop)
{
    if (stayStopped_ && stop != ScriptStop::None)
        stopped_ = stop;
}

QJSValue& ScriptHost::callTrampoline()
{
    if (!trampoline_.isCallable())
        trampoline_ =
            engine_->evaluate(QStringLiteral("(function (f, a) { try { return { v: f.apply(null, a), thrown: false }; }"
                                             " catch (e) { return { v: e, thrown: true }; } })"));
    return trampoline_;
}

void ScriptHost::reset()
{
    makeEngine();
}

}  // namespace platform
