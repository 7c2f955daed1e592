/*
 * Runs whole evolutions through the exports of the two engine libraries, with and without random
 * constants, and checks return codes, callback order and the best-models file. A test writes a run
 * file, describes its request in an Evolution, calls evolve() and then compares what the callback
 * recorder saw with the records read back from the file; some tests also score a recorded model
 * again through TestingMainFF. The recorder is one per process, so a test that evolves more than
 * once must reset it and choose a new best-models path before each evolution.
 */
#include "BestModelsReader.h"
#include "EngineCallbackRecorder.h"
#include "EngineLibrary.h"
#include "EvolveFF/EngineApi.h"
#include "ModelCodes.h"
#include "RunFileFixture.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// Stands for the testing fitness and R-square, in the callback and in the file, when the model has
// no value on a testing sample.
constexpr double Undefined = EvaluationResults::UndefinedFigure;

// What one call of EvolveMainFF asks for.
struct Evolution {
    // Its meaning depends on stopType. With type 0 it limits the generations, and both 0 and 0.7
    // end the run at generation 0; the test with type 3 leaves it at 0 and runs until a perfect
    // model.
    double stopValue = 0.0;
    int32_t stopType = 0;
    // The tests pass -1 to start from `codes` and `constants`, and 0 for a random initial
    // population.
    int16_t startFromModel = 0;
    // -1 asks for the testing pass; 0 and 1 both go without it.
    int16_t evaluateTestingSet = 0;
    std::vector<int32_t> codes;
    std::vector<double> constants;
    // When false, all six callbacks are passed as null.
    bool withCallbacks = true;
};

// One engine library with its exports bound, called the same way whatever its build.
class Engine {
public:
    // The flag must agree with the library at `path`: it picks the function type to which the
    // exported symbol is cast, and a wrong one would call the export with the wrong arguments.
    Engine(const char* path, bool withConstants) : library_(path), withConstants_(withConstants) {}

    bool isLoaded() const { return library_.isLoaded(); }
    const char* name() const { return withConstants_ ? "libOstrelnc" : "libOstrel"; }
    // Used both to size the constants a host passes and to tell the reader of the best-models file
    // how many constants belong to a record.
    int constantRecords(int genes) const { return withConstants_ ? genes * ConstantsPerGene : 0; }
    // The defaults must match the genes and head of an unchanged RunFileFixture, since host models
    // are built from this shape.
    ModelShape shape(int genes = 3, int head = 7) const { return {genes, head, 2, withConstants_}; }

    int32_t evolve(const QByteArray& run, const QByteArray& bestModels, const Evolution& e, int32_t* modelCount) const
    {
        const bool cb = e.withCallbacks;
        const auto length = static_cast<int32_t>(e.codes.size());
        // Both libraries export the same name with different parameters: the one with constants
        // takes their pointer and length just before modelCount.
        if (withConstants_) {
            const auto evolveMain = library_.bind<EngineExports::Constants::EvolveMainFF>("EvolveMainFF");
            return evolveMain(cb ? RecordInit : nullptr, cb ? RecordGeneration : nullptr, cb ? RecordRunDone : nullptr,
                              cb ? RecordTestingStarts : nullptr, cb ? RecordSample : nullptr,
                              cb ? RecordTestingDone : nullptr, e.stopValue, e.stopType, e.startFromModel,
                              e.evaluateTestingSet, 0, run.constData(), bestModels.constData(), e.codes.data(), length,
                              e.constants.data(), static_cast<int32_t>(e.constants.size()), modelCount);
        }
        const auto evolveMain = library_.bind<EngineExports::Plain::EvolveMainFF>("EvolveMainFF");
        return evolveMain(cb ? RecordInit : nullptr, cb ? RecordGeneration : nullptr, cb ? RecordRunDone : nullptr,
                          cb ? RecordTestingStarts : nullptr, cb ? RecordSample : nullptr,
                          cb ? RecordTestingDone : nullptr, e.stopValue, e.stopType, e.startFromModel,
                          e.evaluateTestingSet, 0, run.constData(), bestModels.constData(), e.codes.data(), length,
                          modelCount);
    }

    // TestingMainFF of a model read back from a best-models file.
    int32_t test(int32_t dataSetType, const QByteArray& run, double* results, const FileRecord& model) const
    {
        // Callers provide EvaluationResultsSize doubles in `results`, which are then read by the
        // EvaluationResults indexes.
        const auto length = static_cast<int32_t>(model.codes.size());
        if (withConstants_) {
            return library_.bind<EngineExports::Constants::TestingMainFF>("TestingMainFF")(
                nullptr, dataSetType, run.constData(), results, model.codes.data(), length, model.constants.data(),
                static_cast<int32_t>(model.constants.size()));
        }
        return library_.bind<EngineExports::Plain::TestingMainFF>("TestingMainFF")(
            nullptr, dataSetType, run.constData(), results, model.codes.data(), length);
    }

private:
    EngineLibrary library_;
    bool withConstants_;
};

// Each test runs on both libraries: the parameter is whether the library has random constants.
class EvolutionLibraryTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The library was opened when the fixture was constructed; a failed load is caught here,
        // before a call could go through a null symbol.
        ASSERT_TRUE(engine.isLoaded()) << engine.name();
        // The recorder outlives the test. Without this it would keep old events, and also old
        // handlers whose captured references point into a finished test.
        Reset();
        best = bestModelsPath();
    }

    QByteArray write(const RunFileFixture& fixture)
    {
        return fixture.write(dir.filePath(QString("run%1.dov").arg(++files))).toUtf8();
    }

    // Only a name is made here, no file, so fileExists() later tells whether the engine wrote one.
    // The counter is shared with write(), which keeps names distinct.
    QByteArray bestModelsPath() { return dir.filePath(QString("best%1.bin").arg(++files)).toUtf8(); }

    // Writes to the current `best` and `count`; when the engine ends early, `count` keeps its
    // previous value.
    int32_t evolve(const QByteArray& run, const Evolution& e) { return engine.evolve(run, best, e, &count); }

    // The records of the best-models file of a run of `genes` genes.
    std::vector<FileRecord> records(int genes = 3)
    {
        // `genes` must be the gene count of the run, because with constants it decides how many of
        // them are read for a record.
        bool complete = false;
        std::vector<FileRecord> list =
            ReadBestModels(QString::fromUtf8(best), engine.constantRecords(genes), &complete);
        EXPECT_TRUE(complete) << best.constData();
        return list;
    }

    bool fileExists() const { return QFile::exists(QString::fromUtf8(best)); }

    // The constants a host passes with a model of `genes` genes.
    std::vector<double> hostConstants(int genes = 3) const
    {
        return std::vector<double>(static_cast<size_t>(engine.constantRecords(genes)), 1.5);
    }

    QTemporaryDir dir;
    int files = 0;
    // Path and flag come from the same parameter, so the library and its signatures always fit
    // together.
    Engine engine{GetParam() ? OSTRELNC_PATH : OSTREL_PATH, GetParam()};
    QByteArray best;     // the best-models file of the test's evolution
    // No evolution yields a negative number of models, so finding -5 afterwards shows that the
    // engine left the count alone.
    int32_t count = -5;  // its ModelCount
};

// false is the library without constants, true the one with them; the lambda puts the build into
// the test's name.
INSTANTIATE_TEST_SUITE_P(Builds, EvolutionLibraryTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ostrelnc" : "Ostrel"; });

// Samples with two inputs and no zero in the second; a zero there at `zeroAt` when it is set.
SampleRows SumRowsWithoutZero(int count, int zeroAt = -1)
{
    // Sample i holds i + 1, half of that, and their sum: i = 1 gives 2, 1 and 3. So d0 / d1 is 2
    // wherever d1 is not zero. `zeroAt` counts from 0, and -1 matches no sample.
    SampleRows rows;
    for (int i = 0; i < count; ++i) {
        const double d0 = i + 1;
        const double d1 = i == zeroAt ? 0.0 : 0.5 * (i + 1);
        rows.push_back({d0, d1, d0 + d1});
    }
    return rows;
}

TEST_P(EvolutionLibraryTest, AFreshStartThatStopsAtGenerationZeroRecordsOneModel)
{
    Evolution e;
    e.stopType = 0;
    e.stopValue = 0.7;
    ASSERT_EQ(evolve(write(RunFileFixture()), e), EngineResult::Done);

    const CallbackRecorder& r = Recorder();
    // Generation 0 of a fresh start is reported through the initial-population callback, so no
    // generation call is due.
    EXPECT_TRUE(r.generations.empty());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(r.count("runDone"), 1u);
    EXPECT_EQ(r.count("testingStarts"), 0u);
    const std::vector<FileRecord> list = records();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].generation, 0);
    // The last initial-population call carries the real figures of generation 0.
    ASSERT_FALSE(r.init.empty());
    EXPECT_EQ(list[0].trainingFitness, r.init.back().bestFitness);
    EXPECT_EQ(list[0].trainingMaxFitness, 1000.0);
    // No testing pass was asked for, so the testing figures stay at zero.
    EXPECT_EQ(list[0].testingFitness, 0.0);
}

TEST_P(EvolutionLibraryTest, ClearingTheInitialProgressFlagEndsTheRunWithoutAFile)
{
    Recorder().stopInit = [](const ProgressCall&) { return true; };
    Evolution e;
    e.stopType = 0;
    e.stopValue = 10;
    EXPECT_EQ(evolve(write(RunFileFixture()), e), EngineResult::InitialPopulationStopped);

    const CallbackRecorder& r = Recorder();
    ASSERT_EQ(r.init.size(), 1u);
    // This first call comes before any chromosome has a fitness to show, while the maximum is
    // already known.
    EXPECT_EQ(r.init[0].bestFitness, 0.0);
    EXPECT_EQ(r.init[0].maxFitness, 1000.0);
    EXPECT_EQ(r.count("runDone"), 0u);
    EXPECT_FALSE(fileExists());
    // A run stopped this early leaves neither a file nor a model count.
    EXPECT_EQ(count, -5);
}

TEST_P(EvolutionLibraryTest, AHostStopInAClassificationRunRepeatsTheLastRecord)
{
    // Class 1 inside a circle: no random population gets it all right, and improvements come.
    SampleRows rows;
    // A 7 by 7 grid from -6 to 6 in steps of 2. The bound is strict: (4, 0) gives 16 and is class
    // 1, (4, 2) gives exactly 20 and is class 0; 13 of the 49 points are class 1.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) {
            const double x = -6.0 + 2.0 * i;
            const double y = -6.0 + 2.0 * j;
            rows.push_back({x, y, x * x + y * y < 20.0 ? 1.0 : 0.0});
        }
    const QByteArray run =
        write(RunFileFixture().set("set_gen#ProblemCategory", 1, 2).set("set_ff#ErrorType", 12, 2).setSamples(1, rows));
    // The host stops at the first generation whose best fitness differs from the one before by the
    // engine's tolerance; an evolution that finds none in 300 generations is tried again.
    bool improved = false;
    for (int attempt = 0; attempt < 5 && !improved; ++attempt) {
        // Each attempt needs an empty recorder and its own file, or the comparisons below would
        // mix the records of two evolutions.
        CallbackRecorder& r = Reset();
        r.stopGeneration = [&improved](const ProgressCall& call) {
            const std::vector<ProgressCall>& calls = Recorder().generations;
            // The recorder appends a call before asking this function, so the current call is
            // already the last element. With two calls the previous one is at index 0; with one,
            // the last initial-population call serves instead.
            const double before =
                calls.size() > 1 ? calls[calls.size() - 2].bestFitness : Recorder().init.back().bestFitness;
            // Answering true here ends the evolution, so the flag still describes the last
            // generation when evolve() returns.
            improved = std::abs(call.bestFitness - before) >= 1e-11;  // the engine's rule
            return improved || call.generation >= 300;
        };
        best = bestModelsPath();
        Evolution e;
        e.stopType = 0;
        e.stopValue = 1000;
        const int32_t result = evolve(run, e);
        if (r.generations.empty())
            continue;  // the maximum was reached at once
        ASSERT_EQ(result, EngineResult::HostStopped);
        // The host also stops at generation 300 without an improvement; the return code is the
        // same, but there is no pair of records to examine.
        if (!improved)
            continue;
        const int32_t stopped = r.generations.back().generation;
        const std::vector<FileRecord> list = records();
        // At least one record from before the improvement, the improvement's own, and the repeat
        // written for the host's stop.
        ASSERT_GE(list.size(), 3u);
        EXPECT_EQ(count, static_cast<int32_t>(list.size()));
        const FileRecord& last = list.back();
        const FileRecord& before = list[list.size() - 2];
        EXPECT_EQ(before.generation, stopped);
        EXPECT_EQ(last.generation, stopped);
        EXPECT_EQ(last.trainingFitness, before.trainingFitness);
        EXPECT_EQ(last.trainingFitness, r.generations.back().bestFitness);
        EXPECT_EQ(last.codes, before.codes);
        // The third record from the end must be of an earlier generation, which shows that the
        // stop added exactly one repeat.
        EXPECT_NE(list[list.size() - 3].generation, stopped);
    }
    EXPECT_TRUE(improved) << "no evolution improved within 300 generations";
}

TEST_P(EvolutionLibraryTest, TheTestingPassFollowsRunDoneAndFillsTheLastRecord)
{
    // Without division every model is defined on every sample.
    RunFileFixture fixture;
    fixture.setFunctions({NativeFunction(0, 2, "+"), NativeFunction(1, 2, "-"), NativeFunction(2, 2, "*")})
        .setSamples(2, SumRowsWithoutZero(5));
    const QByteArray run = write(fixture);
    CallbackRecorder& r = Recorder();
    // When this callback comes the file must not exist yet: it is written later, with the testing
    // figures in its last record.
    r.onRunDone = [this] { EXPECT_FALSE(fileExists()); };
    Evolution e;
    e.stopType = 0;
    e.stopValue = 3;
    e.evaluateTestingSet = -1;
    ASSERT_EQ(evolve(run, e), EngineResult::Done);

    EXPECT_EQ(r.count("runDone"), 1u);
    EXPECT_EQ(r.count("testingStarts"), 1u);
    EXPECT_EQ(r.count("testingDone"), 1u);
    // Eight events: runDone, testingStarts, one for each of the five testing samples, and
    // testingDone.
    const std::vector<std::string> tail(r.events.end() - 8, r.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"runDone", "testingStarts", "sample", "sample", "sample", "sample",
                                              "sample", "testingDone"}));
    const std::vector<FileRecord> list = records();
    ASSERT_FALSE(list.empty());
    const std::array<double, 3> figures = r.testingDone[0];
    EXPECT_EQ(list.back().testingFitness, figures[0]);
    EXPECT_EQ(list.back().testingRSquare, figures[1]);
    EXPECT_EQ(list.back().testingMaxFitness, figures[2]);
    EXPECT_EQ(figures[2], 500.0);  // five testing samples of SR 100
    // Only the last record receives testing figures; those before it keep zero.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        EXPECT_EQ(list[i].testingFitness, 0.0);

    // The model of the last record scores the same on the testing set through TestingMainFF.
    double results[EvaluationResultsSize] = {};
    // Data set 2 is the testing set. Fitness and R-square are compared to within a few units in
    // the last place, the maximum exactly.
    ASSERT_EQ(engine.test(2, run, results, list.back()), EngineResult::Done);
    EXPECT_DOUBLE_EQ(results[EvaluationResults::Fitness], figures[0]);
    EXPECT_DOUBLE_EQ(results[EvaluationResults::RSquare], figures[1]);
    EXPECT_EQ(results[EvaluationResults::MaxFitness], figures[2]);
}

TEST_P(EvolutionLibraryTest, AModelUndefinedOnATestingSampleEndsTheRunWithThree)
{
    // One chromosome: the host's d0 / d1 + (d0 - d0) + (d0 - d0); the third testing sample has d1 = 0.
    const QByteArray run = write(RunFileFixture()
                                     .set("set_gen#Chromosomes", 1)
                                     .setSamples(1, SumRowsWithoutZero(10))
                                     .setSamples(2, SumRowsWithoutZero(5, 2)));
    Evolution e;
    e.stopType = 0;
    // With a host model and a limit of 0 nothing evolves, so the model that reaches the testing
    // pass is the host's own.
    e.stopValue = 0;
    e.startFromModel = -1;
    e.evaluateTestingSet = -1;
    e.codes = ModelOf(
        engine.shape(),
        {{Divide, Terminal(0), Terminal(1)}, {Minus, Terminal(0), Terminal(0)}, {Minus, Terminal(0), Terminal(0)}});
    e.constants = hostConstants();
    ASSERT_EQ(evolve(run, e), EngineResult::TestingUndefined);

    const CallbackRecorder& r = Recorder();
    // A start from a model makes no initial-population calls; its generation 0 arrives through the
    // generation callback.
    EXPECT_TRUE(r.init.empty());
    ASSERT_EQ(r.generations.size(), 1u);
    EXPECT_EQ(r.generations[0].generation, 0);
    // Samples 0 and 1 are reported. Sample 2 would divide 3 by 0, and the pass ends there without
    // a call for it, yet testingDone still follows.
    ASSERT_EQ(r.samples.size(), 2u);
    EXPECT_EQ(r.samples[1].index, 1);
    EXPECT_EQ(r.samples[1].output, 2.0);  // 2 / 1
    EXPECT_EQ(r.samples[1].undefined, 0);
    ASSERT_EQ(r.testingDone.size(), 1u);
    EXPECT_EQ(r.testingDone[0], (std::array<double, 3>{Undefined, Undefined, 500.0}));
    const std::vector<FileRecord> list = records();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(count, 1);
    // Despite the error code the file is written, with the host's model unchanged and the
    // undefined figures in its record.
    EXPECT_EQ(list[0].codes, e.codes);
    EXPECT_EQ(list[0].testingFitness, Undefined);
    EXPECT_EQ(list[0].testingRSquare, Undefined);
    EXPECT_EQ(list[0].testingMaxFitness, 500.0);
}

TEST_P(EvolutionLibraryTest, ASimpleFunctionIsFoundAndItsModelScoresTheReportedFitness)
{
    // y = x² + x on 20 samples with the arithmetic functions.
    SampleRows rows;
    // x runs from -2 to 2.75. Steps of a quarter and their squares are exact in binary, so the
    // targets carry no rounding error.
    for (int i = 0; i < 20; ++i) {
        const double x = -2.0 + 0.25 * i;
        rows.push_back({x, x * x + x});
    }
    const QByteArray run = write(RunFileFixture()
                                     .set("set_gen#Genes", 2)
                                     .set("set_gen#Head", 5)
                                     .set("set_gen#Chromosomes", 50)
                                     .set("set_ff#ErrorType", 2, 2)
                                     .setSamples(1, rows));
    // A bound on the search: a host stop returns HostStopped instead of Done, which fails the
    // assertion below rather than letting the test run on.
    Recorder().stopGeneration = [](const ProgressCall& call) { return call.generation >= 1000; };
    Evolution e;
    e.stopType = 3;
    ASSERT_EQ(evolve(run, e), EngineResult::Done) << "no perfect model in 1000 generations";

    const double maximum = 20 * 100.0;
    // Two genes, as set in the run file above, not the default three.
    const std::vector<FileRecord> list = records(2);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().trainingFitness, maximum);
    EXPECT_EQ(list.back().trainingMaxFitness, maximum);
    double results[EvaluationResultsSize] = {};
    // Data set 1 is the training set, so the score must equal the recorded training fitness
    // exactly.
    ASSERT_EQ(engine.test(1, run, results, list.back()), EngineResult::Done);
    EXPECT_EQ(results[EvaluationResults::Fitness], list.back().trainingFitness);
    EXPECT_EQ(results[EvaluationResults::MaxFitness], maximum);
    EXPECT_EQ(results[EvaluationResults::UndefinedSamples], 0.0);
}

TEST_P(EvolutionLibraryTest, ASeededStartFromAnInvalidModelIsRefused)
{
    Evolution e;
    e.startFromModel = -1;
    // The length is right and only the contents are wrong, so the refusal comes from the check of
    // the codes.
    e.codes.assign(static_cast<size_t>(engine.shape().length()), Plus);  // functions in the tails
    e.constants = hostConstants();
    EXPECT_EQ(evolve(write(RunFileFixture()), e), EngineResult::InvalidModel);
    // The model is refused before the first callback, and no file or count is written.
    EXPECT_TRUE(Recorder().events.empty());
    EXPECT_FALSE(fileExists());
    EXPECT_EQ(count, -5);
}

TEST_P(EvolutionLibraryTest, WithoutCallbacksOrAClearTestingAnswerTheRunEndsWithItsFile)
{
    const QByteArray run = write(RunFileFixture());
    for (const int16_t testingAnswer : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(testingAnswer);
        // Refers to the one recorder just emptied, so it also sees the calls of the evolution
        // below.
        const CallbackRecorder& r = Reset();
        best = bestModelsPath();
        Evolution e;
        e.stopType = 0;
        e.stopValue = 3;
        e.evaluateTestingSet = testingAnswer;  // 1 is neither true nor false: no testing pass
        // Pairs the two cases: answer 0 runs with null callbacks, answer 1 with all of them, so in
        // the second a testing pass would show up in the recorder.
        e.withCallbacks = testingAnswer == 1;
        EXPECT_EQ(evolve(run, e), EngineResult::Done);
        EXPECT_EQ(r.count("testingStarts"), 0u);
        const std::vector<FileRecord> list = records();
        EXPECT_FALSE(list.empty());
        EXPECT_EQ(count, static_cast<int32_t>(list.size()));
    }
}

}  // namespace
