#include "platform/ScriptSampleLoop.h"

#include <QElapsedTimer>
#include <QJSEngine>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using platform::ScriptHost;
using platform::ScriptSampleLoop;
using platform::ScriptStop;

namespace {

// `f` of the host on inputs[k] for each k, one script call a sample.
std::vector<std::optional<double>> OneCallEach(ScriptHost& host, const std::vector<double>& inputs)
{
    std::vector<std::optional<double>> values;
    for (const double x : inputs)
        values.push_back(host.evalNumber("f(" + platform::doubleToScriptText(x) + ")"));
    return values;
}

}  // namespace

// Bodies of every kind give, sample by sample, the numbers of one call each; a result that is not a
// finite number comes back at its sample, and the loop goes on from the next one.
TEST(ScriptSampleLoopTest, ResultsAreThoseOfOneCallASample)
{
    const char* const functions[] = {
        "function f(x) { return x * 3 - 1; }",
        "function f(x) { if (x > 2) return x / (x - 4); return Math.sqrt(x); }",  // 1/0 at 4, NaN below 0
        "function f(x) { return x > 1 ? '7.5' : x < 0 ? true : undefined; }",     // converted by the host
        "function f(x) { return x === 3 ? 'three' : null; }",                     // no number at all
        "var n = 0; function f(x) { n += x; return n; }",                         // state kept in order
    };
    const std::vector<double> inputs{0.0, 1.5, -2.0, 3.0, 4.0, 5.0, 0.1};
    for (const char* function : functions) {
        ScriptHost perSample;
        ScriptHost blocks;
        ASSERT_TRUE(perSample.addCode(function).ok);
        ASSERT_TRUE(blocks.addCode(function).ok);
        const std::vector<std::optional<double>> expected = OneCallEach(perSample, inputs);

        ScriptSampleLoop loop(blocks, "var f = g[p]; r = f(a[k]);", QJSValue(QStringLiteral("f")));
        loop.setInputs(inputs.data(), inputs.size(), 1);
        std::vector<std::optional<double>> got(inputs.size());
        std::vector<double> results(inputs.size());
        for (size_t from = 0; from < inputs.size();) {
            const ScriptSampleLoop::Stop stop = loop.run(results.data(), from, inputs.size(), 1);
            for (size_t j = from; j < stop.at; ++j)
                got[j] = results[j];
            if (stop.at == inputs.size())
                break;
            ASSERT_FALSE(stop.failed) << function;
            got[stop.at] = platform::scriptValueToDouble(stop.value);
            from = stop.at + 1;
        }
        for (size_t k = 0; k < inputs.size(); ++k) {
            ASSERT_EQ(expected[k].has_value(), got[k].has_value()) << function << " at " << k;
            if (expected[k]) {
                EXPECT_TRUE(*expected[k] == *got[k] || (std::isnan(*expected[k]) && std::isnan(*got[k])))
                    << function << " at " << k;
            }
        }
    }
}

// Results of several parts a sample, with the prologue's values as the body's scratch.
TEST(ScriptSampleLoopTest, PartsOfASampleAndThePrologue)
{
    ScriptHost host;
    const std::vector<double> inputs{1, 2, 3, 4, 5, 6};  // three samples of two
    ScriptSampleLoop loop(host, "t[u] = a[k * 2 + u]; r = t[u] * p + u;", QJSValue(10), "var t = [];");
    loop.setInputs(inputs.data(), 3, 2);
    std::vector<double> results(6);
    EXPECT_EQ(loop.run(results.data(), 0, 6, 2).at, 6U);
    EXPECT_EQ(results, std::vector<double>({10, 21, 30, 41, 50, 61}));
    results.assign(6, 0.0);
    EXPECT_EQ(loop.run(results.data(), 4, 6, 2).at, 6U);  // from a later result, a new call
    EXPECT_EQ(results, std::vector<double>({0, 0, 0, 0, 50, 61}));
}

// An error names its sample, with the number, line and text that one call would give; nothing the
// loop uses is left where scripts can reach it.
TEST(ScriptSampleLoopTest, ErrorsNameTheirSampleAndTheLoopStaysHidden)
{
    ScriptHost host;
    ASSERT_TRUE(
        host.addCode("function f(x) {\n if (x == 2) undefinedName();\n if (x == 3) throw 'three';\n return x; }").ok);
    const std::vector<double> inputs{0, 1, 2, 3};
    ScriptSampleLoop loop(host, "var f = g[p]; r = f(a[k]);", QJSValue(QStringLiteral("f")));
    loop.setInputs(inputs.data(), inputs.size(), 1);
    std::vector<double> results(4, -1.0);
    const platform::ScriptResult single = host.call(host.engine().globalObject().property("f"), {2});
    ScriptSampleLoop::Stop stop = loop.run(results.data(), 0, 4, 1);
    EXPECT_EQ(stop.at, 2U);
    EXPECT_TRUE(stop.failed);
    EXPECT_EQ(results[1], 1.0);
    EXPECT_EQ(stop.result.number, 5009);
    EXPECT_EQ(stop.result.number, single.number);
    EXPECT_EQ(stop.result.line, single.line);
    EXPECT_EQ(stop.result.error, single.error);
    stop = loop.run(results.data(), 3, 4, 1);
    EXPECT_EQ(stop.at, 3U);
    EXPECT_EQ(stop.result.number, 5022);
    EXPECT_EQ(stop.result.description, "three");

    for (const char* name : {"Float64Array", "ArrayBuffer"})
        EXPECT_EQ(host.eval(QString("typeof %1").arg(name)).value.toString(), "undefined") << name;
    host.reset();
    EXPECT_FALSE(loop.madeFor(host));
}

// The limit is one sample's: a block of samples that each take most of it runs to its end, while a
// sample that runs past it alone stops there, and stops a host that stays stopped.
TEST(ScriptSampleLoopTest, TheTimeOutIsEachSamplesOwn)
{
    // Each sample takes 60 % of the limit: the three of a block take well over it, and a sample that
    // a busy machine holds up a while still ends within it.
    constexpr int LimitMs = 1000;
    constexpr int SampleMs = 600;
    ScriptHost host(LimitMs);
    host.setStayStopped(true);
    ASSERT_TRUE(host.addCode(QStringLiteral("function f(x) { if (x < 0) while (true) {}"
                                            " var t = Date.now(); while (Date.now() - t < %1) {} return x; }")
                                 .arg(SampleMs))
                    .ok);
    const std::vector<double> inputs{1, 2, 3, -1, 5};
    ScriptSampleLoop loop(host, "var f = g[p]; r = f(a[k]);", QJSValue(QStringLiteral("f")));
    loop.setInputs(inputs.data(), inputs.size(), 1);
    std::vector<double> results(5);
    QElapsedTimer timer;
    timer.start();
    const ScriptSampleLoop::Stop stop = loop.run(results.data(), 0, 5, 1);
    EXPECT_EQ(stop.at, 3U);
    EXPECT_TRUE(stop.failed);
    EXPECT_EQ(stop.result.stop, ScriptStop::Time);
    EXPECT_EQ(results[2], 3.0);
    EXPECT_EQ(host.stopped(), ScriptStop::Time);
    EXPECT_LT(timer.elapsed(), 3 * SampleMs + 2 * LimitMs + 1000);
    EXPECT_TRUE(loop.run(results.data(), 4, 5, 1).failed);  // stopped for good
}

// A function that keeps a count, on samples of which some take most of the limit and one runs on:
// the loop gives the values and the stop of one call a sample, every sample called once, so the
// count never runs ahead; a stopped host fails the samples after the stop in both.
TEST(ScriptSampleLoopTest, AStateKeepingFunctionAgreesWithOneCallASampleThroughATimeOut)
{
    const char* function = "var n = 0; function f(x) { n += 1; if (x < 0) while (true) {}"
                           " var t = Date.now(); while (Date.now() - t < x) {} return n * 1000 + x; }";
    const std::vector<double> inputs{0, 150, 0, 150, 1, 150, 0, -1, 2, 0};
    struct Outcome {
        std::optional<double> value;
        ScriptStop stop = ScriptStop::None;
        QString error;
        long number = 0;
        bool operator==(const Outcome&) const = default;
    };
    const auto fresh = [&](ScriptHost& host) {
        host.setStayStopped(true);
        ASSERT_TRUE(host.addCode(function).ok);
    };

    ScriptHost perSample(250);
    fresh(perSample);
    std::vector<Outcome> expected;
    for (const double x : inputs) {
        const platform::ScriptResult result = perSample.call(perSample.engine().globalObject().property("f"), {x});
        expected.push_back(result.ok ? Outcome{platform::scriptValueToDouble(result.value), ScriptStop::None, {}, 0}
                                     : Outcome{std::nullopt, result.stop, result.error, result.number});
    }

    ScriptHost blocks(250);
    fresh(blocks);
    ScriptSampleLoop loop(blocks, "var f = g[p]; r = f(a[k]);", QJSValue(QStringLiteral("f")));
    loop.setInputs(inputs.data(), inputs.size(), 1);
    std::vector<Outcome> got(inputs.size());
    std::vector<double> results(inputs.size());
    for (size_t from = 0; from < inputs.size();) {
        const ScriptSampleLoop::Stop stop = loop.run(results.data(), from, inputs.size(), 1);
        for (size_t j = from; j < stop.at; ++j)
            got[j].value = results[j];
        if (stop.at == inputs.size())
            break;
        got[stop.at] = stop.failed ? Outcome{std::nullopt, stop.result.stop, stop.result.error, stop.result.number}
                                   : Outcome{platform::scriptValueToDouble(stop.value), ScriptStop::None, {}, 0};
        from = stop.at + 1;
    }

    ASSERT_EQ(expected[5].value, 6150.0);
    EXPECT_EQ(expected[7].stop, ScriptStop::Time);
    EXPECT_EQ(expected[7].error, "Script timed out");
    for (size_t k = 0; k < inputs.size(); ++k) {
        EXPECT_TRUE(got[k] == expected[k])
            << "sample " << k << ": " << got[k].value.value_or(-1) << " " << got[k].error.toStdString() << " against "
            << expected[k].value.value_or(-1) << " " << expected[k].error.toStdString();
    }
    blocks.setStayStopped(false);
    perSample.setStayStopped(false);
    EXPECT_EQ(blocks.eval("n").value.toInt(), perSample.eval("n").value.toInt());
}
