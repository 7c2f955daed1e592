#include "platform/ScriptHost.h"

#include <QElapsedTimer>
#include <QJSEngine>

#include <gtest/gtest.h>

using platform::ScriptHost;

TEST(ScriptHostTest, AddedCodeDefinesGlobalFunctions)
{
    ScriptHost host;
    ASSERT_TRUE(host.addCode("function MyUdf() { return terminals[0] * 2 + terminals[1]; }").ok);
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
    EXPECT_FALSE(host.eval("throw 5").ok);
    EXPECT_FALSE(host.evalNumber("throw 'text'"));
    QString error;
    EXPECT_FALSE(host.evalNumber("'not a number'", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ScriptHostTest, HostIsNotExposed)
{
    ScriptHost host;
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
    EXPECT_EQ(host.evalNumber("f(41)"), 42.0);
}

TEST(ScriptHostTest, ZeroTimeoutMeansTheDefaultLimit)
{
    EXPECT_EQ(ScriptHost(0).timeout(), ScriptHost::DefaultTimeoutMs);
    EXPECT_EQ(ScriptHost(-5).timeout(), ScriptHost::DefaultTimeoutMs);
    EXPECT_EQ(ScriptHost(250).timeout(), 250);
}

TEST(ScriptHostTest, ResetDropsAddedCode)
{
    ScriptHost host;
    ASSERT_TRUE(host.addCode("var answer = 42;").ok);
    EXPECT_EQ(host.evalNumber("answer"), 42.0);
    host.reset();
    EXPECT_FALSE(host.evalNumber("answer"));
}

TEST(ScriptHostTest, CallRunsAScriptFunctionUnderTheTimeout)
{
    ScriptHost host(200);
    ASSERT_TRUE(host.addCode("function add(a, b) { return a + b; } function spin() { while (true) {} }"
                             "function fail() { throw new Error('boom'); } function five() { throw 5; }").ok);
    const QJSValue global = host.engine().globalObject();

    const auto sum = host.call(global.property("add"), {QJSValue(1.5), QJSValue(2)});
    ASSERT_TRUE(sum.ok);
    EXPECT_EQ(sum.value.toNumber(), 3.5);

    const auto thrown = host.call(global.property("fail"), {});
    EXPECT_FALSE(thrown.ok);
    EXPECT_TRUE(thrown.error.contains("boom"));
    const auto thrownValue = host.call(global.property("five"), {});
    EXPECT_FALSE(thrownValue.ok);
    EXPECT_EQ(thrownValue.error, "5");

    QElapsedTimer timer;
    timer.start();
    const auto spun = host.call(global.property("spin"), {});
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(spun.ok);
    EXPECT_TRUE(spun.timedOut);
    EXPECT_TRUE(host.call(global.property("add"), {QJSValue(1), QJSValue(2)}).ok);

    EXPECT_FALSE(host.call(global.property("missing"), {}).ok);
}
