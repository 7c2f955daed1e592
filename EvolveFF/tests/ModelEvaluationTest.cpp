/*
 * Checks how a chromosome's symbols become numbers, from one gene on one sample, through the
 * linking of genes, to a whole population. The tests share the global engine state: the fixture
 * installs a small synthetic run into it, writes symbol numbers straight into the chromosome
 * arrays, and reads back gene values, model outputs and error flags. A gene has to be written and
 * then expressed before it is evaluated, since evaluation follows the expressed form. Expected
 * values are compared exactly, so they are written with the same order of operations as the tree.
 */
#include "EngineTest.h"
#include "SyntheticRun.h"

#include "GeneExpression.h"
#include "ModelEvaluation.h"
#include "UserFunctions.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// Written into a value slot before evaluation; none of the cases yields this number, so finding it
// afterwards shows that nothing was stored.
constexpr double Unwritten = 12345.0;
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Internal numbers of the run below.
enum : Long { Times = 1, Neg, Divide, Sqrt, Ln, Exp, Udf, D0, D1, Placeholder, C0, C1 };

// Holds the run that the tests share and the helpers that write genes into it. The helpers contain
// ASSERT macros, which leave only the helper itself, so tests wrap install in
// ASSERT_NO_FATAL_FAILURE to stop as well.
class ENGINE_SUITE(ModelEvaluationTest) : public EngineTest {
protected:
    // Six functions, one user function, two terminals (constants build: the placeholder and two
    // constants); head 3, tail 4; samples (d0, d1) = (5, 3) and (800, 0).
    void install(Long genes = 1, Long chromosomes = 2, std::vector<SyntheticItem> extra = {})
    {
        SyntheticRun run;
        run.functions = {NativeItem(2, 2, "*"),    NativeItem(17, 1, "Neg"), NativeItem(3, 2, "/"),
                         NativeItem(6, 1, "Sqrt"), NativeItem(9, 1, "Ln"),   NativeItem(7, 1, "Exp")};
        // Extra functions go behind the six built-in ones and so push the user function and the
        // terminals up: with two extras the user function is 9 instead of 7, and the enum above
        // fits only up to Exp.
        run.functions.insert(run.functions.end(), extra.begin(), extra.end());
        run.userFunctions = {UserItem(100, "u", "{ return 1; }")};
        run.samples = {{5, 3, 0}, {800, 0, 0}};
        run.genes = genes;
        run.chromosomes = chromosomes;
        ASSERT_NO_FATAL_FAILURE(Install(run));
        // Ties the enum to the installed run: six functions, one user function and two terminals
        // make D1 number 9. With extra functions the enum no longer applies, so the check is left
        // out.
        if (extra.empty()) {
            ASSERT_EQ(state.symbols.nFunctions + 1 + 2, D1);
        }
    }

    // Gene g of chromosome c: head and tail, then (constants build) its Dc domain.
    void setGene(Long c, Long g, const std::vector<Long>& headTail, const std::vector<Long>& dc = {C0, C0, C0, C0})
    {
        // Head 3 and tail 4 make seven symbols; a shorter list would leave symbols of an earlier
        // gene in place.
        ASSERT_EQ(static_cast<Long>(headTail.size()), state.settings.Head + state.dims.tailLength);
        Long* gene = state.arrays.chromosome(static_cast<size_t>(c)) + g * state.dims.geneLength;
        // The copy returns the position after the tail, which is where the Dc domain starts in the
        // constants build.
        gene = std::copy(headTail.begin(), headTail.end(), gene);
        if constexpr (WithConstants)
            std::copy(dc.begin(), dc.end(), gene);
    }

    // Expresses gene 0 of chromosome 0 and evaluates it on sample s: whether the chromosome is
    // still free of error, and the gene's value (Unwritten when none was written).
    bool evaluate(const std::vector<Long>& headTail, Long s, double& value, platform::ScriptHost* script = nullptr)
    {
        setGene(0, 0, headTail);
        // The flag is set anew because a failed case before this one leaves it at 0, and a
        // chromosome in error is not evaluated.
        state.arrays.pIsErrorFree[0] = 1;
        state.arrays.geneValue(static_cast<size_t>(s), 0) = Unwritten;
        ExpressGene(0, 0);
        if (script != nullptr)
            EvaluateGeneWithScript(0, 0, s, *script);
        else
            EvaluateGene(0, 0, s);
        value = state.arrays.geneValue(static_cast<size_t>(s), 0);
        return state.arrays.pIsErrorFree[0] == 1;
    }

    // A sample's user function values lie UserFunctionStride apart from the next sample's; the run
    // has one user function, so its value is the first of the stride.
    void setUdfValue(Long s, double value) { state.pValuesUDFs[static_cast<size_t>(s) * UserFunctionStride] = value; }
};

// Symbols fill the tree level by level. In the full tree, Times takes Divide and Times as
// children, and these take d0, d1 and d1, d1: (5 / 3) × (3 × 3). Symbols beyond the tree, such as
// the functions after a lone terminal, have no effect.
TEST_F(ENGINE_SUITE(ModelEvaluationTest), GenesAreEvaluatedFromTheLeavesUp)
{
    ASSERT_NO_FATAL_FAILURE(install());
    setUdfValue(0, 2.5);
    const struct {
        const char* name;
        std::vector<Long> gene;
        Long sample;
        double expected;
    } cases[] = {
        {"the example: d0 × -(d1)", {Times, Neg, D0, D1, D0, D1, D1}, 0, -15.0},
        {"one terminal", {D1, Times, Times, D0, D0, D0, D0}, 0, 3.0},
        {"a user function", {Udf, Times, Times, D0, D0, D0, D0}, 0, 2.5},
        {"a user function under a function", {Divide, Udf, D0, D0, D0, D0, D0}, 0, 0.5},
        {"a full tree", {Times, Divide, Times, D0, D1, D1, D1}, 0, 5.0 / 3.0 * 9.0},
    };
    for (const auto& c : cases) {
        double value = 0;
        EXPECT_TRUE(evaluate(c.gene, c.sample, value)) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

// The cases run on sample 1, where d0 is 800 and d1 is 0. Infinity and NaN both count: the last
// case is 0 × infinity, which is NaN. On failure the gene's value slot is left untouched.
TEST_F(ENGINE_SUITE(ModelEvaluationTest), ANonFiniteValueAnywherePutsTheChromosomeInError)
{
    ASSERT_NO_FATAL_FAILURE(install());
    setUdfValue(1, Infinity);
    const struct {
        const char* name;
        std::vector<Long> gene;
    } cases[] = {
        {"x / 0", {Divide, D0, D1, D0, D0, D0, D0}},
        {"0 / 0", {Divide, D1, D1, D0, D0, D0, D0}},
        {"the root of a negative number", {Sqrt, Neg, D0, D0, D0, D0, D0}},  // -800
        {"the logarithm of 0", {Ln, D1, D0, D0, D0, D0, D0}},
        {"e to the power 800", {Exp, D0, D0, D0, D0, D0, D0}},
        {"an infinite user function at the root", {Udf, D0, D0, D0, D0, D0, D0}},
        {"an infinite user function under finite functions", {Times, D1, Udf, D0, D0, D0, D0}},
    };
    for (const auto& c : cases) {
        double value = 0;
        EXPECT_FALSE(evaluate(c.gene, 1, value)) << c.name;
        EXPECT_EQ(value, Unwritten) << c.name;
    }

    // A chromosome already in error is not evaluated.
    setGene(0, 0, {D0, D0, D0, D0, D0, D0, D0});
    ExpressGene(0, 0);
    state.arrays.pIsErrorFree[0] = 0;
    state.arrays.geneValue(0, 0) = Unwritten;
    EvaluateGene(0, 0, 0);
    EXPECT_EQ(state.arrays.geneValue(0, 0), Unwritten);
}

TEST_F(ENGINE_SUITE(ModelEvaluationTest), AnUnknownFunctionNumberGivesZeroAndNoError)
{
    ASSERT_NO_FATAL_FAILURE(install());
    // Symbols count from 1 and this array from 0, hence the - 1. Neg(d1) then gives 0 instead of
    // -3, and 0 × 5 keeps the gene at 0.
    state.symbols.functionNumber[Neg - 1] = 75;
    testing::internal::CaptureStdout();
    double value = 0;
    EXPECT_TRUE(evaluate({Times, Neg, D0, D1, D0, D0, D0}, 0, value));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(value, 0.0);
    // Looks for the message only at the start of the output; whatever follows it is not compared.
    EXPECT_EQ(output.rfind("Switch calculadora vazio!", 0), 0u) << output;
}

TEST_F(ENGINE_SUITE(ModelEvaluationTest), PlaceholdersTakeTheConstantsTheDcDomainSelects)
{
    if constexpr (!WithConstants)
        GTEST_SKIP() << "the plain build has no placeholder";
    ASSERT_NO_FATAL_FAILURE(install());
    double* constants = state.arrays.constants(0, 0);
    constants[0] = 2.0;
    constants[1] = 7.0;
    state.arrays.pIsErrorFree[0] = 1;

    // Level 1 holds the first placeholder, level 2 the second: Dc positions 0 and 1.
    setGene(0, 0, {Divide, Placeholder, Divide, Placeholder, D0, D0, D0}, {C0, C1, C1, C1});
    ExpressGene(0, 0);
    EvaluateGene(0, 0, 0);
    EXPECT_EQ(state.arrays.geneValue(0, 0), 2.0 / (7.0 / 5.0));

    setGene(0, 0, {Placeholder, D0, D0, D0, D0, D0, D0}, {C1, C0, C0, C0});
    ExpressGene(0, 0);
    EvaluateGene(0, 0, 0);
    EXPECT_EQ(state.arrays.geneValue(0, 0), 7.0);

    // Another chromosome's constants stay its own.
    state.arrays.constants(1, 0)[1] = -1.0;
    // Needs no new expression, because gene 0 is unchanged since it was last expressed.
    EvaluateGene(0, 0, 0);
    EXPECT_EQ(state.arrays.geneValue(0, 0), 7.0);
}

// Genes are linked from left to right: 5 - 3 - 1 is 1, and 8 / 2 / 2 is 2. When the linked value
// overflows, both builds clear the error flag, but the constants build keeps infinity as the
// output while the plain build gives 0.
TEST_F(ENGINE_SUITE(ModelEvaluationTest), GenesAreLinkedByTheRunsOperator)
{
    ASSERT_NO_FATAL_FAILURE(install(3, 1));
    const struct {
        char link;
        std::vector<double> genes;
        double expected;
        bool errorFree;
    } cases[] = {
        {'+', {5, 3, 1}, 9, true},
        {'-', {5, 3, 1}, 1, true},
        {'*', {5, 3, 2}, 30, true},
        {'/', {8, 2, 2}, 2, true},
        {'/', {8, 0, 2}, WithConstants ? Infinity : 0.0, false},
        {'*', {1e300, 1e300, 1}, WithConstants ? Infinity : 0.0, false},
    };
    for (const auto& c : cases) {
        state.settings.LinkingFunction = c.link;
        for (size_t g = 0; g < 3; ++g)
            state.arrays.geneValue(0, g) = c.genes[g];
        state.arrays.pIsErrorFree[0] = 1;
        linking(0, 0);
        EXPECT_EQ(state.arrays.modelOutput(0, 0), c.expected) << c.link;
        EXPECT_EQ(state.arrays.pIsErrorFree[0] == 1, c.errorFree) << c.link;
    }

    testing::internal::CaptureStdout();
    state.settings.LinkingFunction = '%';
    state.arrays.pIsErrorFree[0] = 1;
    linking(0, 0);
    // Three genes take two linking steps, and each step with an unknown operator prints the
    // message once. The chromosome still counts as free of error.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Switch linking vazio!\nSwitch linking vazio!\n");
    EXPECT_EQ(state.arrays.pIsErrorFree[0], 1);
}

// With a single gene there is nothing to link, so the operator set here must not change the value.
TEST_F(ENGINE_SUITE(ModelEvaluationTest), OneGeneIsTheModelOutput)
{
    ASSERT_NO_FATAL_FAILURE(install(1, 1));
    state.settings.LinkingFunction = '/';
    state.arrays.geneValue(0, 0) = 4.5;
    state.arrays.pIsErrorFree[0] = 1;
    linking(0, 0);
    EXPECT_EQ(state.arrays.modelOutput(0, 0), 4.5);
}

TEST_F(ENGINE_SUITE(ModelEvaluationTest), APopulationIsEvaluatedChromosomeByChromosome)
{
    ASSERT_NO_FATAL_FAILURE(install(2, 3));
    state.settings.LinkingFunction = '-';
    // Chromosome 0: d0 - d1; chromosome 1: its second gene divides by d1 (0 on sample 1);
    // chromosome 2: d0 × d0 - -(d1).
    setGene(0, 0, {D0, D0, D0, D0, D0, D0, D0});
    setGene(0, 1, {D1, D0, D0, D0, D0, D0, D0});
    setGene(1, 0, {D0, D0, D0, D0, D0, D0, D0});
    setGene(1, 1, {Divide, D0, D1, D0, D0, D0, D0});
    setGene(2, 0, {Times, D0, D0, D0, D0, D0, D0});
    setGene(2, 1, {Neg, D1, D0, D0, D0, D0, D0});
    EvaluatePopulation(nullptr);
    const WorkingArrays& a = state.arrays;
    // The flag covers the whole chromosome: chromosome 1 is finite on sample 0 (5 - 5 / 3) but
    // divides 800 by 0 on sample 1. Its neighbours keep their flags.
    EXPECT_EQ(a.pIsErrorFree, (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(state.arrays.modelOutput(0, 0), 2.0);
    EXPECT_EQ(state.arrays.modelOutput(1, 0), 800.0);
    EXPECT_EQ(state.arrays.modelOutput(0, 2), 28.0);
    EXPECT_EQ(state.arrays.modelOutput(1, 2), 640000.0);
}

TEST_F(ENGINE_SUITE(ModelEvaluationTest), DynamicFunctionsRunInTheScript)
{
    // f (number 7) and g (number 8) after the six built-in functions; the user function is 9.
    ASSERT_NO_FATAL_FAILURE(
        install(1, 2,
                {DynamicItem(70, 2, "f", "(a, b)", "{ return a * 10 + b; }"),
                 DynamicItem(71, 1, "g", "(a)", "{ if (a > 100) throw new Error('no'); return a; }")}));
    platform::ScriptHost script;
    // The function code has to be loaded into the script host before anything is calculated with
    // it.
    ASSERT_EQ(LoadDynamicFunctionCode(script), EngineResult::Done);
    uint8_t error = 0;
    const double args[4] = {2.0, 0.5, 0.0, 0.0};
    // Takes the function's own number, 70, not its symbol number in the run, 7; with a = 2 and b =
    // 0.5 the result is 2 × 10 + 0.5.
    EXPECT_EQ(CalculateWithScript(70, args, script, error), 20.5);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(CalculateWithScript(3, args, script, error), 4.0);  // a built-in function
    EXPECT_EQ(error, 0);
    // The script sees the argument as its 16-digit text: 0.30000000000000004 arrives as 0.3.
    const double rounded[4] = {0.1 + 0.2, 0.0, 0.0, 0.0};
    EXPECT_EQ(CalculateWithScript(71, rounded, script, error), 0.3);
    const double large[4] = {1000.0, 0.0, 0.0, 0.0};
    // An exception in the script comes back as the value 0 with the error flag set, so the flag is
    // what tells it from a true 0.
    EXPECT_EQ(CalculateWithScript(71, large, script, error), 0.0);
    EXPECT_EQ(error, 1);

    const Long f = 7, g = 8, d0 = 10, d1 = 11;
    double value = 0;
    EXPECT_TRUE(evaluate({f, g, d1, d0, d0, d0, d0}, 0, value, &script));
    EXPECT_EQ(value, 53.0);                                                 // f(g(d0), d1) on (5, 3)
    EXPECT_FALSE(evaluate({f, g, d1, d0, d0, d0, d0}, 1, value, &script));  // g(800) throws
    EXPECT_EQ(value, Unwritten);
}

}  // namespace
