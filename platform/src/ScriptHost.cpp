#include "platform/ScriptHost.h"

#include <QJSEngine>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

// Interrupts the engine when an armed evaluation outlives its deadline.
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

    void arm(QJSEngine* engine, int timeoutMs)
    {
        {
            std::lock_guard lock(mutex_);
            engine_ = engine;
            deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
            fired_ = false;
        }
        wake_.notify_all();
    }

    // Returns whether the deadline passed; afterwards the engine is no longer watched.
    bool disarm()
    {
        std::lock_guard lock(mutex_);
        engine_ = nullptr;
        return fired_;
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (engine_ == nullptr) {
                wake_.wait(lock);
                continue;
            }
            if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && engine_ != nullptr) {
                engine_->setInterrupted(true);
                fired_ = true;
                engine_ = nullptr;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    QJSEngine* engine_ = nullptr;
    std::chrono::steady_clock::time_point deadline_;
    bool fired_ = false;
    bool quit_ = false;
    std::thread thread_;
};

ScriptHost::ScriptHost(int timeoutMs)
    : engine_(std::make_unique<QJSEngine>()), watchdog_(std::make_unique<ScriptWatchdog>())
{
    setTimeout(timeoutMs);
}

ScriptHost::~ScriptHost() = default;

void ScriptHost::setTimeout(int timeoutMs)
{
    timeoutMs_ = timeoutMs > 0 ? timeoutMs : DefaultTimeoutMs;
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

ScriptResult ScriptHost::watch(const std::function<Completion()>& work)
{
    ScriptResult result;
    watchdog_->arm(engine_.get(), timeoutMs_);
    auto [value, thrown] = work();
    result.timedOut = watchdog_->disarm();
    engine_->setInterrupted(false);

    if (result.timedOut) {
        result.error = QStringLiteral("Script timed out");
    } else if (thrown || value.isError()) {
        result.error = value.toString();
    } else if (engine_->hasError()) {
        result.error = engine_->catchError().toString();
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

QJSValue& ScriptHost::callTrampoline()
{
    if (!trampoline_.isCallable())
        trampoline_ = engine_->evaluate(QStringLiteral(
            "(function (f, a) { try { return { v: f.apply(null, a), thrown: false }; }"
            " catch (e) { return { v: e, thrown: true }; } })"));
    return trampoline_;
}

void ScriptHost::reset()
{
    trampoline_ = QJSValue();
    engine_ = std::make_unique<QJSEngine>();
}

}  // namespace platform
