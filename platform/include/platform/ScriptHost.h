#pragma once

#include <QJSValue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QJSEngine;

namespace platform {

class ScriptWatchdog;

// Why a script was stopped: it ran past the time-out, exhausted the script engine's stack, or
// made the process grow by more than a script may.
enum class ScriptStop { None, Time, Stack, Memory };

// The outcome of AddCode or Eval: a value, or the failure text (syntax error, exception, stop).
// A failure also carries the script error's number (all 520 or above: SyntaxError 1002,
// ReferenceError 5009, TypeError 5007, RangeError 5029, any other thrown value 5022, a stop 5030),
// the line of the evaluated text it arose on (0 when unknown) and its description.
struct ScriptResult {
    bool ok = false;
    bool timedOut = false;  // stop == ScriptStop::Time
    ScriptStop stop = ScriptStop::None;
    QJSValue value;
    QString error;
    long number = 0;
    int line = 0;
    QString description;
};

// One script engine (JScript-like: ECMAScript) with nothing of the host exposed to scripts.
// Every AddCode and Eval runs under the time-out and the memory check; a script still running at
// the limit is interrupted and the host stays usable. Scripts come from other people's files, so
// the engine's bulk operations are bounded: strings of at most MaxStringLength characters from
// repeat and padding, array operations on at most MaxArrayLength elements, no typed arrays.
class ScriptHost {
public:
    static constexpr int DefaultTimeoutMs = 3000;
    static constexpr int MaxTimeoutMs = 60000;
    static constexpr long long MaxMemoryGrowthBytes = 256LL * 1024 * 1024;
    static constexpr int MaxStringLength = 1 << 24;
    static constexpr int MaxArrayLength = 1 << 22;

    // A time-out of 0 or below means DefaultTimeoutMs, never "no limit"; above MaxTimeoutMs it is
    // MaxTimeoutMs.
    explicit ScriptHost(int timeoutMs = 0);
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    void setTimeout(int timeoutMs);
    int timeout() const { return timeoutMs_; }

    // With `on`, the first script stopped for time, stack or memory stops the host: every later
    // AddCode, Eval and call fails at once with the same stop, so that a caller with many calls to
    // make learns of it without waiting for each.
    void setStayStopped(bool on) { stayStopped_ = on; }
    // The first stop of a host that stays stopped; None otherwise.
    ScriptStop stopped() const { return stopped_; }

    // Adds program text to the global code.
    ScriptResult addCode(const QString& code);
    // Evaluates an expression or statement list and returns its value.
    ScriptResult eval(const QString& code);
    // Calls a script function (this: the global object) with `args`.
    ScriptResult call(const QJSValue& function, const QJSValueList& args);
    // Evaluates and converts the result with scriptValueToDouble; nullopt on any failure.
    std::optional<double> evalNumber(const QString& code, QString* error = nullptr);
    // Drops every global defined by added code.
    void reset();

    QJSEngine& engine() { return *engine_; }
    // Tells the engines of a process apart: a new number for every engine that a host makes.
    unsigned long long generation() const { return generation_; }

protected:
    // The outcome of one piece of work: its value, and whether that value was thrown.
    struct Completion {
        QJSValue value;
        bool thrown = false;
    };
    // Runs `work` under the time-out and turns its value into a result. A stop is kept
    // (setStayStopped) unless `keepStop` is false: the caller may try again. An exception from
    // `work` passes through, with the engine no longer watched. With `progress`, `work` computes
    // results one after the other and writes the number of the current one there (as a double
    // that stays in place while it runs): the time-out and the memory limit are each result's,
    // counted from the watchdog's first look at it (every few milliseconds), so a result may run
    // that much longer than a call of its own, but never shorter.
    ScriptResult watch(const std::function<Completion()>& work, bool keepStop = true, const double* progress = nullptr);

private:
    friend class ScriptSampleLoop;

    ScriptResult run(const QString& code);
    void keep(ScriptStop stop);
    QJSValue& callTrampoline();
    void makeEngine();

    int timeoutMs_;
    std::unique_ptr<QJSEngine> engine_;
    std::unique_ptr<ScriptWatchdog> watchdog_;
    QJSValue trampoline_;
    QJSValue doubleArrays_;  // the engine's Float64Array, hidden from scripts
    unsigned long long generation_ = 0;
    bool stayStopped_ = false;
    ScriptStop stopped_ = ScriptStop::None;
};

// Text of a double for script code: 16 significant digits, "." as decimal point, fixed notation for
// decimal exponents -1..15, otherwise a signed three-digit exponent; trailing fraction zeros are
// dropped but the point stays: 3.0 -> "3.", 1.5e-5 -> "1.5e-005", 1e20 -> "1.e+020".
QString doubleToScriptText(double value);
QString longToScriptText(long long value);
// The number that the script engine reads from doubleToScriptText(value): value rounded to 16
// significant digits.
double scriptTextValue(double value);
// Text of a double for the scripts of the settings panel and the script editor: at most 15
// significant digits, "." as decimal point whatever the user's locale, an exponent ("1e+20") only
// for very large and very small magnitudes: 0.5 -> "0.5", 3.0 -> "3".
QString doubleToScriptLiteral(double value);

// The one conversion of a script result to a double: a number as is; undefined -> 0;
// true -> -1, false -> 0; a string that reads as a number -> that number; anything else (null,
// objects, other strings) nullopt.
std::optional<double> scriptValueToDouble(const QJSValue& value);

}  // namespace platform
