/*
 * Runs scripts through a host that reports syntax errors, thrown values and forced stops as fields
 * of a result instead of throwing them. Code added to a host and code evaluated in it share one
 * global scope until a reset, so later calls can use what earlier ones defined. The tests drive
 * scripts into the limits on time, stack, memory and bulk operations, then check both the reported
 * cause and whether the host still works. Upper bounds on elapsed time tell an early refusal or
 * stop from a script that ran on.
 */
#include "platform/ScriptHost.h"

#include <QElapsedTimer>
#include <QJSEngine>

#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <thread>

using platform::ScriptHost;

TEST(ScriptHostTest, AddedCodeDefinesGlobalFunctions)
{
    ScriptHost host;
    ASSERT_TRUE(host.addCode("function MyUdf() { return terminals[0] * 2 + terminals[1]; }").ok);
    // The function looks up terminals only when it runs, so the array can be made after the code
    // was added: 1.5 * 2 + 3 gives 6.
    EXPECT_EQ(host.evalNumber("terminals = new Array();terminals[0]=1.5;terminals[1]=3.;MyUdf();"), 6.0);
}

TEST(ScriptHostTest, ErrorsAreReportedNotThrown)
{
    ScriptHost host;
    const auto syntax = host.addCode("function broken( {");
    EXPECT_FALSE(syntax.ok);
    EXPECT_FALSE(syntax.error.isEmpty());
    const auto thrown = host.eval("throw new Error('boom')");
    EXPECT_FALSE(thrown.ok);
    EXPECT_TRUE(thrown.error.contains("boom"));
    // A script may throw any value, not only an Error; a bare 5 must count as a failure, not as
    // the result 5.
    EXPECT_FALSE(host.eval("throw 5").ok);
    EXPECT_FALSE(host.evalNumber("throw 'text'"));
    QString error;
    // This script runs to its end; it is the conversion of its string that yields no number, and
    // that too must fill in the error.
    EXPECT_FALSE(host.evalNumber("'not a number'", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ScriptHostTest, HostIsNotExposed)
{
    ScriptHost host;
    // typeof of an undeclared name gives "undefined" instead of throwing, so a hidden name shows
    // as a value here and not as a failed evaluation.
    for (const char* name : {"Qt", "console", "print", "gc", "qsTr"})
        EXPECT_EQ(host.eval(QString("typeof %1").arg(name)).value.toString(), "undefined") << name;
}

TEST(ScriptHostTest, EndlessLoopIsInterruptedAndHostStaysUsable)
{
    ScriptHost host(200);
    ASSERT_TRUE(host.addCode("function f(x) { return x + 1; }").ok);
    QElapsedTimer timer;
    timer.start();
    const auto result = host.eval("while (true) {}");
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.timedOut);
    // The function added before the interruption is still there, so the stop ended the script
    // without replacing the engine's globals.
    EXPECT_EQ(host.evalNumber("f(41)"), 42.0);
}

TEST(ScriptHostTest, ZeroTimeoutMeansTheDefaultLimitAndNoneIsAboveTheLargest)
{
    // Each pair is the time-out asked for and the one used. Zero and negative values take the
    // default, values up to 60000 stay as they are, and larger ones are cut: 60001 gives 60000.
    const std::pair<int, int> cases[] = {{0, ScriptHost::DefaultTimeoutMs},
                                         {-5, ScriptHost::DefaultTimeoutMs},
                                         {250, 250},
                                         {60000, 60000},
                                         {60001, 60000},
                                         {2147483647, 60000}};
    for (const auto& [asked, used] : cases)
        EXPECT_EQ(ScriptHost(asked).timeout(), used) << asked;
}

TEST(ScriptHostTest, BulkOperationsBeyondTheirBoundsFailAtOnce)
{
    // The time-out is ten times the one second allowed below, so a refusal cannot be mistaken for
    // a script that was timed out.
    ScriptHost host(10000);
    const char* const refused[] = {
        "'ab'.repeat(1 << 30).length",
        "'x'.padStart(1 << 30).length",
        "'x'.padEnd(1 << 30, 'y').length",
        "Array(1 << 25).fill(0).length",
        "new Array(1 << 30).join('x').length",
        "Array.prototype.sort.call({length: 4294967295})",
        "Array.from({length: 1 << 30}).length",
        "new Float64Array(1 << 28).length",
        "new ArrayBuffer(2147483647).byteLength",
    };
    for (const char* code : refused) {
        QElapsedTimer timer;
        timer.start();
        const auto result = host.eval(code);
        EXPECT_FALSE(result.ok) << code;
        // The refusal is an ordinary script error: no stop is recorded, neither for time nor for
        // memory.
        EXPECT_EQ(result.stop, platform::ScriptStop::None) << code;
        EXPECT_LT(timer.elapsed(), 1000) << code;
    }
    // Within the bounds everything works as before.
    EXPECT_EQ(host.evalNumber("'ab'.repeat(3).length + [3, 1, 2].sort().join('').length + Array(4).fill(1).length"),
              13.0);
}

TEST(ScriptHostTest, StackAndMemoryExhaustionStopTheScript)
{
    // A long time-out lets the stack and memory limits be reached first, so that the stop reported
    // is theirs.
    ScriptHost host(20000);
    // The addition after the inner call keeps every frame in use, so the depth grows until the
    // stack limit ends it.
    const auto recursion = host.eval("function deeper(n) { return deeper(n + 1) + 1; } deeper(0)");
    EXPECT_FALSE(recursion.ok);
    EXPECT_EQ(recursion.stop, platform::ScriptStop::Stack);

    // Strings of 16 MB each, kept: the memory check stops the script long before the time-out.
    const auto growth = host.eval("var kept = []; for (;;) kept.push('y'.repeat((1 << 23) + kept.length));");
    EXPECT_FALSE(growth.ok);
    EXPECT_EQ(growth.stop, platform::ScriptStop::Memory);
    // Drops the array that holds the strings, so that their memory can be reclaimed before the
    // next evaluation.
    host.eval("kept = null;");
    EXPECT_EQ(host.evalNumber("1 + 1"), 2.0);  // a host that does not stay stopped goes on
}

TEST(ScriptHostTest, AHostThatStaysStoppedFailsEveryLaterCallAtOnce)
{
    // A time-out that a busy machine does not reach in two calls that fail at once.
    ScriptHost host(1000);
    // Without this setting a host accepts new work after a stop, as the tests above show; with it
    // the first stop holds for later calls.
    host.setStayStopped(true);
    ASSERT_TRUE(host.addCode("function spin() { while (true) {} } function one() { return 1; }").ok);
    EXPECT_EQ(host.stopped(), platform::ScriptStop::None);
    EXPECT_TRUE(host.eval("spin()").timedOut);
    EXPECT_EQ(host.stopped(), platform::ScriptStop::Time);

    QElapsedTimer timer;
    timer.start();
    // The function would return at once if it ran, so the time-out reported here is the one left
    // by spin().
    const auto later = host.call(host.engine().globalObject().property("one"), {});
    EXPECT_FALSE(later.ok);
    EXPECT_TRUE(later.timedOut);
    EXPECT_FALSE(host.evalNumber("one()"));
    EXPECT_LT(timer.elapsed(), 1000);  // less than one more time-out
}

TEST(ScriptHostTest, ResetDropsAddedCode)
{
    ScriptHost host;
    ASSERT_TRUE(host.addCode("var answer = 42;").ok);
    EXPECT_EQ(host.evalNumber("answer"), 42.0);
    // The variable is undeclared after this, so reading it fails and evalNumber gives no value.
    host.reset();
    EXPECT_FALSE(host.evalNumber("answer"));
}

// A host whose work can fail in C++, as the sample loop's can when its buffers cannot be had.
class FailingWorkHost : public ScriptHost {
public:
    using ScriptHost::ScriptHost;
    void runFailingWork()
    {
        // The exception leaves the work before any Completion exists, so watch has to end its time
        // watch while the exception passes through, not only on a normal return.
        watch([]() -> Completion { throw std::bad_alloc(); });
    }
};

TEST(ScriptHostTest, WorkThatThrowsLeavesTheEngineUnwatched)
{
    // Kept short so that the sleep below, three times as long at 150 ms, surely outlasts it.
    constexpr int TimeoutMs = 50;
    for (const bool resetAfter : {false, true}) {
        FailingWorkHost host(TimeoutMs);
        EXPECT_THROW(host.runFailingWork(), std::bad_alloc);
        if (resetAfter)
            host.reset();  // frees the engine that the work ran on
        // Past the time-out a watchdog still armed would stop the engine (or touch a freed one).
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * TimeoutMs));
        const auto later = host.eval("6 * 7");
        EXPECT_TRUE(later.ok) << resetAfter << ' ' << later.error.toStdString();
        EXPECT_EQ(later.value.toInt(), 42) << resetAfter;
    }
}

TEST(ScriptHostTest, CallRunsAScriptFunctionUnderTheTimeout)
{
    ScriptHost host(200);
    ASSERT_TRUE(host.addCode("function add(a, b) { return a + b; } function spin() { while (true) {} }"
                             "function fail() { throw new Error('boom'); } function five() { throw 5; }")
                    .ok);
    const QJSValue global = host.engine().globalObject();

    const auto sum = host.call(global.property("add"), {QJSValue(1.5), QJSValue(2)});
    ASSERT_TRUE(sum.ok);
    EXPECT_EQ(sum.value.toNumber(), 3.5);

    const auto thrown = host.call(global.property("fail"), {});
    EXPECT_FALSE(thrown.ok);
    EXPECT_TRUE(thrown.error.contains("boom"));
    const auto thrownValue = host.call(global.property("five"), {});
    EXPECT_FALSE(thrownValue.ok);
    // For a thrown value that is no Error, the error text is the value itself as a string.
    EXPECT_EQ(thrownValue.error, "5");

    QElapsedTimer timer;
    timer.start();
    const auto spun = host.call(global.property("spin"), {});
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(spun.ok);
    EXPECT_TRUE(spun.timedOut);
    // The host was not told to stay stopped, so a time-out ends only the call that caused it.
    EXPECT_TRUE(host.call(global.property("add"), {QJSValue(1), QJSValue(2)}).ok);

    // Reading a property that does not exist gives undefined, and calling that is reported as a
    // failure.
    EXPECT_FALSE(host.call(global.property("missing"), {}).ok);
}

TEST(ScriptHostTest, FailuresCarryTheScriptErrorNumberLineAndDescription)
{
    struct Case {
        const char* code;
        long number;
        int line;
        const char* description;
    };
    const Case cases[] = {
        {"var a = 1;\nvar b = (;", 1002, 2, ""},
        {"\n\nundefinedName + 1", 5009, 3, "undefinedName is not defined"},
        {"null.x", 5007, 1, ""},
        {"new Array(-1)", 5029, 1, ""},
        {"throw new Error('boom')", 5022, 1, "boom"},
        {"throw 'text'", 5022, 0, "text"},
        {"throw 5", 5022, 0, "5"},
    };
    for (const Case& c : cases) {
        ScriptHost host;
        const auto result = host.eval(c.code);
        EXPECT_FALSE(result.ok) << c.code;
        EXPECT_EQ(result.number, c.number) << c.code;
        EXPECT_EQ(result.line, c.line) << c.code;
        // An empty expected description leaves the wording open; the check after it still demands
        // some text.
        if (*c.description != '\0') {
            EXPECT_EQ(result.description, c.description) << c.code;
        }
        EXPECT_FALSE(result.description.isEmpty()) << c.code;
        EXPECT_GE(result.number, 520) << c.code;
    }
    // The script editor's own failures (513 to 517) stay below every script error number.
    ScriptHost host;
    // A default QJSValue is undefined, so there is nothing to call; it shares number 5007 with the
    // null.x case above.
    const auto missing = host.call(QJSValue(), {});
    EXPECT_EQ(missing.number, 5007);
    EXPECT_EQ(missing.description, "Object expected");
}

TEST(ScriptHostTest, AStoppedScriptReportsItsStopAsAnError)
{
    ScriptHost host(100);
    host.setStayStopped(true);
    const auto timedOut = host.eval("while (true) {}");
    EXPECT_EQ(timedOut.number, 5030);
    // A stop is not tied to a place in the script, so the line is 0.
    EXPECT_EQ(timedOut.line, 0);
    EXPECT_EQ(timedOut.description, "Script timed out");
    EXPECT_EQ(timedOut.error, "Script timed out");
    // A script that could not time out by itself still gets the number and text of the first stop,
    // because the host stays stopped.
    const auto later = host.eval("1");
    EXPECT_EQ(later.number, 5030);
    EXPECT_EQ(later.description, "Script timed out");

    // A new host is needed, since the first one would answer with its time-out.
    ScriptHost deep;
    const auto stack = deep.eval("function f() { return f() + 1; } f();");
    EXPECT_EQ(stack.stop, platform::ScriptStop::Stack);
    // Stack exhaustion has the same number as a time-out; the stop field is what tells the two
    // apart.
    EXPECT_EQ(stack.number, 5030);
    EXPECT_EQ(stack.description, stack.error);
}
