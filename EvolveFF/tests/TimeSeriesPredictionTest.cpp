/*
 * Checks how a time-series model is carried past its training data. A test writes a run file,
 * hands it with a model to InitPrediction, and lets PredictTimeSeries fill the caller's arrays:
 * first one output per training sample, then the predicted points, where each new output enters
 * the input window as its newest value. Init has to come first and serves a single prediction,
 * because the prediction releases the working arrays in the shared engine state. Output arrays
 * prefilled with markers reveal which elements a call wrote.
 */
#include "EngineTest.h"
#include "ModelCodes.h"

#include "TimeSeriesPrediction.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// No output expected in these tests equals this marker, so an element that still holds it was not
// written.
constexpr double Unwritten = -777.0;
// A defined value is flagged 1 and an undefined one 0, so 9 means that the flag was left alone.
constexpr int32_t UnwrittenFlag = 9;

// The host's arrays for a prediction, with room for `points` predicted points.
struct Output {
    explicit Output(size_t elements) : values(elements, Unwritten), defined(elements, UnwrittenFlag) {}
    std::vector<double> values;
    std::vector<int32_t> defined;
};

// The model's codes and constants are members, so they still exist when predict runs after init
// has returned.
class ENGINE_SUITE(TimeSeriesPredictionTest) : public EngineTest {
protected:
    // A one-gene time-series run with the given training windows: inputs, then the target.
    static RunFileFixture Series(SampleRows rows)
    {
        RunFileFixture run;
        run.set("set_gen#ProblemCategory", 2, 2).set("set_gen#Genes", 1).setSamples(1, std::move(rows));
        return run;
    }

    // Writes the fixture to a run file and passes its path for both path arguments. The gene
    // becomes the only one of a model with head 7. The result is returned unchecked because some
    // tests expect a refusal.
    Long init(const RunFileFixture& fixture, const std::vector<int32_t>& gene, Long points)
    {
        codes = ModelOf({1, 7, 2, WithConstants}, {gene});
        // In the constants build every constant of the gene is 2.5; otherwise the count is 0 and
        // assign empties the vector.
        constants.assign(WithConstants ? ConstantsPerGene : 0, 2.5);
        const QByteArray path = write(fixture);
        return InitPrediction(path.constData(), points, path.constData(), {codes, constants});
    }

    // A capacity shortens only the lengths announced to the engine. The vectors keep their real
    // size, so a write past the announced end would replace a marker where the test can see it.
    Long predict(Output& out, Long points, size_t capacity = std::numeric_limits<size_t>::max())
    {
        const size_t count = std::min(capacity, out.values.size());
        return PredictTimeSeries(points, {out.values.data(), count}, {out.defined.data(), count});
    }

    std::vector<int32_t> codes;
    std::vector<double> constants;
};

// Windows of two values of 1, 1, 2, 3, 5, 8 and the value after each; the last target is not the
// model's output, so the first predicted point shows which of the two it used.
const SampleRows Fibonacci = {{1, 1, 2}, {1, 2, 3}, {2, 3, 5}, {3, 5, 8}, {5, 8, 100}};
const std::vector<int32_t> SumOfWindow = {Plus, Terminal(0), Terminal(1)};

TEST_F(ENGINE_SUITE(TimeSeriesPredictionTest), AKnownModelContinuesTheSeriesFromItsOwnOutputs)
{
    ASSERT_EQ(init(Series(Fibonacci), SumOfWindow, 3), EngineResult::Done);
    Output out(9);
    ASSERT_EQ(predict(out, 3), EngineResult::Done);
    // The last training window 5, 8 gives 13. The first point uses the window 8, 13 and gives 21;
    // had the target 100 been used, it would be 108. Then 13 + 21 = 34 and 21 + 34 = 55. The ninth
    // element lies past the 5 + 3 outputs and keeps its marker.
    EXPECT_EQ(out.values, (std::vector<double>{2, 3, 5, 8, 13, 21, 34, 55, Unwritten}));
    EXPECT_EQ(out.defined, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, UnwrittenFlag}));
    EXPECT_TRUE(state.arrays.pCromossomaNumerico.empty()) << "the prediction releases the arrays";
}

// A population of 1,000 and 100,000 points to predict: the arrays hold the one model and its
// samples, not the population on every point.
TEST_F(ENGINE_SUITE(TimeSeriesPredictionTest), TheArraysHoldTheOneModel)
{
    ASSERT_EQ(init(Series(Fibonacci).set("set_gen#Chromosomes", 1000), SumOfWindow, 100000), EngineResult::Done);
    const WorkingArrays& a = state.arrays;
    EXPECT_EQ(a.pCromossomaNumerico.size(), static_cast<size_t>(state.dims.chromosomeLength));
    // One fitness for one model, although the run file asks for 1,000 chromosomes.
    EXPECT_EQ(a.pArrayFitnesses.size(), 1u);
    // The 5 training samples plus the 100,000 points.
    EXPECT_EQ(a.pResultadoMultigenes.size(), 100005u);
    Output out(100005);
    ASSERT_EQ(predict(out, 100000), EngineResult::Done);
    // Skips the 5 training outputs. The sums overflow a double long before the last point, so only
    // the first three points are compared.
    EXPECT_EQ(std::vector<double>(out.values.begin() + 5, out.values.begin() + 8), (std::vector<double>{21, 34, 55}));
}

TEST_F(ENGINE_SUITE(TimeSeriesPredictionTest), TheRunsTestingSamplesSetThePointsToPredict)
{
    // The run's own 2 testing samples take precedence over the 4 points asked for below: 5 + 2
    // elements are written and the last two stay untouched.
    const RunFileFixture testing = Series(Fibonacci).set("set_gen#tsIsTesting", 1, 2).set("set_gen#tsTestSamples", 2);
    ASSERT_EQ(init(testing, SumOfWindow, 4), EngineResult::Done);
    Output out(9);
    ASSERT_EQ(predict(out, 4), EngineResult::Done);
    EXPECT_EQ(out.values, (std::vector<double>{2, 3, 5, 8, 13, 21, 34, Unwritten, Unwritten}));

    // No point at all: only the training outputs.
    ASSERT_EQ(init(Series(Fibonacci), SumOfWindow, 0), EngineResult::Done);
    Output none(7);
    ASSERT_EQ(predict(none, 0), EngineResult::Done);
    EXPECT_EQ(none.values, (std::vector<double>{2, 3, 5, 8, 13, Unwritten, Unwritten}));
}

TEST_F(ENGINE_SUITE(TimeSeriesPredictionTest), UndefinedPointsAreFlaggedOrEndThePrediction)
{
    // d1 / d0, the newer value over the older one, is undefined when d0 is 0.
    const std::vector<int32_t> quotient = {Divide, Terminal(1), Terminal(0)};
    // Undefined on training sample 1 only: flagged there, every other sample and point written.
    ASSERT_EQ(init(Series({{1, 2, 0}, {0, 3, 0}, {2, 4, 0}}), quotient, 2), EngineResult::Done);
    Output middle(5);
    ASSERT_EQ(predict(middle, 2), EngineResult::Done);
    // The last window 2, 4 gives 4 / 2 = 2, so the first point is 2 / 4 = 0.5 and the second 0.5 /
    // 2 = 0.25. The undefined sample gets flag 0, but its value is not written.
    EXPECT_EQ(middle.values, (std::vector<double>{2, Unwritten, 2, 0.5, 0.25}));
    EXPECT_EQ(middle.defined, (std::vector<int32_t>{1, 0, 1, 1, 1}));

    // Undefined on the last training sample: nothing is predicted.
    ASSERT_EQ(init(Series({{1, 2, 0}, {0, 3, 0}}), quotient, 2), EngineResult::Done);
    Output last(4);
    ASSERT_EQ(predict(last, 2), EngineResult::Done);
    EXPECT_EQ(last.values, (std::vector<double>{2, Unwritten, Unwritten, Unwritten}));
    // Without a last output there is no next window. The flags of the points keep their marker
    // instead of becoming 0, so a caller has to prefill them to tell the two apart.
    EXPECT_EQ(last.defined, (std::vector<int32_t>{1, 0, UnwrittenFlag, UnwrittenFlag}));

    // One terminal, x²: 1e100, then 1e200, then an overflow at the second point ends the prediction.
    const RunFileFixture square = Series({{1e50, 0}});
    ASSERT_EQ(init(square, {Times, Terminal(0), Terminal(0)}, 3), EngineResult::Done);
    Output overflow(4);
    ASSERT_EQ(predict(overflow, 3), EngineResult::Done);
    // Computed with the model's own multiplications, because the product need not equal the
    // literal 1e100 bit for bit. The next square, about 1e400, exceeds the range of a double.
    const double output = 1e50 * 1e50;
    EXPECT_EQ(overflow.values, (std::vector<double>{output, output * output, Unwritten, Unwritten}));
    EXPECT_EQ(overflow.defined, (std::vector<int32_t>{1, 1, UnwrittenFlag, UnwrittenFlag}));
}

TEST_F(ENGINE_SUITE(TimeSeriesPredictionTest), NothingIsWrittenBeyondTheCallersArrays)
{
    ASSERT_EQ(init(Series(Fibonacci), SumOfWindow, 5), EngineResult::Done);
    Output out(10);
    ASSERT_EQ(predict(out, 5, 6), EngineResult::Done);  // room for the 5 outputs and one point
    EXPECT_EQ(out.values, (std::vector<double>{2, 3, 5, 8, 13, 21, Unwritten, Unwritten, Unwritten, Unwritten}));

    // A new init is needed because the prediction above used up the first one.
    ASSERT_EQ(init(Series(Fibonacci), SumOfWindow, 5), EngineResult::Done);
    Output small(10);
    // Room for 3 is less than the 5 training outputs: those are cut off as well, no point is
    // written, and the result is still Done.
    ASSERT_EQ(predict(small, 5, 3), EngineResult::Done);
    EXPECT_EQ(small.values, (std::vector<double>{2, 3, 5, Unwritten, Unwritten, Unwritten, Unwritten, Unwritten,
                                                 Unwritten, Unwritten}));
}

TEST_F(ENGINE_SUITE(TimeSeriesPredictionTest), UserFunctionsAreEvaluatedAgainOnEveryPredictedWindow)
{
    constexpr int32_t Doubled = 10;
    constexpr int32_t Average = 20;
    RunFileFixture run = Series({{1, 2}, {2, 4}});
    run.set("UDF#UseUDFs", "1", 11)
        .setFunctions(
            {NativeFunction(Plus, 2, "+"), DynamicFunction(Average, 2, "avg", "(a, b)", "{ return (a + b) / 2; }")},
            {UserFunction(Doubled, "twice", "{ return terminals[0] * 2; }")});
    // avg(twice, d0): 1.5 × the newest value.
    ASSERT_EQ(init(run, {Average, Doubled, Terminal(0)}, 3), EngineResult::Done);
    Output out(5);
    ASSERT_EQ(predict(out, 3), EngineResult::Done);
    // Training gives avg(2, 1) = 1.5 and avg(4, 2) = 3. The next window holds 3, so twice must
    // become 6 and the output 4.5; a value kept from the last sample would give avg(4, 3) = 3.5.
    EXPECT_EQ(out.values, (std::vector<double>{1.5, 3, 4.5, 6.75, 10.125}));
}

#if ENGINE_RNC
TEST_F(ENGINE_SUITE(TimeSeriesPredictionTest), ThePlaceholderTakesTheModelsConstant)
{
    // d0 + c0 with c0 = 2.5: an arithmetic series.
    ASSERT_EQ(init(Series({{1, 0}, {3.5, 0}}), {Plus, Terminal(0), Placeholder}, 2), EngineResult::Done);
    Output out(4);
    ASSERT_EQ(predict(out, 2), EngineResult::Done);
    // Each output is the previous one plus 2.5: 1 gives 3.5, 3.5 gives 6, then 8.5 and 11.
    EXPECT_EQ(out.values, (std::vector<double>{3.5, 6, 8.5, 11}));
}
#endif

TEST_F(ENGINE_SUITE(TimeSeriesPredictionTest), APredictionRunsOnlyAfterASuccessfulInit)
{
    Output out(8);
    EXPECT_EQ(predict(out, 3), EngineResult::SequenceNotStarted);
    // A failed init must leave the sequence closed, whether the model is refused, as here for the
    // unknown code 99, or the run's sizes are, as below for a head of 0.
    EXPECT_EQ(init(Series(Fibonacci), {Plus, 99, Terminal(0)}, 3), EngineResult::InvalidModel);
    EXPECT_EQ(predict(out, 3), EngineResult::SequenceNotStarted);
    EXPECT_EQ(init(Series(Fibonacci).set("set_gen#Head", 0), SumOfWindow, 3), EngineResult::ZeroSize);
    EXPECT_EQ(predict(out, 3), EngineResult::SequenceNotStarted);

    ASSERT_EQ(init(Series(Fibonacci), SumOfWindow, 3), EngineResult::Done);
    ASSERT_EQ(predict(out, 3), EngineResult::Done);
    EXPECT_EQ(predict(out, 3), EngineResult::SequenceNotStarted) << "one prediction per init";
    // The 8 elements are exactly the 5 training outputs and 3 points, so no marker may remain.
    EXPECT_EQ(std::count(out.values.begin(), out.values.end(), Unwritten), 0);
}

TEST_F(ENGINE_SUITE(TimeSeriesPredictionTest), ANegativeCountPredictsNothing)
{
    // A count below zero behaves like 0: the training outputs are written and no point follows.
    ASSERT_EQ(init(Series(Fibonacci), SumOfWindow, -5), EngineResult::Done);
    Output out(7);
    ASSERT_EQ(predict(out, -5), EngineResult::Done);
    EXPECT_EQ(out.values, (std::vector<double>{2, 3, 5, 8, 13, Unwritten, Unwritten}));
}

}  // namespace
