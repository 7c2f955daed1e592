// Chromosomes with script functions evaluated over blocks of samples against the per-sample
// reference: the same flags and outputs bit for bit, every call of the reference with the same
// arguments, and the same stop, for a table of function bodies.
#include "EngineTest.h"
#include "SyntheticRun.h"

#include "Chromosome.h"
#include "ConstantPool.h"
#include "EngineClock.h"
#include "FastEvaluator.h"
#include "ModelEvaluation.h"
#include "UserFunctions.h"

#include "platform/ScriptHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

class ENGINE_SUITE(ScriptGenesTest) : public EngineTest {};

// Whether every call of `reference` (sorted texts joined by blanks) is among those of `blocks`.
bool CallsIncluded(const QString& reference, const QString& blocks)
{
    const QStringList r = reference.split(u' ', Qt::SkipEmptyParts);
    const QStringList b = blocks.split(u' ', Qt::SkipEmptyParts);
    return std::includes(b.begin(), b.end(), r.begin(), r.end());
}

struct Evaluated {
    std::vector<uint8_t> flags;
    std::vector<double> outputs;
    QString calls;  // every call's arguments, sorted
    platform::ScriptStop stopped = platform::ScriptStop::None;
};

// The installed population evaluated through `evaluate` with a new host of the run's functions,
// each call under `timeoutMs`.
template <typename Evaluate>
Evaluated EvaluateWith(Evaluate evaluate, int timeoutMs = 250)
{
    platform::ScriptHost script;
    EXPECT_TRUE(script.addCode("var calls = [];").ok);
    EXPECT_EQ(LoadDynamicFunctionCode(script), EngineResult::Done);
    script.setTimeout(timeoutMs);
    WorkingArrays& a = state.arrays;
    a.holdOutputs(0, PopulationOutputColumns());
    std::fill(a.pResultadoMultigenes.begin(), a.pResultadoMultigenes.end(), -7.0);
    evaluate(&script);
    Evaluated e;
    e.flags = a.pIsErrorFree;
    // The chromosomes' outputs: the padding of the rows holds nothing.
    for (size_t s = 0; s < static_cast<size_t>(state.settings.nSamples); ++s)
        for (size_t c = 0; c < a.chromosomes; ++c)
            e.outputs.push_back(a.modelOutput(s, c));
    e.stopped = script.stopped();
    script.setStayStopped(false);
    // Sorting tens of thousands of calls must not meet the short limit of the evaluation on a busy machine.
    script.setTimeout(10000);
    e.calls = script.eval("calls.sort().join(' ')").value.toString();
    return e;
}

}  // namespace

TEST_F(ENGINE_SUITE(ScriptGenesTest), BlocksGiveThePerSampleResultsCallsAndStops)
{
    struct Case {
        const char* name;
        const char* body;
        int samples;
        int chromosomes;
    };
    const Case cases[] = {
        {"arithmetic", "{ calls.push(a + ':' + b); return a * 0.5 - b / 3; }", 41, 30},
        {"branches", "{ calls.push(a); if (a > b) return a - b; else if (a < 0) return -a; return b * b; }", 41, 30},
        {"non-finite", "{ calls.push(a); return b > 4 ? Math.log(a) : 1 / (a - b); }", 41, 30},
        {"no number", "{ calls.push(a); return a > 3 ? 'x' : a > 2 ? '2.5' : a < -3 ? true : undefined; }", 41, 30},
        {"error on one sample", "{ calls.push(a); if (Math.abs(a - 2.5) < 0.3) null.x = 1; return a + b; }", 41, 30},
        {"two blocks", "{ calls.push(a); return a > 9.99 && b > 9 ? NaN : a - b; }", 1100, 6},
        // Stopped where a call runs on: the calls made before the stop are no longer the same.
        {"endless loop", "{ calls.push(a); if (a > 9.5) while (true) {} return a; }", 41, 30},
    };
    for (const Case& c : cases) {
        SyntheticRun run;
        run.functions = {NativeItem(0, 2, "+"), NativeItem(2, 2, "*"), DynamicItem(500, 2, "g", "(a, b)", c.body)};
        std::mt19937 rng(11);
        run.samples.assign(static_cast<size_t>(c.samples), std::vector<double>(3));
        for (std::vector<double>& row : run.samples)
            for (double& v : row)
                v = std::uniform_real_distribution<double>(-10.0, 10.0)(rng);
        run.head = 5;
        run.genes = 2;
        run.chromosomes = c.chromosomes;
        ASSERT_NO_FATAL_FAILURE(Install(run));
        testhook::FixSeed(3);
        SeedRandomFromClock();
        CreateRandomPopulation();
        CreateRandomConstants();

        // Only the endless loop is to meet the limit: a busy machine must not stop the others.
        const bool endless = std::string(c.name) == "endless loop";
        const int timeoutMs = endless ? 250 : 10000;
        const Evaluated reference =
            EvaluateWith([](platform::ScriptHost* script) { EvaluatePopulation(script); }, timeoutMs);
        BlockEvaluator evaluator;
        const Evaluated blocks =
            EvaluateWith([&](platform::ScriptHost* script) { evaluator.evaluatePopulation(script); }, timeoutMs);
        EXPECT_EQ(reference.flags, blocks.flags) << c.name;
        EXPECT_EQ(
            std::memcmp(reference.outputs.data(), blocks.outputs.data(), reference.outputs.size() * sizeof(double)), 0)
            << c.name;
        EXPECT_FALSE(reference.calls.isEmpty()) << c.name;
        EXPECT_EQ(reference.stopped, blocks.stopped) << c.name;
        if (endless)
            EXPECT_EQ(blocks.stopped, platform::ScriptStop::Time);
        else
            EXPECT_TRUE(CallsIncluded(reference.calls, blocks.calls)) << c.name;
        FreeArrays();
    }
}

// Ln(g(d0, d1)): g runs on every sample of the block before Ln, and runs on past the time-out on a
// sample after the one where Ln fails. Sample by sample that call is never made, so it stops
// nothing: the chromosome fails as it does there and the host goes on.
TEST_F(ENGINE_SUITE(ScriptGenesTest), AStopPastTheFirstFailureIsNoStop)
{
    SyntheticRun run;
    run.functions = {NativeItem(9, 1, "Ln"),
                     DynamicItem(500, 2, "g", "(a, b)", "{ if (a == 5) while (true) {} return a == 2 ? -1 : a + 1; }")};
    run.samples.clear();
    for (int k = 0; k < 10; ++k)
        run.samples.push_back({static_cast<double>(k), 0.0, 1.0});
    run.head = 3;
    run.genes = 1;
    run.chromosomes = 2;
    ASSERT_NO_FATAL_FAILURE(Install(run));
    testhook::FixSeed(3);
    SeedRandomFromClock();
    CreateRandomPopulation();
    CreateRandomConstants();
    const Long Ln = 1, G = 2, D0 = 3, D1 = 4;
    for (size_t c = 0; c < 2; ++c) {
        Long* genes = state.arrays.chromosome(c);
        for (const Long symbol : {Ln, G, D0, D1, D0, D0, D0})
            *genes++ = symbol;
    }

    const Evaluated reference = EvaluateWith([](platform::ScriptHost* script) { EvaluatePopulation(script); });
    BlockEvaluator evaluator;
    const Evaluated blocks = EvaluateWith([&](platform::ScriptHost* script) { evaluator.evaluatePopulation(script); });
    EXPECT_EQ(reference.flags, std::vector<uint8_t>({0, 0}));
    EXPECT_EQ(blocks.flags, reference.flags);
    EXPECT_EQ(reference.stopped, platform::ScriptStop::None);
    EXPECT_EQ(blocks.stopped, platform::ScriptStop::None);
}
