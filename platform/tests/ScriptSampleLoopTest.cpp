#include "platform/ScriptSampleLoop.h"

#include <QElapsedTimer>
#include <QJSEngine>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
        "function f(x) { return x > 1 ? '7.5' : x < 0 ? true : undefined; }",      // converted by the host
        "function f(x) { return x === 3 ? 'three' : null; }",                        // no number at all
        "var n = 0; function f(x) { n += x; return n; }",                            // state kept in order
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

// Results of several parts a sample, with the body's own values kept from one sample to the next.
TEST(ScriptSampleLoopTest, PartsOfASampleAndThePrologue)
{
    ScriptHost host;
    const std::vector<double> inputs{1, 2, 3, 4, 5, 6};  // three samples of two
    ScriptSampleLoop loop(host, "r = a[k * 2 + u] * p + (seen++);", QJSValue(10), "var seen = 0;");
    loop.setInputs(inputs.data(), 3, 2);
    std::vector<double> results(6);
    EXPECT_EQ(loop.run(results.data(), 0, 6, 2).at, 6U);
    EXPECT_EQ(results, std::vector<double>({10, 21, 32, 43, 54, 65}));
    EXPECT_EQ(loop.run(results.data(), 4, 6, 2).at, 6U);  // from a later result, a new call
    EXPECT_EQ(results[4], 50.0);
}

// An error names its sample, with the number, line and text that one call would give; nothing the
// loop uses is left where scripts can reach it.
TEST(ScriptSampleLoopTest, ErrorsNameTheirSampleAndTheLoopStaysHidden)
{
    ScriptHost host;
    ASSERT_TRUE(host.addCode("function f(x) {\n if (x == 2) undefinedName();\n if (x == 3) throw 'three';\n return x; }").ok);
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
    ScriptHost host(300);
    host.setStayStopped(true);
    ASSERT_TRUE(host.addCode("function f(x) { if (x < 0) while (true) {}"
                             " var t = Date.now(); while (Date.now() - t < 200) {} return x; }")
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
    EXPECT_LT(timer.elapsed(), 3 * 200 + 2 * 300 + 1000);
    EXPECT_TRUE(loop.run(results.data(), 4, 5, 1).failed);  // stopped for good
}
