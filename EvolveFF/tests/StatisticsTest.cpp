/*
 * Checks the statistics that the engine derives from installed targets and model outputs: the
 * results record of a tested model, the figures of a generation and the statistics of two bare
 * series. Most tests install a small data set with a measure and a category, run the testing steps
 * through one helper and compare the record field by field with values worked out by hand. The
 * steps share the engine state, so their order matters: fitness before statistics, and both before
 * the record is filled. Entries that must not be written are recognised by a fill value.
 */
#include "FitnessFixture.h"

#include "Fitness.h"
#include "FitnessMeasures.h"
#include "Statistics.h"

#include "EvolveFF/EngineApi.h"

#include <array>
#include <cmath>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

namespace Field = EvaluationResults;

// For figures that pass through roots or quotients; those compared with EXPECT_EQ have to match
// exactly.
constexpr double Tolerance = 1e-12;
// Differs from each figure expected in these tests, so an entry that still holds it was not
// written.
constexpr double Untouched = 99.0;

// The four-sample fixture: targets 1, 2, 3, 4 against outputs 1, 2, 3, 5.
const std::vector<double> FourTargets{1, 2, 3, 4};
// One error of 1 over four samples: the squared and absolute means are both 0.25. The spread of
// the targets around 2.5 is 2.25 + 0.25 + 0.25 + 2.25 = 5, which gives the relative squared error
// 1 / 5.
const std::vector<double> FourOutputs{1, 2, 3, 5};
// Targets 1, 0, 1, 0, 1; at threshold 0.5 the outputs give 1, 0, 0, 1, 1.
const std::vector<double> ClassTargets{1, 0, 1, 0, 1};
// An output equal to the threshold counts as class 1, so 0.5 is a false positive and 0.4 a false
// negative.
const std::vector<double> ClassOutputs{0.7, 0.2, 0.4, 0.5, 0.9};

using Record = std::array<double, EvaluationResultsSize>;

Record FilledRecord(double value)
{
    Record r;
    r.fill(value);
    return r;
}

class ENGINE_SUITE(StatisticsTest) : public FitnessFixture {
protected:
    // The record of chromosome 0 as a tested model: testing fitness, testing statistics, record.
    Record testedRecord(Long undefinedSamples = 0)
    {
        // The testing steps work on the best chromosome, so the index has to be set before them.
        state.run.bestIndex = 0;
        Long outliers = 0;
        CalculateTestingFitness(outliers);
        CalculateTestingStats();
        Record r = FilledRecord(Untouched);
        // The number of undefined samples is handed in by the test and not counted from the flags;
        // a test that clears a flag must pass the matching number.
        FillTestingResults(r.data(), fitness(0), undefinedSamples, outliers);
        return r;
    }
};

TEST_F(ENGINE_SUITE(StatisticsTest), TheRecordOfAFunctionFindingModelFieldByField)
{
    ASSERT_NO_FATAL_FAILURE(install(FourTargets, {FourOutputs}, TypeOfError::AbsoluteSimple));
    // Set by hand, since no step run by the helper works it out; the record only repeats it.
    state.run.maxFitness = 4.0;
    const Record r = testedRecord();
    EXPECT_EQ(r[0], Untouched);
    // Three of the four samples lie within the precision.
    EXPECT_EQ(r[Field::Fitness], 3.0);
    EXPECT_NEAR(r[Field::RSquare], 676.0 / 700.0, Tolerance);
    EXPECT_EQ(r[Field::MaxFitness], 4.0);
    EXPECT_EQ(r[Field::UndefinedSamples], 0.0);
    // The classification block, from accuracy to the true negatives, is not written for a function
    // finding model.
    for (int i = Field::Accuracy; i <= Field::TN; ++i)
        EXPECT_EQ(r[static_cast<size_t>(i)], Untouched) << i;
    EXPECT_EQ(r[Field::Outliers], 1.0);  // the error 1 exceeds the precision 0.5
    EXPECT_EQ(r[Field::MSE], 0.25);
    EXPECT_EQ(r[Field::RMSE], 0.5);
    EXPECT_EQ(r[Field::MAE], 0.25);
    EXPECT_EQ(r[Field::RAE], 0.25);              // 1 / Σ|T − 2.5| = 1 / 4
    EXPECT_NEAR(r[Field::RSE], 0.2, Tolerance);  // 1 / 5
    EXPECT_NEAR(r[Field::RRSE], std::sqrt(0.2), Tolerance);
    EXPECT_NEAR(r[Field::Correlation], 26.0 / std::sqrt(700.0), Tolerance);
}

TEST_F(ENGINE_SUITE(StatisticsTest), TheRecordOfAClassificationModelFieldByField)
{
    ASSERT_NO_FATAL_FAILURE(install(ClassTargets, {ClassOutputs}, TypeOfError::SensitivitySpecificty, Classification));
    state.run.maxFitness = 1000.0;
    const Record r = testedRecord();
    EXPECT_EQ(r[0], Untouched);
    // Sensitivity 2 / 3 times specificity 1 / 2, scaled to 1000.
    EXPECT_NEAR(r[Field::Fitness], 2.0 / 3.0 * 0.5 * 1000.0, 1e-9);
    // Targets and classes each hold three ones, two of them shared: 5 × 2 - 3 × 3 = 1 over 5 × 3 -
    // 3 × 3 = 6 is the correlation, and its square is 1 / 36.
    EXPECT_NEAR(r[Field::RSquare], 1.0 / 36.0, Tolerance);  // of the thresholded outputs
    EXPECT_EQ(r[Field::MaxFitness], 1000.0);
    EXPECT_EQ(r[Field::UndefinedSamples], 0.0);
    EXPECT_EQ(r[Field::Accuracy], 60.0);
    EXPECT_EQ(r[Field::ErrorRate], 40.0);
    EXPECT_NEAR(r[Field::Sensitivity], 200.0 / 3.0, 1e-9);
    EXPECT_EQ(r[Field::Specificity], 50.0);
    EXPECT_NEAR(r[Field::PPV], 200.0 / 3.0, 1e-9);
    EXPECT_EQ(r[Field::NPV], 50.0);
    EXPECT_EQ(r[Field::TP], 2.0);
    EXPECT_EQ(r[Field::FN], 1.0);
    EXPECT_EQ(r[Field::FP], 1.0);
    EXPECT_EQ(r[Field::TN], 1.0);
    EXPECT_EQ(r[Field::Outliers], 0.0);
    // Two of five classes are wrong. Around the target mean of 0.6 the absolute deviations add up
    // to 3 × 0.4 + 2 × 0.6 = 2.4 and the squared ones to 3 × 0.16 + 2 × 0.36 = 1.2, the divisors
    // of the relative errors below.
    EXPECT_NEAR(r[Field::MSE], 0.4, Tolerance);
    EXPECT_NEAR(r[Field::RMSE], std::sqrt(0.4), Tolerance);
    EXPECT_NEAR(r[Field::MAE], 0.4, Tolerance);
    EXPECT_NEAR(r[Field::RAE], 2.0 / 2.4, Tolerance);
    EXPECT_NEAR(r[Field::RSE], 2.0 / 1.2, Tolerance);
    EXPECT_NEAR(r[Field::RRSE], std::sqrt(2.0 / 1.2), Tolerance);
    EXPECT_NEAR(r[Field::Correlation], 1.0 / 6.0, Tolerance);
}

TEST_F(ENGINE_SUITE(StatisticsTest), AnUndefinedSampleMarksFitnessAndRSquareButTheMeasuresTakeEverySample)
{
    ASSERT_NO_FATAL_FAILURE(install(FourTargets, {FourOutputs}, TypeOfError::MSE));
    // The flag alone marks the sample; its output of 2 still matches the target, so the mean
    // squared error stays 0.25.
    state.arrays.pIsDefined[1] = 0;
    const Record r = testedRecord(1);
    EXPECT_EQ(r[Field::Fitness], Field::UndefinedFigure);
    EXPECT_EQ(r[Field::RSquare], Field::UndefinedFigure);
    EXPECT_EQ(r[Field::UndefinedSamples], 1.0);
    EXPECT_EQ(r[Field::MSE], 0.25);

    // Classification: the counts skip the undefined sample, accuracy and error rate still divide
    // by every sample.
    ASSERT_NO_FATAL_FAILURE(install(ClassTargets, {ClassOutputs}, TypeOfError::SensitivitySpecificty, Classification));
    // Clears the one false negative. Three of five samples remain right and one wrong, so accuracy
    // is 60 and error rate 20, which no longer add up to 100, while sensitivity becomes 2 / 2.
    state.arrays.pIsDefined[2] = 0;
    const Record c = testedRecord(1);
    EXPECT_EQ(c[Field::UndefinedSamples], 1.0);
    EXPECT_EQ(c[Field::FN], 0.0);
    EXPECT_EQ(c[Field::Accuracy], 60.0);
    EXPECT_EQ(c[Field::ErrorRate], 20.0);
    EXPECT_EQ(c[Field::Sensitivity], 100.0);
}

TEST_F(ENGINE_SUITE(StatisticsTest), SeriesWithoutSpreadGiveMinusOneNeverInfinityOrNaN)
{
    // Targets of one value: no relative measure and no correlation.
    ASSERT_NO_FATAL_FAILURE(install({2, 2, 2, 2}, {FourOutputs}, TypeOfError::MSE));
    Record r = testedRecord();
    EXPECT_EQ(r[Field::RSquare], Field::NoSpread);
    for (const int i : {Field::RAE, Field::RSE, Field::RRSE, Field::Correlation})
        EXPECT_EQ(r[static_cast<size_t>(i)], Field::NoSpread) << i;
    // (1 + 0 + 1 + 9) / 4: the plain errors need no spread and stay usable.
    EXPECT_EQ(r[Field::MSE], 2.75);

    // Even a model without error: the relative measures cannot be told.
    ASSERT_NO_FATAL_FAILURE(install({2, 2, 2, 2}, {{2, 2, 2, 2}}, TypeOfError::MSE));
    r = testedRecord();
    for (const int i : {Field::RAE, Field::RSE, Field::RRSE, Field::Correlation})
        EXPECT_EQ(r[static_cast<size_t>(i)], Field::NoSpread) << i;
    EXPECT_EQ(r[Field::MSE], 0.0);

    // Outputs of one value: no R-square, no correlation; the relative measures stand.
    ASSERT_NO_FATAL_FAILURE(install(FourTargets, {{3, 3, 3, 3}}, TypeOfError::MSE));
    r = testedRecord();
    EXPECT_EQ(r[Field::RSquare], Field::NoSpread);
    EXPECT_EQ(r[Field::Correlation], Field::NoSpread);
    // The errors 2, 1, 0 and 1 have the squares 4 + 1 + 0 + 1 = 6, over the target spread of 5.
    EXPECT_NEAR(r[Field::RSE], 1.2, Tolerance);  // 6 / 5
}

TEST_F(ENGINE_SUITE(StatisticsTest), APerfectModelHasRSquareOneAndNoError)
{
    // Decimal fractions without an exact binary form, so rounding enters the sums. R-square must
    // still be exactly 1, whereas the correlation is only held to a tolerance.
    ASSERT_NO_FATAL_FAILURE(install({0.1, 0.2, 0.7, 1.3, 2.9}, {{0.1, 0.2, 0.7, 1.3, 2.9}}, TypeOfError::MSE));
    const Record r = testedRecord();
    EXPECT_EQ(r[Field::RSquare], 1.0);
    for (const int i : {Field::MSE, Field::RMSE, Field::MAE, Field::RAE, Field::RSE, Field::RRSE})
        EXPECT_EQ(r[static_cast<size_t>(i)], 0.0) << i;
    EXPECT_NEAR(r[Field::Correlation], 1.0, 1e-12);
}

TEST_F(ENGINE_SUITE(StatisticsTest), TheGenerationFiguresAreOfTheWholePopulationAndItsBest)
{
    ASSERT_NO_FATAL_FAILURE(install(ClassTargets, {ClassOutputs, {1, 0, 1, 1, 1}, {1, 1, 1, 1, 1}},
                                    TypeOfError::NumberOfHits, Classification));
    // Puts the third chromosome in error, which leaves its fitness at 0.
    state.arrays.pIsErrorFree[2] = 0;
    CalculateTrainingFitness();  // 0, 4 and 0 (in error)
    CalculatePopulationStats();
    EXPECT_EQ(state.run.bestIndex, 1);
    // The chromosome in error still counts in the divisor: (0 + 4 + 0) / 3.
    EXPECT_NEAR(state.run.averageFitness, 4.0 / 3.0, Tolerance);
    // For the best chromosome 5 × 3 - 3 × 4 = 3, squared and divided by 6 × 4, is 9 / 24.
    EXPECT_NEAR(state.run.bestRSquare, 0.375, Tolerance);
    EXPECT_EQ(state.run.countTP, 3);
    EXPECT_EQ(state.run.countFN, 0);
    EXPECT_EQ(state.run.countFP, 1);
    EXPECT_EQ(state.run.countTN, 1);

    // Outside classification the counts are left alone; outputs of one whole number have no R-square.
    ASSERT_NO_FATAL_FAILURE(install(FourTargets, {{3, 3, 3, 3}}, TypeOfError::MSE));
    // A marker that shows whether the counts are written.
    state.run.countTP = 42;
    CalculateTrainingFitness();
    CalculatePopulationStats();
    EXPECT_EQ(state.run.bestRSquare, Field::NoSpread);
    EXPECT_EQ(state.run.countTP, 42);
}

TEST_F(ENGINE_SUITE(StatisticsTest), AnRSquareJustBelowOneIsReportedAsOne)
{
    const std::vector<double> targets{1, 2, 3, 4};
    const std::vector<double> outputs{1, 2, 3, 4.00000000001};
    // Sum and spread of the targets are worked out once and handed to the R-square, which takes
    // them as given; they must come from the same targets.
    const TargetMoments m = MomentsOf(ArrayValues(targets.data(), 4));
    const double r2 =
        StatisticsRSquare(ArrayValues(targets.data(), 4), ArrayValues(outputs.data(), 4), m.sum, m.spread);
    EXPECT_EQ(r2, 1.0);
}

TEST_F(ENGINE_SUITE(StatisticsTest), TheStatisticsOfTwoSeries)
{
    Record r = FilledRecord(Untouched);
    SeriesStatistics(ArrayValues(FourTargets.data(), 4), ArrayValues(FourOutputs.data(), 4), r.data());
    // Starts from the same fill as the actual record, so the loop below also proves that the
    // remaining entries were left alone.
    const Record expected = [] {
        Record e = FilledRecord(Untouched);
        e[Field::RSquare] = 676.0 / 700.0;
        e[Field::MSE] = 0.25;
        e[Field::RMSE] = 0.5;
        e[Field::MAE] = 0.25;
        e[Field::RAE] = 0.25;
        e[Field::RSE] = 0.2;
        e[Field::RRSE] = std::sqrt(0.2);
        e[Field::Correlation] = 26.0 / std::sqrt(700.0);
        return e;
    }();
    for (size_t i = 0; i < r.size(); ++i)
        EXPECT_NEAR(r[i], expected[i], Tolerance) << i;

    // No samples: the mean errors floor to 0, everything that needs a spread is -1.
    r = FilledRecord(Untouched);
    // With a length of 0 the null pointers are never read.
    SeriesStatistics(ArrayValues(nullptr, 0), ArrayValues(nullptr, 0), r.data());
    for (const int i : {Field::MSE, Field::RMSE, Field::MAE})
        EXPECT_EQ(r[static_cast<size_t>(i)], 0.0) << i;
    for (const int i : {Field::RSquare, Field::RAE, Field::RSE, Field::RRSE, Field::Correlation})
        EXPECT_EQ(r[static_cast<size_t>(i)], Field::NoSpread) << i;
    EXPECT_EQ(r[Field::Fitness], Untouched);
}

}  // namespace
