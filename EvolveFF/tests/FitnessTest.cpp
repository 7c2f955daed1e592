/*
 * Checks the training and testing fitness passes against values worked out by hand. Typically a
 * test installs targets and raw outputs, may then change flags or settings in the shared state,
 * runs a pass and reads back fitnesses, best chromosome and outputs. Changes come after the
 * install, which resets the flags and ranges. The training pass scores the population and picks
 * the best; the testing pass takes the best index as its input and scores that chromosome alone.
 */
#include "FitnessFixture.h"

#include "Fitness.h"
#include "FitnessMeasures.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

constexpr double Tolerance = 1e-9;

// The four-sample fixture: targets 1, 2, 3, 4 against outputs 1, 2, 3, 5.
const std::vector<double> FourTargets{1, 2, 3, 4};
// Only the last sample is off, by 1, which keeps the sums short: squared and absolute errors both
// total 1, the targets' squared deviations from their mean 2.5 total 5 and their absolute
// deviations 4.
const std::vector<double> FourOutputs{1, 2, 3, 5};

// The five-sample classification fixture: targets 1, 0, 1, 0, 1 (larger class 3). At threshold 0.5
// chromosome A gives 1, 0, 0, 1, 1 (TP 2, TN 1, FN 1, FP 1; 3 hits) and B gives 1, 0, 1, 1, 1
// (TP 3, TN 1, FP 1; 4 hits).
const std::vector<double> ClassTargets{1, 0, 1, 0, 1};
// The 0.5 lies right on the threshold and counts as class 1, so it pins the comparison as
// inclusive.
const std::vector<double> ClassA{0.7, 0.2, 0.4, 0.5, 0.9};
const std::vector<double> ClassB{0.9, 0.1, 0.6, 0.7, 0.8};

class ENGINE_SUITE(FitnessTest) : public FitnessFixture {
protected:
    // The testing fitness of chromosome c and the outliers it counts.
    double testingFitness(Long c, Long& outliers)
    {
        // The testing pass reads the chromosome to score from bestIndex, so a call leaves the
        // index at c for the checks that follow.
        state.run.bestIndex = c;
        outliers = 0;
        CalculateTestingFitness(outliers);
        return fitness(c);
    }
};

TEST_F(ENGINE_SUITE(FitnessTest), FunctionFindingFunctionsOnTheFourSampleFixture)
{
    // Composite functions give up to SR points per sample, hence the maximum 4 × 10; simple ones
    // give one point per sample within the precision. The others map an error E to 1000 / (1 + E),
    // except RSquare, which is r² × 1000.
    const struct {
        Long type;
        double fitness;
        double maximum;
        // An error of 1 is an outlier for AbsoluteSimple, whose precision is 0.5, but not for
        // AbsoluteComposite, where SR 10 still leaves 9 points.
        Long outliers;  // of the testing pass
    } cases[] = {
        {TypeOfError::RelativeComposite, 30.0, 40.0, 1},  // relative errors 0, 0, 0, 25 %: the last capped at SR
        {TypeOfError::RelativeSimple, 3.0, 4.0, 1},
        {TypeOfError::AbsoluteComposite, 39.0, 40.0, 0},  // absolute error 1 within SR 10: 10 − 1
        {TypeOfError::AbsoluteSimple, 3.0, 4.0, 1},
        {TypeOfError::RSquare, 676.0 / 700.0 * 1000.0, 1000.0, 0},  // r = 26 / √700
        {TypeOfError::MSE, 800.0, 1000.0, 0},                       // 1 / 4
        {TypeOfError::RMSE, 1000.0 / 1.5, 1000.0, 0},               // √(1 / 4)
        {TypeOfError::MAE, 800.0, 1000.0, 0},                       // 1 / 4
        {TypeOfError::RSE, 1000.0 / 1.2, 1000.0, 0},                // 1 / 5
        {TypeOfError::RRSE, 1000.0 / (1.0 + std::sqrt(0.2)), 1000.0, 0},
        {TypeOfError::RAE, 800.0, 1000.0, 0},  // 1 / 4
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(install(FourTargets, {FourOutputs}, c.type));
        CalculateTrainingFitness();
        EXPECT_NEAR(fitness(0), c.fitness, Tolerance) << c.type;
        EXPECT_EQ(state.run.bestFitness, fitness(0)) << c.type;
        EXPECT_EQ(CalculateMaxFitness(4, 10.0, c.type), c.maximum) << c.type;

        // A value neither pass produces shows that the testing pass writes the fitness itself
        // instead of leaving the training result in place.
        state.arrays.pArrayFitnesses[0] = -5.0;
        Long outliers = 0;
        EXPECT_NEAR(testingFitness(0, outliers), c.fitness, Tolerance) << c.type;
        EXPECT_EQ(outliers, c.outliers) << c.type;
        EXPECT_EQ(outputs(0), FourOutputs) << c.type;  // function finding never thresholds
    }
}

TEST_F(ENGINE_SUITE(FitnessTest), ClassificationFunctionsOnTheFiveSampleFixture)
{
    // The measures work on the thresholded outputs. A misses two samples by 1, so its MSE is 2 /
    // 5; B misses one. The targets average 0.6, so their squared deviations total 3 × 0.16 + 2 ×
    // 0.36 = 1.2.
    const struct {
        Long type;
        double fitnessA;
        double fitnessB;
        double maximum;
    } cases[] = {
        {TypeOfError::NumberOfHits, 0.0, 4.0, 5.0},  // 3 hits do not beat the larger class of 3
        {TypeOfError::SensitivitySpecificty, 2.0 / 3.0 * 0.5 * 1000.0, 1.0 * 0.5 * 1000.0, 1000.0},
        {TypeOfError::PPV_NPV, 2.0 / 3.0 * 0.5 * 1000.0, 0.75 * 1.0 * 1000.0, 1000.0},
        {TypeOfError::ClassRSquare, 1000.0 / 36.0, 375.0, 1000.0},            // r = 1/6 and 3/(2√6)
        {TypeOfError::ClassRSquare + 1, 1000.0 / 1.4, 1000.0 / 1.2, 1000.0},  // MSE 0.4 and 0.2
        {TypeOfError::ClassRSquare + 2, 1000.0 / (1.0 + std::sqrt(0.4)), 1000.0 / (1.0 + std::sqrt(0.2)), 1000.0},
        {TypeOfError::ClassRSquare + 3, 1000.0 / 1.4, 1000.0 / 1.2, 1000.0},         // MAE
        {TypeOfError::ClassRSquare + 4, 375.0, 1000.0 / (1.0 + 1.0 / 1.2), 1000.0},  // SST 1.2
        {TypeOfError::ClassRSquare + 5, 1000.0 / (1.0 + std::sqrt(2.0 / 1.2)), 1000.0 / (1.0 + std::sqrt(1.0 / 1.2)),
         1000.0},
        {TypeOfError::ClassRAE, 1000.0 / (1.0 + 2.0 / 2.4), 1000.0 / (1.0 + 1.0 / 2.4), 1000.0},  // Σ|T − 0.6| = 2.4
    };
    const std::vector<double> thresholdedA{1, 0, 0, 1, 1};
    const std::vector<double> thresholdedB{1, 0, 1, 1, 1};
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(install(ClassTargets, {ClassA, ClassB}, c.type, Classification));
        CalculateTrainingFitness();
        EXPECT_NEAR(fitness(0), c.fitnessA, Tolerance) << c.type;
        EXPECT_NEAR(fitness(1), c.fitnessB, Tolerance) << c.type;
        EXPECT_EQ(state.run.bestIndex, 1) << c.type;
        EXPECT_EQ(state.run.bestFitness, fitness(1)) << c.type;
        EXPECT_EQ(outputs(0), thresholdedA) << c.type;
        EXPECT_EQ(outputs(1), thresholdedB) << c.type;
        EXPECT_EQ(CalculateMaxFitness(5, 10.0, c.type), c.maximum) << c.type;

        // The training pass overwrote the outputs with classes. Installing the raw values again
        // makes the check of outputs(0) below prove that the testing pass thresholds on its own.
        ASSERT_NO_FATAL_FAILURE(install(ClassTargets, {ClassA, ClassB}, c.type, Classification));
        Long outliers = 0;
        EXPECT_NEAR(testingFitness(0, outliers), c.fitnessA, Tolerance) << c.type;
        EXPECT_NEAR(testingFitness(1, outliers), c.fitnessB, Tolerance) << c.type;
        EXPECT_EQ(outliers, 0) << c.type;
        EXPECT_EQ(outputs(0), thresholdedA) << c.type;
    }
}

TEST_F(ENGINE_SUITE(FitnessTest), TheBestIsTheLaterOfEqualFitnessesAndChromosomesInErrorScoreZero)
{
    // Chromosomes 0 and 1 tie at 800 and the outputs of 9 score lower. Chromosome 3 would tie too,
    // and win as the latest, but for its error flag.
    ASSERT_NO_FATAL_FAILURE(install(FourTargets, {FourOutputs, FourOutputs, {9, 9, 9, 9}, FourOutputs}, 5));
    state.arrays.pIsErrorFree[3] = 0;
    CalculateTrainingFitness();
    EXPECT_EQ(fitness(0), 800.0);
    EXPECT_EQ(fitness(1), 800.0);
    EXPECT_EQ(fitness(3), 0.0);
    EXPECT_EQ(state.run.bestIndex, 1);
    EXPECT_EQ(state.run.bestFitness, 800.0);

    // Every chromosome at 0: the last is the best.
    ASSERT_NO_FATAL_FAILURE(install(FourTargets, {FourOutputs, FourOutputs, FourOutputs}, 4));
    std::fill(state.arrays.pIsErrorFree.begin(), state.arrays.pIsErrorFree.end(), 0);
    CalculateTrainingFitness();
    EXPECT_EQ(state.run.bestIndex, 2);
    EXPECT_EQ(state.run.bestFitness, 0.0);
}

TEST_F(ENGINE_SUITE(FitnessTest), ChromosomesInErrorKeepTheirRawOutputsInAClassificationPass)
{
    ASSERT_NO_FATAL_FAILURE(
        install(ClassTargets, {ClassA, ClassB}, TypeOfError::SensitivitySpecificty, Classification));
    // The flag also keeps the chromosome out of the thresholding: ClassA stays as installed, while
    // ClassB next to it turns into classes.
    state.arrays.pIsErrorFree[0] = 0;
    CalculateTrainingFitness();
    EXPECT_EQ(fitness(0), 0.0);
    EXPECT_EQ(outputs(0), ClassA);
    EXPECT_EQ(outputs(1), (std::vector<double>{1, 0, 1, 1, 1}));
}

TEST_F(ENGINE_SUITE(FitnessTest), RelativeErrorOfAZeroTargetMeasuresAgainstOneTenth)
{
    // Outputs 0 and 0.1 on a zero target are exact; 0.3 is |(0.3 − 0.1) × 10 × 100| = 200 % off.
    ASSERT_NO_FATAL_FAILURE(install({0, 0, 0, 2}, {{0, 0.1, 0.3, 2}}, TypeOfError::RelativeComposite));
    // The first two samples and the exact last one earn 10 points each; the 200 % is cut to SR 10
    // and earns none, which makes 30.
    CalculateTrainingFitness();
    EXPECT_EQ(fitness(0), 30.0);
    Long outliers = 0;
    EXPECT_EQ(testingFitness(0, outliers), 30.0);
    EXPECT_EQ(outliers, 1);  // the 0.1 reference counts in the testing pass
    EXPECT_NEAR(SampleError(TypeOfError::RelativeSimple, 0.0, 0.3), 200.0, 1e-12);
}

TEST_F(ENGINE_SUITE(FitnessTest), APrecisionAsWideAsTheRangeGivesTheMaximum)
{
    ASSERT_NO_FATAL_FAILURE(install(FourTargets, {{1.5, 2.5, 3.5, 4.5}}, TypeOfError::AbsoluteComposite));
    // Set after the install, which would put SR back to 10. The maximum becomes 4 × 0.4 = 1.6,
    // reached although no output equals its target.
    state.settings.SelectionRange = 0.4;  // every error 0.5 is capped at 0.4, then within the precision
    state.settings.Precision = 0.5;
    CalculateTrainingFitness();
    EXPECT_EQ(fitness(0), CalculateMaxFitness(4, 0.4, TypeOfError::AbsoluteComposite));
}

TEST_F(ENGINE_SUITE(FitnessTest), ErrorMeasuresAtTheirFloorsCountAsNoError)
{
    // The offsets lie on either side of a floor below which a measure is taken as 0 and the
    // fitness is exactly 1000. Floors differ by measure: RMSE still passes at 3e-5, MAE no longer
    // at 2e-5. RSE passes at 8e-13 but not at 4e-10 / 5 = 8e-11.
    const struct {
        Long type;
        double offset;
        bool perfect;
    } cases[] = {
        {TypeOfError::MSE, 3e-5, true},   // MSE 9e-10
        {TypeOfError::MSE, 4e-5, false},  // MSE 1.6e-9
        {TypeOfError::RMSE, 3e-5, true}, {TypeOfError::MAE, 1e-5, true},
        {TypeOfError::MAE, 2e-5, false}, {TypeOfError::RSE, 1e-6, true},  // RSE 4e-12 / 5
        {TypeOfError::RSE, 1e-5, false},
    };
    for (const auto& c : cases) {
        std::vector<double> outputs = FourTargets;
        for (double& m : outputs)
            m += c.offset;
        ASSERT_NO_FATAL_FAILURE(install(FourTargets, {outputs}, c.type));
        CalculateTrainingFitness();
        if (c.perfect)
            EXPECT_EQ(fitness(0), 1000.0) << c.type << " " << c.offset;
        else
            EXPECT_LT(fitness(0), 1000.0) << c.type << " " << c.offset;
    }
}

TEST_F(ENGINE_SUITE(FitnessTest), MeasuresWithoutADenominatorScoreZero)
{
    // Outputs of one whole number have no spread; targets of one value have no deviation.
    const struct {
        // Whole numbers keep the sums exact, so the denominators are exactly 0: for outputs of 3,
        // n × ΣM² − (ΣM)² is 4 × 36 − 12² = 0.
        std::vector<double> targets;
        std::vector<double> outputs;
        Long type;
    } cases[] = {
        {FourTargets, {3, 3, 3, 3}, TypeOfError::RSquare}, {{2, 2, 2, 2}, FourOutputs, TypeOfError::RSquare},
        {{2, 2, 2, 2}, FourOutputs, TypeOfError::RSE},     {{2, 2, 2, 2}, FourOutputs, TypeOfError::RRSE},
        {{2, 2, 2, 2}, FourOutputs, TypeOfError::RAE},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(install(c.targets, {c.outputs}, c.type));
        CalculateTrainingFitness();
        EXPECT_EQ(fitness(0), 0.0) << c.type;
    }
    // A set without samples of either class scores 0 on the rates.
    ASSERT_NO_FATAL_FAILURE(install({0, 0, 0}, {{0, 1, 0}}, TypeOfError::SensitivitySpecificty, Classification));
    // There is no class 1 here, so sensitivity has nothing to divide by and the fitness is 0
    // although two of three samples are hits.
    CalculateTrainingFitness();
    EXPECT_EQ(fitness(0), 0.0);
}

TEST_F(ENGINE_SUITE(FitnessTest), NumberOfHitsMustBeatTheLargerClass)
{
    // Ten samples, seven of class 1: seven hits score 0, eight score 8.
    const std::vector<double> targets{1, 1, 1, 1, 1, 1, 1, 0, 0, 0};
    const std::vector<double> sevenHits{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::vector<double> eightHits{1, 1, 1, 1, 1, 1, 1, 0, 1, 1};
    ASSERT_NO_FATAL_FAILURE(install(targets, {sevenHits, eightHits}, TypeOfError::NumberOfHits, Classification));
    CalculateTrainingFitness();
    EXPECT_EQ(fitness(0), 0.0);
    EXPECT_EQ(fitness(1), 8.0);

    // Targets all of one class: every hit counts.
    ASSERT_NO_FATAL_FAILURE(install({1, 1, 1}, {{1, 1, 0}}, TypeOfError::NumberOfHits, Classification));
    // The larger class has 3 samples and only 2 are hit, so the usual rule would give 0; it does
    // not apply when the other class is empty.
    CalculateTrainingFitness();
    EXPECT_EQ(fitness(0), 2.0);
}

TEST_F(ENGINE_SUITE(FitnessTest), TheTestingPassScoresDefinedSamplesOrAllSamplesByFunction)
{
    // Sample 3 undefined: functions 0 to 3 skip it, the mean errors take it.
    const struct {
        Long type;
        double fitness;
        Long outliers;
    } undefinedLast[] = {
        {TypeOfError::RelativeComposite, 30.0, 0},
        {TypeOfError::AbsoluteSimple, 3.0, 0},
        {TypeOfError::MSE, 800.0, 0},
    };
    // The last sample is the only one off. RelativeComposite skips it and loses the outlier; MSE
    // keeps it, 1 / 4 and not 0 / 3, and stays at 800.
    for (const auto& c : undefinedLast) {
        ASSERT_NO_FATAL_FAILURE(install(FourTargets, {FourOutputs}, c.type));
        state.arrays.pIsDefined[3] = 0;
        Long outliers = 0;
        EXPECT_EQ(testingFitness(0, outliers), c.fitness) << c.type;
        EXPECT_EQ(outliers, c.outliers) << c.type;
    }

    // A chromosome in error: functions 0 to 3 still count their outliers, and every function scores 0.
    for (const Long type : {TypeOfError::RelativeSimple, TypeOfError::MSE}) {
        ASSERT_NO_FATAL_FAILURE(install(FourTargets, {FourOutputs}, type));
        // The outlier count does not depend on the error flag, only on the function: the last
        // sample is 25 % off and counts for RelativeSimple.
        state.arrays.pIsErrorFree[0] = 0;
        Long outliers = 0;
        EXPECT_EQ(testingFitness(0, outliers), 0.0) << type;
        EXPECT_EQ(outliers, type == TypeOfError::RelativeSimple ? 1 : 0) << type;
    }

    // NumberOfHits thresholds and counts the defined samples only.
    ASSERT_NO_FATAL_FAILURE(install(ClassTargets, {ClassB}, TypeOfError::NumberOfHits, Classification));
    // The class sizes still come from all five targets. Among the four defined ones each class has
    // 2 samples, and 3 hits would beat that.
    state.arrays.pIsDefined[2] = 0;
    Long outliers = 0;
    EXPECT_EQ(testingFitness(0, outliers), 0.0);  // 3 hits among the defined, not more than the class of 3
    EXPECT_EQ(outputs(0), (std::vector<double>{1, 0, 0.6, 1, 1}));
}

TEST_F(ENGINE_SUITE(FitnessTest), TheTestingPassLeavesTheBestAlone)
{
    ASSERT_NO_FATAL_FAILURE(install(FourTargets, {FourOutputs, {9, 9, 9, 9}}, TypeOfError::MSE));
    state.run.bestFitness = 123.0;
    Long outliers = 0;
    testingFitness(1, outliers);
    EXPECT_EQ(state.run.bestIndex, 1);
    EXPECT_EQ(state.run.bestFitness, 123.0);
    EXPECT_EQ(state.arrays.pArrayFitnesses[0], 0.0);  // only the chromosome at bestIndex is scored
}

TEST_F(ENGINE_SUITE(FitnessTest), AnUnknownFunctionOnlyWritesItsMessage)
{
    ASSERT_NO_FATAL_FAILURE(install(FourTargets, {FourOutputs}, 22));
    // The marker must survive both passes, since neither has a formula for this type.
    state.arrays.pArrayFitnesses[0] = 7.0;
    state.run.bestIndex = 0;
    testing::internal::CaptureStdout();
    CalculateTrainingFitness();
    Long outliers = 0;
    CalculateTestingFitness(outliers);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Switch Fitness Function vazio!\nSwitch Fitness Function vazio!\n");
    EXPECT_EQ(fitness(0), 7.0);
    EXPECT_EQ(state.run.bestFitness, 0.0);
    EXPECT_EQ(state.run.bestIndex, 0);
}

TEST_F(ENGINE_SUITE(FitnessTest), TheCustomMaximumIsTheTrainingMaximumOfACustomRunOnly)
{
    state.settings.CFFTrainMaxFitness = 77.0;
    // The answer hangs on the run's ErrorType as well as on the type asked for: the same three
    // types give 77 in a custom run and -1 in an MSE run.
    for (const Long type : {TypeOfError::Custom, Long{22}, Long{-1}}) {
        state.settings.ErrorType = TypeOfError::Custom;
        EXPECT_EQ(CalculateMaxFitness(10, 5.0, type), 77.0) << type;
        state.settings.ErrorType = TypeOfError::MSE;
        EXPECT_EQ(CalculateMaxFitness(10, 5.0, type), -1.0) << type;
    }
}

TEST_F(ENGINE_SUITE(FitnessTest), TheDeterminationFitnessIsOneMinusTheRelativeSquaredError)
{
    // No pass runs before the calls; the installed outputs and target statistics are enough. The
    // third chromosome has squared errors 441 + 4 + 9 + 16 = 470 against 5, and 1 − 94 is cut off
    // at 0.
    ASSERT_NO_FATAL_FAILURE(install(FourTargets, {FourOutputs, FourTargets, {-20, 0, 0, 0}}, TypeOfError::MSE));
    EXPECT_NEAR(CalculateDeterminationFitness(0), 800.0, Tolerance);  // 1 − 1 / 5
    EXPECT_EQ(CalculateDeterminationFitness(1), 1000.0);
    EXPECT_EQ(CalculateDeterminationFitness(2), 0.0);  // worse than the mean: capped
}

}  // namespace
