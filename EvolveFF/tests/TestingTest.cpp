/*
 * Runs given models over the samples of run files and checks return codes, reported samples and
 * figures. TestingMain takes host codes and fills a results record, TestingPass takes internal
 * symbols and leaves its figures in the engine state, and TestModelFitness writes a single
 * fitness. Sample callbacks end up in one shared recorder, so a test that makes several calls
 * resets it before counting again. The engine state is shared too: arrays left by TestingPass or
 * TestModelFitness are freed before the next such call.
 */
#include "EngineCallbackRecorder.h"
#include "EngineTest.h"
#include "ModelCodes.h"

#include "HostModel.h"
#include "Testing.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

namespace Field = EvaluationResults;

// Fills the record before a call, so that a test can tell written fields from untouched ones.
constexpr double UnwrittenResult = 12345.0;

class ENGINE_SUITE(TestingTest) : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Reset();
        std::fill(std::begin(results), std::end(results), UnwrittenResult);
    }

    // Has to agree with the sizes in the run file: a test that sets Genes to 1 there also asks for
    // a model of one gene.
    ModelShape shape(int genes = 3) const { return {genes, 7, 2, WithConstants}; }

    // A model of the fixture's shape with its constants (1.5 each in the constants build).
    ModelInput model(const std::vector<std::vector<int32_t>>& genes, int geneCount = 3)
    {
        codes = ModelOf(shape(geneCount), genes);
        constants.assign(WithConstants ? static_cast<size_t>(geneCount * ConstantsPerGene) : 0, 1.5);
        return {codes, constants};
    }

    Long testing(const RunFileFixture& fixture, const ModelInput& input, Long dataSetType = 1,
                 SampleOutputCallback callback = RecordSample)
    {
        // The path stays in a local because the engine gets a pointer into its bytes, which must
        // live until the call returns.
        const QByteArray path = write(fixture);
        return TestingMain(callback, dataSetType, path.constData(), results, input);
    }

    // The host model `input` as internal symbols of the run's training load, as the evolution
    // hands its best chromosome to the testing pass.
    std::vector<Long> internalSymbols(const QByteArray& path, const ModelInput& input)
    {
        std::vector<Long> symbols;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_EQ(LoadRunFile({path.constData(), path.constData(), 1}), EngineResult::Done);
        EXPECT_EQ(AllocateArrays(), EngineResult::Done);
#if ENGINE_RNC
        // LoadHostModel takes the constants only in the constants build, so the choice must be
        // made by the preprocessor.
        EXPECT_EQ(LoadHostModel(input.codes, input.constants), EngineResult::Done);
#else
        EXPECT_EQ(LoadHostModel(input.codes), EngineResult::Done);
#endif
        // The symbols are copied out before FreeArrays releases the chromosome they are read from.
        // Chromosome 0 is where the host model was loaded.
        symbols.assign(state.arrays.chromosome(0), state.arrays.chromosome(0) + input.codes.size());
        FreeArrays();
        return symbols;
    }

    double results[EvaluationResultsSize] = {};
    std::vector<int32_t> codes;
    std::vector<double> constants;
};

// d0 + d1, and two genes that give 0.
const std::vector<std::vector<int32_t>> SumModel = {
    {Plus, Terminal(0), Terminal(1)}, {Minus, Terminal(0), Terminal(0)}, {Minus, Terminal(0), Terminal(0)}};
// d0 / d1 + 0 + 0: undefined where d1 is 0 (the first sample of the fixture's sets).
const std::vector<std::vector<int32_t>> QuotientModel = {
    {Divide, Terminal(0), Terminal(1)}, {Minus, Terminal(0), Terminal(0)}, {Minus, Terminal(0), Terminal(0)}};

TEST_F(ENGINE_SUITE(TestingTest), APerfectModelFillsTheRecordAndReportsEverySample)
{
    ASSERT_EQ(testing(RunFileFixture(), model(SumModel)), EngineResult::Done);

    CallbackRecorder& r = Recorder();
    ASSERT_EQ(r.samples.size(), 10u);
    for (int s = 0; s < 10; ++s) {
        EXPECT_EQ(r.samples[s].index, s);
        // The inputs of sample s are s + 1 and 0.5 * s, so sample 3 gives 4 + 1.5 = 5.5. Halves
        // are exact in binary, so the comparison needs no tolerance.
        EXPECT_EQ(r.samples[s].output, (s + 1) + 0.5 * s);
        EXPECT_EQ(r.samples[s].undefined, 0);
    }
    // Slot 0 is not written even by a completed call; the figures start behind it.
    EXPECT_EQ(results[0], UnwrittenResult);
    EXPECT_EQ(results[Field::Fitness], 1000.0);
    EXPECT_EQ(results[Field::RSquare], 1.0);
    EXPECT_EQ(results[Field::MaxFitness], 1000.0);
    EXPECT_EQ(results[Field::UndefinedSamples], 0.0);
    EXPECT_EQ(results[Field::Outliers], 0.0);
    EXPECT_EQ(results[Field::MSE], 0.0);
    EXPECT_EQ(results[Field::RAE], 0.0);
    EXPECT_NEAR(results[Field::Correlation], 1.0, 1e-12);
    for (int i = Field::Accuracy; i <= Field::TN; ++i)
        EXPECT_EQ(results[i], UnwrittenResult) << i;  // not a classification run

    // The testing set, and no callback at all.
    Reset();
    // The testing set has five samples against ten in training, and the maximum fitness falls with
    // it from 1000 to 500.
    ASSERT_EQ(testing(RunFileFixture(), model(SumModel), 2, nullptr), EngineResult::Done);
    EXPECT_TRUE(Recorder().samples.empty());
    EXPECT_EQ(results[Field::MaxFitness], 500.0);
}

TEST_F(ENGINE_SUITE(TestingTest), AStopAtSampleKEndsWithTwoAndLeavesTheRecord)
{
    // Index 3 is the fourth sample. It is still recorded before the stop takes effect, so four
    // calls are seen, and the record is left alone because figures are written only after a full
    // pass.
    Recorder().stopSample = [](const SampleCall& call) { return call.index == 3; };
    EXPECT_EQ(testing(RunFileFixture(), model(SumModel)), EngineResult::TestingStopped);
    EXPECT_EQ(Recorder().samples.size(), 4u);
    EXPECT_TRUE(std::all_of(std::begin(results), std::end(results), [](double v) { return v == UnwrittenResult; }));

    // Any non-zero flag lets it go on.
    Reset().goOnFlag = 7;
    // Reset has also removed the stop rule, or this call would end at sample 3 again.
    EXPECT_EQ(testing(RunFileFixture(), model(SumModel)), EngineResult::Done);
    EXPECT_EQ(Recorder().samples.size(), 10u);
}

TEST_F(ENGINE_SUITE(TestingTest), AnUndefinedSampleIsReportedAndMarksFitnessAndRSquare)
{
    ASSERT_EQ(testing(RunFileFixture(), model(QuotientModel)), EngineResult::Done);

    const std::vector<SampleCall>& samples = Recorder().samples;
    ASSERT_EQ(samples.size(), 10u);
    // The first sample divides 1 by 0. It is reported with output 0 and its flag set, and the call
    // goes on through the remaining nine.
    EXPECT_EQ(samples[0].output, 0.0);
    EXPECT_EQ(samples[0].undefined, 1);
    // The second sample has d0 = 2 and d1 = 0.5, which gives 4.
    EXPECT_EQ(samples[1].output, 2.0 / 0.5);
    EXPECT_EQ(samples[1].undefined, 0);
    // One undefined sample is enough to replace these two figures by the marker; the error figures
    // and the correlation are still written.
    EXPECT_EQ(results[Field::Fitness], Field::UndefinedFigure);
    EXPECT_EQ(results[Field::RSquare], Field::UndefinedFigure);
    EXPECT_EQ(results[Field::UndefinedSamples], 1.0);
    EXPECT_EQ(results[Field::MaxFitness], 1000.0);
    for (int i = Field::Outliers; i <= Field::Correlation; ++i)
        EXPECT_NE(results[i], UnwrittenResult) << i;
}

TEST_F(ENGINE_SUITE(TestingTest), AClassificationOutputAtTheThresholdIsReportedAsOne)
{
    SampleRows rows;
    // The model is d0 alone, so its raw outputs are 1 to 5 against a threshold of 3. Sample 3 lies
    // exactly on the threshold and belongs to class one; counting it as zero would turn a true
    // positive into a false negative.
    for (int i = 1; i <= 5; ++i)
        rows.push_back({static_cast<double>(i), 0.0, i >= 3 ? 1.0 : 0.0});
    const RunFileFixture fixture = RunFileFixture()
                                       .set("set_gen#ProblemCategory", 1, 2)
                                       .set("set_gen#Genes", 1)
                                       .set("set_ff#ErrorType", 12, 2)
                                       .set("set_ff#Threshold", 3.0)
                                       .setSamples(1, rows);
    ASSERT_EQ(testing(fixture, model({{Terminal(0)}}, 1)), EngineResult::Done);

    std::vector<double> outputs;
    for (const SampleCall& call : Recorder().samples)
        outputs.push_back(call.output);
    // The callback receives the class, not the raw output of the model.
    EXPECT_EQ(outputs, (std::vector<double>{0.0, 0.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(results[Field::Fitness], 1000.0);
    EXPECT_EQ(results[Field::Accuracy], 100.0);
    EXPECT_EQ(results[Field::TP], 3.0);
    EXPECT_EQ(results[Field::TN], 2.0);
    EXPECT_EQ(results[Field::FP], 0.0);
    EXPECT_EQ(results[Field::FN], 0.0);
}

TEST_F(ENGINE_SUITE(TestingTest), AModelThatIsNoChromosomeOfTheRunIsRefusedBeforeAnySample)
{
    std::vector<std::vector<int32_t>> unknownFunction = SumModel;
    unknownFunction[0][0] = 77;  // no item of the function set
    ModelInput shortModel = model(SumModel);
    shortModel.codes = shortModel.codes.first(shortModel.codes.size() - 1);
    for (const ModelInput& input : {model(unknownFunction), shortModel}) {
        Reset();
        EXPECT_EQ(testing(RunFileFixture(), input), EngineResult::InvalidModel);
        EXPECT_TRUE(Recorder().samples.empty());
        EXPECT_EQ(results[Field::Fitness], UnwrittenResult);
    }
}

TEST_F(ENGINE_SUITE(TestingTest), TheCustomMaximumFollowsTheDataSet)
{
    // The function returns aParameters[0], and the expected 10 and 5 are the sample counts of the
    // two sets. The maximum comes from the setting for the chosen set, not from the samples.
    const RunFileFixture fixture = RunFileFixture()
                                       .set("set_ff#ErrorType", 13, 2)
                                       .set("set_ff#CustomFitnessFunction", "return aParameters[0];")
                                       .set("set_ff#CFFTrainMaxFitness", 111.0)
                                       .set("set_ff#CFFTestMaxFitness", 222.0);
    ASSERT_EQ(testing(fixture, model(SumModel), 1), EngineResult::Done);
    EXPECT_EQ(results[Field::Fitness], 10.0);
    EXPECT_EQ(results[Field::MaxFitness], 111.0);
    ASSERT_EQ(testing(fixture, model(SumModel), 2), EngineResult::Done);
    EXPECT_EQ(results[Field::Fitness], 5.0);
    EXPECT_EQ(results[Field::MaxFitness], 222.0);
}

TEST_F(ENGINE_SUITE(TestingTest), TheTestingPassReportsTheWholeModelUpToTheFirstUndefinedSample)
{
    // d0 + d1 + d0 / d1 on testing samples whose fourth has d1 = 0: the later gene fails there.
    SampleRows rows;
    for (int i = 1; i <= 6; ++i)
        rows.push_back({static_cast<double>(i), i == 4 ? 0.0 : 2.0, 0.0});
    // Only the testing set is replaced. The training samples stay as they were, and
    // internalSymbols loads those to translate the model.
    const QByteArray path = write(RunFileFixture().setSamples(2, rows));
    const ModelInput input = model(
        {{Plus, Terminal(0), Terminal(1)}, {Divide, Terminal(0), Terminal(1)}, {Minus, Terminal(0), Terminal(0)}});
    const std::vector<Long> symbols = internalSymbols(path, input);
    std::vector<double> bestConstants(constants.begin(), constants.end());

    // Unlike TestingMain, the testing pass ends at the first undefined sample and does not report
    // it, so three of six samples are seen.
    EXPECT_EQ(TestingPass(RecordSample, path.constData(), false, symbols, bestConstants),
              EngineResult::TestingUndefined);
    const std::vector<SampleCall>& samples = Recorder().samples;
    ASSERT_EQ(samples.size(), 3u);
    for (int s = 0; s < 3; ++s) {
        const double d0 = s + 1;
        // The first sample gives 1 + 2 + 0.5 = 3.5. The full sum matters: the first gene is
        // defined on the fourth sample as well, so reporting before all genes are evaluated would
        // show up as an extra call.
        EXPECT_EQ(samples[s].output, d0 + 2.0 + d0 / 2.0) << s;
        EXPECT_EQ(samples[s].undefined, 0);
    }
    // The pass leaves its arrays allocated, so they are released before the next one loads the run
    // again.
    FreeArrays();

    // Stopping at index 1 comes before the undefined sample at index 3, so the result is the stop
    // and not TestingUndefined.
    Reset().stopSample = [](const SampleCall& call) { return call.index == 1; };
    EXPECT_EQ(TestingPass(RecordSample, path.constData(), false, symbols, bestConstants), EngineResult::TestingStopped);
    EXPECT_EQ(Recorder().samples.size(), 2u);
}

TEST_F(ENGINE_SUITE(TestingTest), ACompletedTestingPassLeavesTheTestingFigures)
{
    const QByteArray path = write(RunFileFixture());
    const ModelInput input = model(SumModel);
    const std::vector<Long> symbols = internalSymbols(path, input);
    const std::vector<double> bestConstants(constants.begin(), constants.end());

    ASSERT_EQ(TestingPass(nullptr, path.constData(), false, symbols, bestConstants), EngineResult::Done);
    // The figures are read from the engine state, which is why the arrays must still be there
    // after the pass.
    EXPECT_EQ(state.arrays.pArrayFitnesses[0], 500.0);
    EXPECT_EQ(state.run.bestRSquare, 1.0);
    EXPECT_EQ(state.run.maxFitness, 500.0);
    // The sample count is now that of the testing set and no longer the training set's ten.
    EXPECT_EQ(state.settings.nSamples, 5);
}

TEST_F(ENGINE_SUITE(TestingTest), TestModelWritesOnlyTheFitnessOfTheDataRunsSamples)
{
    // The user function and the target are d0; the data run's inputs differ from the settings run's.
    SampleRows settingsRows, dataRows;
    // The data run's target equals its own first input, 101 to 110, while the settings run has
    // inputs 1 to 10 and target 0. The full fitness of 1000 is reached only if the script and the
    // target both use the data run's samples.
    for (int i = 1; i <= 10; ++i) {
        settingsRows.push_back({static_cast<double>(i), 1.0, 0.0});
        dataRows.push_back({100.0 + i, 1.0, 100.0 + i});
    }
    RunFileFixture settings;
    settings.set("UDF#UseUDFs", "1", 11)
        .set("set_gen#Genes", 1)
        .setFunctions(settings.dynamicItems(), {UserFunction(10, "First", "{ return terminals[0]; }")})
        .setSamples(1, settingsRows);
    // Copied after the functions are set, so both runs share sizes and functions and differ only
    // in their samples.
    RunFileFixture data = settings;
    data.setSamples(1, dataRows);
    const QByteArray settingsPath = write(settings);
    const QByteArray dataPath = write(data);

    const ModelInput userFunctionModel = model({{10}}, 1);
    // The second call repeats the first to show that it does not depend on what the first one left
    // in the engine.
    for (int call = 0; call < 2; ++call) {
        double fitness = UnwrittenResult;
        ASSERT_EQ(TestModelFitness(settingsPath.constData(), dataPath.constData(), userFunctionModel, &fitness),
                  EngineResult::Done);
        EXPECT_EQ(fitness, 1000.0);
        FreeArrays();
    }
    EXPECT_TRUE(Recorder().samples.empty());

    double fitness = UnwrittenResult;
    // Code 77 belongs to no function of the run. The model is refused and the caller's fitness
    // keeps its planted value.
    EXPECT_EQ(TestModelFitness(settingsPath.constData(), dataPath.constData(), model({{77}}, 1), &fitness),
              EngineResult::InvalidModel);
    EXPECT_EQ(fitness, UnwrittenResult);
}

}  // namespace
