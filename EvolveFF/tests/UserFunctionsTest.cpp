/*
 * Checks the script code a run carries: user functions, evaluated once per sample into a table in
 * the engine state, and dynamic functions, loaded into a script host for the caller. The samples
 * come either from a run file, which has to be loaded before the values are prepared, or from the
 * matrix of a synthetic run. Further tests cover the time-out, the results for failing scripts and
 * the text form of the best chromosome.
 */
#include "EngineTest.h"
#include "SyntheticRun.h"

#include "Chromosome.h"
#include "UserFunctions.h"

#include <QElapsedTimer>

#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

class ENGINE_SUITE(UserFunctionsTest) : public EngineTest {
protected:
    // The table holds one row of UserFunctionStride values per sample, so function u of a sample
    // lies at sample × stride + u.
    double value(Long sample, Long u) const
    {
        return state.pValuesUDFs[static_cast<size_t>(sample * UserFunctionStride + u)];
    }

    // Replaces the source of user function u, keeping its name.
    void setBody(Long u, const std::string& body)
    {
        // User functions follow the nFunctions ordinary functions in the symbol table. The change
        // reaches only the loaded state, not the run file, and takes effect at the next
        // evaluation.
        SymbolRecord& entry = state.symbols.symbolTable[static_cast<size_t>(state.symbols.nFunctions + u)];
        entry.Script = "function " + entry.Symbol + "()" + body;
    }
};

TEST_F(ENGINE_SUITE(UserFunctionsTest), ValuesOfEverySampleOfTheRunFile)
{
    RunFileFixture run;  // training samples d0 = i + 1, d1 = i / 2
    run.set("UDF#UseUDFs", "1", 11)
        .setFunctions(run.dynamicItems(), {UserFunction(10, "Twice", "{ return terminals[0] * 2 + terminals[1]; }"),
                                           UserFunction(11, "Count", "{ return terminals.length; }")});
    const QByteArray path = write(run);
    ASSERT_EQ(LoadRunFile({path.constData(), path.constData(), 1}), EngineResult::Done);
    ASSERT_EQ(state.symbols.nUDFs, 2);
    ASSERT_EQ(PrepareUserFunctionValues(path.constData(), 1), EngineResult::Done);
    for (Long s = 0; s < 10; ++s) {
        // For s = 3, d0 is 4 and d1 is 1.5, so the value is 2 × 4 + 1.5 = 9.5.
        EXPECT_EQ(value(s, 0), 2.0 * (s + 1) + 0.5 * s) << s;
        EXPECT_EQ(value(s, 1), 2.0) << s;  // one element per input column
    }

    struct Case {
        const char* name;
        std::string body;
        Long result;
        double value0;  // the value on sample 0 when the result is 0
    };
    // Code that parses but throws or yields no number gives UserFunctionFailed; code that does not
    // parse gives UserFunctionsNotPrepared. A missing return counts as 0 and true as -1.
    const std::vector<Case> cases{
        {"nothing returned", "{ }", EngineResult::Done, 0.0},
        {"a number in a text", "{ return '12.5'; }", EngineResult::Done, 12.5},
        {"true", "{ return true; }", EngineResult::Done, -1.0},
        {"text that is no number", "{ return 'abc'; }", EngineResult::UserFunctionFailed, 0},
        {"null", "{ return null; }", EngineResult::UserFunctionFailed, 0},
        {"an exception", "{ throw new Error('boom'); }", EngineResult::UserFunctionFailed, 0},
        {"a syntax error", "{ return (; }", EngineResult::UserFunctionsNotPrepared, 0},
    };
    for (const Case& c : cases) {
        // Only function 1 changes while function 0 stays valid, so the result is decided by the
        // new body. The run is not loaded again between cases.
        setBody(1, c.body);
        EXPECT_EQ(EvaluateUserFunctions(path.constData(), 1), c.result) << c.name;
        if (c.result == EngineResult::Done) {
            EXPECT_EQ(value(0, 1), c.value0) << c.name;
        }
    }
}

TEST_F(ENGINE_SUITE(UserFunctionsTest), AnEndlessLoopIsStoppedByTheTimeOutAndStopsTheRun)
{
    RunFileFixture run;
    run.set("UDF#UseUDFs", "1", 11)
        .set("set_ff#CFFTimeout", 1000)
        .setFunctions(run.dynamicItems(), {UserFunction(10, "Loop", "{ while (true) {} }")});
    const QByteArray path = write(run);
    ASSERT_EQ(LoadRunFile({path.constData(), path.constData(), 1}), EngineResult::Done);
    // Makes sure the short time-out came through the run file, since the bound on the elapsed time
    // below depends on it.
    ASSERT_EQ(state.settings.CFFTimeout, 1000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(PrepareUserFunctionValues(path.constData(), 1), EngineResult::ScriptStopped);
    // Two attempts of 1000 ms each would reach this bound.
    EXPECT_LT(timer.elapsed(), 2 * 1000);  // one time-out: no second attempt
    EXPECT_TRUE(ScriptStopped());
}

TEST_F(ENGINE_SUITE(UserFunctionsTest), ATimeOutAboveAMinuteCountsAsAMinute)
{
    // The stored values are written as doubles so that the three pairs have one type, which the
    // braced list needs. 60000 is the limit itself, and 0 selects the default of 3000 ms.
    for (const auto& [stored, used] :
         {std::pair{2147483647.0, 60000}, std::pair{60000.0, 60000}, std::pair{0.0, 3000}}) {
        ASSERT_EQ(load(RunFileFixture().set("set_ff#CFFTimeout", stored)), EngineResult::Done);
        platform::ScriptHost script;
        ASSERT_EQ(LoadDynamicFunctionCode(script), EngineResult::Done);
        EXPECT_EQ(script.timeout(), used) << stored;
    }
}

TEST_F(ENGINE_SUITE(UserFunctionsTest), TooFewSamplesKeepTheValuesBeforeThem)
{
    RunFileFixture run;
    run.set("UDF#UseUDFs", "1", 11)
        .setFunctions(run.dynamicItems(), {UserFunction(10, "First", "{ return terminals[0]; }")});
    const QByteArray path = write(run);
    // Loaded from the complete file, so the engine expects ten samples when the shortened one
    // delivers four.
    ASSERT_EQ(LoadRunFile({path.constData(), path.constData(), 1}), EngineResult::Done);
    // The same run whose stored query delivers four of its ten samples.
    run.setQuery(1, "SELECT d0, d1, y FROM TrainingSet000000 WHERE \"row\" <= 4 ORDER BY \"row\"");
    const QByteArray shortened = write(run);
    EXPECT_EQ(PrepareUserFunctionValues(shortened.constData(), 1), EngineResult::UserFunctionsNotPrepared);
    // The error does not undo finished work: samples 0 to 3 keep d0 = 1 to 4, and sample 4 still
    // holds 0.
    for (Long s = 0; s < 4; ++s)
        EXPECT_EQ(value(s, 0), s + 1.0);
    EXPECT_EQ(value(4, 0), 0.0);
    EXPECT_EQ(EvaluateUserFunctions(dir.filePath("missing.dov").toUtf8().constData(), 1),
              EngineResult::UserFunctionsNotPrepared);
}

TEST_F(ENGINE_SUITE(UserFunctionsTest), ValuesFromTheSampleMatrixSeeSixteenDigits)
{
    SyntheticRun run;
    run.samples = {{0.1 + 0.2, 2.0, 0.0}, {1.0 / 3.0, 1e21, 0.0}};
    run.userFunctions = {UserItem(10, "First", "{ return terminals[0]; }"),
                         UserItem(11, "Shape", "{ return terminals.length * 1000 + String(terminals[1]).length; }")};
    // A fatal assertion inside Install returns only from Install; this wrapper stops the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(Install(run));
    ASSERT_EQ(EvaluateUserFunctionsFromMatrix(), EngineResult::Done);
    EXPECT_EQ(value(0, 0), 0.3);  // 0.30000000000000004 goes into the text as 0.3
    // Sixteen digits are enough to read 1/3 back as the same double, unlike the sum above, which
    // needs seventeen.
    EXPECT_EQ(value(1, 0), 1.0 / 3.0);
    EXPECT_EQ(value(0, 1), 2001.0);  // two inputs; the target is left out
    // JavaScript writes numbers from 1e21 on with an exponent, so the text has 5 characters: 2 ×
    // 1000 + 5. In sample 0 the text is "2", which gives 2001.
    EXPECT_EQ(value(1, 1), 2005.0);  // "1e+21"
}

TEST_F(ENGINE_SUITE(UserFunctionsTest), WithoutUserFunctionsNothingIsEvaluated)
{
    SyntheticRun run;
    ASSERT_NO_FATAL_FAILURE(Install(run));
    // No sample reader is opened: the path is never read.
    EXPECT_EQ(PrepareUserFunctionValues("no such run file", 1), EngineResult::Done);
    EXPECT_EQ(EvaluateUserFunctionsFromMatrix(), EngineResult::Done);
}

TEST_F(ENGINE_SUITE(UserFunctionsTest), DynamicFunctionCodeIsLoadedIntoTheCallersScript)
{
    SyntheticRun run;
    run.functions = {NativeItem(0, 2, "+"), DynamicItem(71, 2, "Avg", "(a, b)", "{ return (a + b) / 2; }"),
                     DynamicItem(72, 1, "Neg", "(a)", "{ return -a; }")};
    ASSERT_NO_FATAL_FAILURE(Install(run));
    // Loading replaces a time-out of 0 with 3000, both in the settings and in the host, whose own
    // 50 is overwritten.
    state.settings.CFFTimeout = 0;
    EXPECT_TRUE(HasDynamicFunctionCode());
    ASSERT_NE(FindFunctionRecord(72), nullptr);
    EXPECT_EQ(FindFunctionRecord(72)->Symbol, "Neg");
    EXPECT_EQ(FindFunctionRecord(5), nullptr);

    platform::ScriptHost script(50);
    ASSERT_EQ(LoadDynamicFunctionCode(script), EngineResult::Done);
    EXPECT_EQ(state.settings.CFFTimeout, 3000);
    EXPECT_EQ(script.timeout(), 3000);
    EXPECT_EQ(script.evalNumber("Avg (2., 0.5);"), 1.25);

    // Entry 2 is Neg, the third function. The missing closing brace is a syntax error, so the load
    // itself fails before anything is called.
    state.symbols.symbolTable[2].Script = "function Neg(a) { return -a; ";
    platform::ScriptHost broken;
    EXPECT_EQ(LoadDynamicFunctionCode(broken), EngineResult::ScriptCodeNotLoaded);

    run.functions = {NativeItem(0, 2, "+")};
    ASSERT_NO_FATAL_FAILURE(Install(run));
    EXPECT_FALSE(HasDynamicFunctionCode());
}

TEST_F(ENGINE_SUITE(UserFunctionsTest), BestChromosomeAsText)
{
    SyntheticRun run;  // + and *, one user function, terminals d0 and d1
    run.head = 1;
    run.userFunctions = {UserItem(10, "u", "{ return 1; }")};
    ASSERT_NO_FATAL_FAILURE(Install(run));
    // Row 1 is chosen so that reading the first row by default would give a different text.
    state.run.bestIndex = 1;
    Long* row = state.arrays.chromosome(1);
    // Codes in a row count from 1: + is 1, * is 2, the user function 3, d0 4 and d1 5.
    row[0] = 2;  // *
    row[1] = 3;  // the user function
    row[2] = 5;  // d1
    // A user function is written as UDF and a terminal as d, each followed by its index as a raw
    // byte. The zero byte is appended as a character because a string literal would end there.
    std::string expected = std::string("*UDF") + '\0' + 'd' + '\1';
    if constexpr (WithConstants) {
        for (Long i = 3; i < state.dims.chromosomeLength; ++i)
            row[i] = 7;  // constant 0, counted on from the terminals
        // Terminal indexes count from code 4, so code 7 becomes byte 3. The expected text has room
        // for two such constants after the three symbols.
        expected += std::string("d\3d\3");
    }
    EXPECT_EQ(BestChromosomeText(), expected);
}

}  // namespace
