// Prediction and recursive testing of time-series runs through the real engines.
#include "TimeSeriesRuns.h"

#include "results/EvolveFFTSeries.h"
#include "results/SharedRunStats.h"

#include "runcontrol/EngineBinding.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/RunFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using tsruns::SeriesOptions;
using tsruns::Shape;

namespace {

// Replaces fitness and R-square when one of the tested points is undefined.
constexpr double kNoTestedValue = -11111;

class TimeSeriesTestingTest : public ::testing::Test {
protected:
    tsruns::Runs runs;
};

TEST_F(TimeSeriesTestingTest, TheTrainingOutputsComeFirstThenThePredictedPoints)
{
    for (const bool constants : {false, true}) {
        SCOPED_TRACE(constants);
        // 103 values in windows of three: 100 training rows.
        const std::shared_ptr<::Run> run = runs.make({.values = 103, .constants = constants});
        std::vector<double> values;
        std::vector<std::int32_t> defined;
        ASSERT_TRUE(EvolveFFTSeries::PredictTimeSeries(*run, 3, values, defined));
        ASSERT_EQ(values.size(), 103u);
        EXPECT_EQ(defined, std::vector<std::int32_t>(103, 1));
        // Output 0 belongs to value 3, the first with a full window of three before it, and output
        // 99 to value 102, the last of the series.
        EXPECT_DOUBLE_EQ(values[0], tsruns::seriesValue(3));
        EXPECT_DOUBLE_EQ(values[99], tsruns::seriesValue(102));
        // From here on the inputs are partly or wholly earlier predictions; the extrapolating
        // model still continues the series exactly.
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(values[100 + k], tsruns::seriesValue(103 + k)) << k;
    }
}

TEST_F(TimeSeriesTestingTest, APredictionThatTurnsUndefinedLeavesTheRestZeroAndSucceeds)
{
    const std::shared_ptr<::Run> run = runs.make({.shape = Shape::Cube});
    std::vector<double> values;
    std::vector<std::int32_t> defined;
    ASSERT_TRUE(EvolveFFTSeries::PredictTimeSeries(*run, 10, values, defined));
    // 21 training rows and 10 requested points: the result keeps its full length even if
    // prediction stops early.
    ASSERT_EQ(values.size(), 31u);
    // Cubes of cubes overflow within ten points; nothing after the first undefined point.
    const auto firstUndefined = std::find(defined.begin(), defined.end(), 0) - defined.begin();
    // Indexes 21 and 22 are the first two predicted points, which must still be defined.
    EXPECT_GT(firstUndefined, 22);
    EXPECT_LT(firstUndefined, 31);
    // Each point feeds the next ones, so an undefined point ends the chain and the remainder stays
    // at zero in both lists.
    for (auto i = firstUndefined; i < 31; ++i) {
        EXPECT_EQ(defined[static_cast<std::size_t>(i)], 0) << i;
        EXPECT_EQ(values[static_cast<std::size_t>(i)], 0.0) << i;
    }
}

// Rows of another count than data#train_Samples: no engine call at all.
std::int32_t refusingInit(const char*, std::int32_t, const char*, const std::int32_t*, std::int32_t)
{
    ADD_FAILURE() << "the engine was called";
    return -1;
}

TEST_F(TimeSeriesTestingTest, TrainingRowsOfAnotherCountAreNotPredicted)
{
    const std::shared_ptr<::Run> run = runs.make({});
    putValue(*run, "data", "train_Samples", 20, vbLong);  // the series holds 21 rows
    runcontrol::EngineFunctions functions;
    functions.PlainTimeSeriesPredictionInit = &refusingInit;
    // Puts the replacement in force for this scope, so it has to exist before the prediction call.
    const runcontrol::ScopedEngineFunctions fake(functions);
    // Both lists start with a 1, so the zeros expected below must come from the call, even though
    // it reports failure.
    std::vector<double> values{1};
    std::vector<std::int32_t> defined{1};
    EXPECT_FALSE(EvolveFFTSeries::PredictTimeSeries(*run, 2, values, defined));
    // Sized from the stored count, 20 + 2 = 22, not from the 21 rows that the series holds.
    EXPECT_EQ(values, std::vector<double>(22, 0.0));
    EXPECT_EQ(defined, std::vector<std::int32_t>(22, 0));
}

TEST_F(TimeSeriesTestingTest, TestingScoresThePredictionsOfTheHeldBackValues)
{
    // The caller's three numbers start as 7, 8 and 9, so a case that expects them back states that
    // nothing was scored.
    struct Case {
        const char* name;
        Shape shape;
        std::int32_t errorType;
        std::int32_t testSamples;
        double fitness, rSquare, maxFitness;  // what the caller's 7, 8, 9 become
    };
    // A custom function that returns 1 gives fitness 1, takes its maximum from CFFTestMaxFitness
    // and still gets an R-square of 1. The types 11, 12 and 14, and a test count of 0, leave the
    // caller's numbers as they were.
    const Case cases[] = {
        // Relative error, selection range 100: 4 x 100 at most.
        {"exact", Shape::Extrapolation, 0, 4, 400, 1, 400},
        {"undefined points", Shape::Cube, 0, 4, kNoTestedValue, kNoTestedValue, 400},
        {"custom", Shape::Extrapolation, 13, 4, 1, 1, 222},
        {"hits", Shape::Extrapolation, 11, 4, 7, 8, 9},
        {"sensitivity", Shape::Extrapolation, 12, 4, 7, 8, 9},
        {"unknown type", Shape::Extrapolation, 14, 4, 7, 8, 9},
        {"nothing held back", Shape::Extrapolation, 0, 0, 7, 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<::Run> run = runs.make({.heldBack = true, .shape = c.shape});
        putValue(*run, "set_ff", "ErrorType", c.errorType, vbInteger);
        putValue(*run, "set_ff", "CustomFitnessFunction", "return 1;", vbString);
        putValue(*run, "set_ff", "CFFTestMaxFitness", 222.0, vbDouble);
        // Set last, because this call also saves the parameters into the run's file, after the
        // three values above.
        tsruns::Runs::setParameter(*run, "set_gen", "tsTestSamples", c.testSamples, vbLong);
        double fitness = 7, rSquare = 8, maxFitness = 9;
        SharedRunStats::CalculateTimeSeriesTesting(*run, fitness, rSquare, maxFitness);
        EXPECT_DOUBLE_EQ(fitness, c.fitness);
        EXPECT_DOUBLE_EQ(rSquare, c.rSquare);
        EXPECT_DOUBLE_EQ(maxFitness, c.maxFitness);
    }
}

TEST_F(TimeSeriesTestingTest, HeldBackValuesOfAnotherCountThanThePointsRaise9)
{
    const std::shared_ptr<::Run> run = runs.make({.heldBack = true});
    // The run holds back four values; asking for three points makes the two counts disagree.
    tsruns::Runs::setParameter(*run, "set_gen", "tsTestSamples", 3, vbLong);
    double fitness = 7, rSquare = 8, maxFitness = 9;
    expectNumberedError([&] { SharedRunStats::CalculateTimeSeriesTesting(*run, fitness, rSquare, maxFitness); }, 9,
                        "SharedRunStats", "The series holds 4 testing values, but 3 points are to be tested.");
    // The error comes before any result is handed back, so the caller's number is intact.
    EXPECT_EQ(fitness, 7);
}

}  // namespace
