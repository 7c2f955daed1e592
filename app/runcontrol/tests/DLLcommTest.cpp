// The model testing driver with a scripted engine.
#include "runcontrol/DLLcomm.h"
#include "runcontrol/EngineBinding.h"
#include "runcontrol/RunControlErrors.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "utilities/NumberedError.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/ProgramFolderWithoutEngines.h"
#include "testruns/RunFixtures.h"

#include "FakeEngine.h"
#include "RunCopies.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace runcontrol;

namespace {

constexpr double kNoValue = -11111;

// Records what it is told as text, in order, so that one comparison with a list checks sequence
// and values together. The continue flag is left as it came, so a pass reporting here runs to its
// end.
class ResultsTarget final : public IResultsTarget {
public:
    QStringList calls;
    EvaluationResultsArray results{};
    void CalcUpdateScreen(int32_t pSampleIndex, double pModelValue, int32_t, int32_t&) override
    {
        calls << QStringLiteral("sample %1 %2").arg(pSampleIndex).arg(pModelValue);
    }
    void CalcEnd(const EvaluationResultsArray& pResults) override
    {
        calls << QStringLiteral("calcEnd");
        results = pResults;
    }
};

class HistoryTarget final : public IHistoryTarget {
public:
    QStringList calls;
    // Sample indexes count from 0, so the default -1 matches none of them and the pass is not
    // stopped. With 0 the flag is cleared at the first sample.
    int32_t stopAt = -1;
    void TestUpdateScreen(int32_t pSampleIndex, int32_t& pContinue) override
    {
        calls << QStringLiteral("sample %1").arg(pSampleIndex);
        if (pSampleIndex == stopAt)
            pContinue = 0;
    }
    void TestEnd(double pFitness, double pRSquare, double pMaxFitness) override
    {
        // QString::arg writes a double in its short form, so 640 appears as "640" and 0.75 as
        // "0.75", which is what the expected strings rely on.
        calls << QStringLiteral("testEnd %1 %2 %3").arg(pFitness).arg(pRSquare).arg(pMaxFitness);
    }
};

class DLLcommTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two outputs make an unstopped pass report samples 0 and 1. The figures differ from one
        // another, so a swapped pair would show in the expectations.
        engine.sampleOutputs = {1.5, 2.5};
        engine.testingResults[EvaluationResults::Fitness] = 640;
        engine.testingResults[EvaluationResults::RSquare] = 0.75;
        engine.testingResults[EvaluationResults::MaxFitness] = 1000;
        engine.testingResults[EvaluationResults::RMSE] = 0.5;
    }

    // Members are destroyed in reverse order: comm goes first, then the engine it calls, then the
    // run copies.
    RunCopies runs;
    FakeEngine engine;
    DLLcomm comm;
};

}  // namespace

// Goes through both libraries with one DLLcomm. The first call succeeds and the second fails by
// result code, which must still reach CalcEnd before the error is raised.
TEST_F(DLLcommTest, CalculateChartsHandsTheResultsToCalcEndAndAFailureRaises1111AfterIt)
{
    for (const bool constants : {false, true}) {
        SCOPED_TRACE(constants);
        const std::shared_ptr<::Run> run = runs.load({.constants = constants, .testingSet = true});
        ResultsTarget target;
        comm.InitEngineCall(&target, run);
        // The pass for the other library left a failure code in the shared engine, so success is
        // set again.
        engine.testingResult = 0;
        comm.CalculateCharts(dsTestingSet, run->Algorithm());
        EXPECT_EQ(target.calls, (QStringList{"sample 0 1.5", "sample 1 2.5", "calcEnd"}));
        EXPECT_EQ(target.results, engine.testingResults);

        // The next CalculateCharts adds to testingCalls, so this reference is read only before
        // that call.
        const FakeEngine::TestingCall& call = engine.testingCalls.back();
        EXPECT_EQ(call.constantsLibrary, constants);
        EXPECT_TRUE(call.withCallback);
        EXPECT_EQ(call.set, dsTestingSet);
        EXPECT_EQ(call.runPath, run->Path());
        EXPECT_EQ(call.codes, codesOf(*run->RunModels()->CurrentModel()));
        // The constants library gets nine constants of 0.5. The plain function has no such
        // parameter, and the fake then records an empty vector.
        EXPECT_EQ(call.constants, std::vector<double>(constants ? 9 : 0, 0.5));

        // Emptied so that the last entry below can only come from the failing call.
        target.calls.clear();
        engine.testingResult = EngineResult::SamplesNotRead;
        expectNumberedError([&] { comm.CalculateCharts(dsTrainingSet, run->Algorithm()); }, Errors::TestingFailed,
                            "CalculateCharts", "Error testing the set.");
        EXPECT_EQ(target.calls.last(), "calcEnd");
    }
}

// The fake fills in its figures whatever code it returns, so the -11111 expected for the two
// failing codes has to come from the driver, which must go by the code and not by the result
// array.
TEST_F(DLLcommTest, TestCurrentModelHandsTestEndTheFiguresOrNoValueAndSavesTheRun)
{
    struct Case {
        // The fake returns this code regardless of a stop, so a case has to pair code and stopAt
        // by hand.
        int32_t code;
        int32_t stopAt;
        QString testEnd;
    };
    const Case cases[] = {
        {EngineResult::Done, -1, "testEnd 640 0.75 1000"},
        {EngineResult::TestingStopped, 0, "testEnd -11111 -11111 -11111"},
        {EngineResult::InvalidModel, -1, "testEnd -11111 -11111 -11111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::shared_ptr<::Run> run = runs.load({.constants = true});
        HistoryTarget target;
        target.stopAt = c.stopAt;
        comm.InitEngineCall(&target, run);
        engine.testingResult = c.code;
        // Changed in memory only. Finding the new name in the file afterwards shows that the test
        // pass saved the run, also when the engine returned a failure.
        run->SetName("tested");
        comm.TestCurrentModel(dsTrainingSet, run->Algorithm());
        EXPECT_EQ(target.calls.last(), c.testEnd);
        // A stop at sample 0 leaves "sample 0" and the testEnd line, 2 entries. An unstopped pass
        // gives two samples and the testEnd line, 3 entries.
        EXPECT_EQ(target.calls.count(), c.stopAt >= 0 ? 2 : 3);
        EXPECT_EQ(RunCopies::storedName(run->Path()), "tested");
    }
}

TEST_F(DLLcommTest, NothingHappensWithAnEmptyHistoryOrWithoutInitEngineCall)
{
    const std::shared_ptr<::Run> run = runs.load({});
    // The file still holds "sum of two", so a save made by one of the calls below would show up as
    // a changed stored name.
    run->SetName("changed");
    HistoryTarget history;
    ResultsTarget results;

    comm.TestCurrentModel(dsTrainingSet, atBasic);
    comm.CalculateCharts(dsTrainingSet, atBasic);
    // From here on a target and a run are set, and the missing model alone has to keep the engine
    // from being called.
    run->RunModels()->Clear();
    comm.InitEngineCall(&history, run);
    comm.TestCurrentModel(dsTrainingSet, atBasic);

    EXPECT_TRUE(engine.testingCalls.empty());
    EXPECT_TRUE(history.calls.isEmpty());
    EXPECT_TRUE(results.calls.isEmpty());
    EXPECT_EQ(RunCopies::storedName(run->Path()), "sum of two");
}

// A testing set of a time series goes to the function given to SetTimeSeriesTesting, while its
// training set still goes to the engine. One target hears both routes, so its list shows the order
// of all three passes.
TEST_F(DLLcommTest, ATimeSeriesIsTestedOnItsTestingSetThroughTheTimeSeriesTesting)
{
    const std::shared_ptr<::Run> run = runs.load({.testingSet = true, .timeSeries = true});
    HistoryTarget target;
    std::vector<double> figures{7, 0.5, 1000};
    int withProgress = 0;
    comm.SetTimeSeriesTesting(
        [&](::Run& tested, double& fitness, double& rSquare, double& maxFitness, SampleOutputCallback progress) {
            EXPECT_EQ(&tested, run.get());
            // Counts just the calls that bring a callback. Sample 9 lies outside the two samples
            // of the scripted engine, so its line in the target can only come from here.
            if (progress != nullptr) {
                ++withProgress;
                int32_t go = 1;
                progress(9, 0.0, 0, &go);
            }
            // Once the test empties figures, the three references stay as the driver handed them
            // over. The -11111 expected for that pass shows that the driver sets them to it
            // beforehand.
            if (!figures.empty()) {
                fitness = figures[0];
                rSquare = figures[1];
                maxFitness = figures[2];
            }
        });
    comm.InitEngineCall(&target, run);
    comm.TestCurrentModel(dsTestingSet, run->Algorithm());
    figures.clear();
    comm.TestCurrentModel(dsTestingSet, run->Algorithm());
    EXPECT_TRUE(engine.testingCalls.empty());
    comm.TestCurrentModel(dsTrainingSet, run->Algorithm());
    EXPECT_EQ(engine.testingCalls.size(), 1u);
    // Seven entries: two for each time series pass and three for the engine's pass over the
    // training set.
    EXPECT_EQ(target.calls, (QStringList{"sample 9", "testEnd 7 0.5 1000", "sample 9", "testEnd -11111 -11111 -11111",
                                         "sample 0", "sample 1", "testEnd 640 0.75 1000"}));

    // Called for another panel, the testing reports its samples to none.
    double fitness = 1, rSquare = 2, maxFitness = 3;
    comm.CalculateTimeSeriesTesting(*run, fitness, rSquare, maxFitness);
    // Still 2 after the third call of the function, so the direct call passed a null callback.
    EXPECT_EQ(withProgress, 2);
    EXPECT_EQ(target.calls.size(), 7);
}

// The callback is static and gets no object, so it has to find its target through what
// InitEngineCall set up. The three steps are no call yet, a null target and a target that stops.
TEST_F(DLLcommTest, TheSampleCallbackServesTheTargetOrLetsThePassRun)
{
    const std::shared_ptr<::Run> run = runs.load({});
    // 7 is neither stop nor continue, so a 1 afterwards proves that the callback wrote the flag.
    int32_t flag = 7;
    DLLcomm::CalcUpdateScreenCallback(3, 1.0, 0, &flag);
    EXPECT_EQ(flag, 1);

    // A bare nullptr would fit both the results and the history overload, so the cast picks one.
    comm.InitEngineCall(static_cast<IResultsTarget*>(nullptr), run);
    flag = 7;
    DLLcomm::CalcUpdateScreenCallback(3, 1.0, 0, &flag);
    EXPECT_EQ(flag, 1);

    HistoryTarget target;
    target.stopAt = 3;
    comm.InitEngineCall(&target, run);
    // Starts as continue, so the 0 below has to come from the target's stop at sample 3.
    flag = 1;
    DLLcomm::CalcUpdateScreenCallback(3, 1.0, 0, &flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(target.calls, QStringList{"sample 3"});
}

// GetSeedFitness reports failure in two ways without throwing: a result code of the engine through
// SeedFitnessCode, and an error such as a missing library through SeedFitnessError. Both return a
// fitness of 0 and leave the model's figures alone.
TEST_F(DLLcommTest, GetSeedFitnessWritesTheModelsFiguresOnlyOnSuccess)
{
    struct Case {
        DataSetEnum set;
        int32_t code;
        bool withEngine;
        double fitness;
        long error;
    };
    const Case cases[] = {
        {dsTrainingSet, EngineResult::Done, true, 640, 0},
        {dsTestingSet, EngineResult::Done, true, 640, 0},
        {dsTrainingSet, EngineResult::InvalidModel, true, 0, 0},
        {dsTrainingSet, EngineResult::Done, false, 0, Errors::FileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        SCOPED_TRACE(c.code);
        const std::shared_ptr<::Run> run = runs.load({.constants = true, .testingSet = true});
        Model& model = *run->RunModels()->CurrentModel();
        // Values the engine does not return, so an unwanted write to the testing figures is
        // visible.
        model.SetTestingFitness(5);
        model.SetTestingRSquare(0.25);
        engine.testingResult = c.code;
        std::optional<ProgramFolderWithoutEngines> noEngines;
        std::optional<ScopedEngineFunctions> unbound;
        // Both are needed: the empty function set takes the fake away, and the folder without
        // engines keeps a real library from being loaded in its place. As optionals they last
        // until the end of this case.
        if (!c.withEngine) {
            noEngines.emplace();
            unbound.emplace(EngineFunctions{});
        }
        const double fitness = comm.GetSeedFitness(run, c.set);

        EXPECT_EQ(fitness, c.fitness);
        // The case without an engine follows one that ended in InvalidModel on the same DLLcomm.
        // The 0 expected here shows that an old code does not linger.
        EXPECT_EQ(comm.SeedFitnessCode(), c.withEngine ? c.code : 0);
        EXPECT_EQ(errorNumber([&] {
                      if (comm.SeedFitnessError())
                          std::rethrow_exception(comm.SeedFitnessError());
                  }),
                  c.error);
        const bool written = c.fitness != 0;
        const bool training = c.set == dsTrainingSet;
        // 108 is the training fitness the loaded model brings along. It changes to 640 only for a
        // successful pass over the training set.
        EXPECT_EQ(model.TrainingFitness(), written && training ? 640 : 108);
        EXPECT_EQ(model.TestingFitness(), written && !training ? 640 : 5);
        EXPECT_EQ(model.TestingRSquare(), written && !training ? 0.75 : 0.25);
        // The engine returns a maximum of 1000, but this call does not pass it on to the model.
        EXPECT_EQ(model.TestingFitnessMax(), 0);
        if (c.withEngine) {
            EXPECT_FALSE(engine.testingCalls.back().withCallback);
            EXPECT_EQ(engine.testingCalls.back().constants, std::vector<double>(9, 0.5));
        }
    }
    // After four calls the driver's own results and run path are still empty, so a seed fitness
    // leaves no trace in the state the chart and history passes use.
    EXPECT_EQ(comm.Results(), EvaluationResultsArray{});
    EXPECT_TRUE(comm.RunPath().isEmpty());
}

TEST_F(DLLcommTest, AMissingLibraryRaises53AndAMissingExport453)
{
    const std::shared_ptr<::Run> run = runs.load({});
    ResultsTarget target;
    comm.InitEngineCall(&target, run);
    // Holds for the whole test, so both calls have to look for a library in the program folder.
    const ScopedEngineFunctions unbound(EngineFunctions{});
    {
        const ProgramFolderWithoutEngines noEngines;
        EXPECT_EQ(errorNumber([&] { comm.CalculateCharts(dsTrainingSet, atBasic); }), Errors::FileNotFound);
    }
    // A library of the program folder that is not an engine.
    const ProgramFolderWithoutEngines folder;
    // The link puts a loadable library under the name looked up for atBasicRand. Loading then
    // succeeds and the search for the exports fails, which gives the other error number.
    ASSERT_TRUE(QFile::link(QStringLiteral(SOLVENAR_BIN "/libQuessly.so"), platform::programFile("libOstrelnc.so")));
    EXPECT_EQ(errorNumber([&] { comm.CalculateCharts(dsTrainingSet, atBasicRand); }), Errors::EntryPointNotFound);
    // CalcEnd is not called either: the failure comes before the engine runs, unlike a failure
    // code from the engine.
    EXPECT_TRUE(target.calls.isEmpty());
}
