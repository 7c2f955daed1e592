// The evolution driver with a scripted engine.
#include "runcontrol/EvolveFF.h"
#include "runcontrol/DLLcomm.h"
#include "runcontrol/RunControlErrors.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "utilities/NumberedError.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/RunFixtures.h"

#include "FakeEngine.h"
#include "RecordingRunPanel.h"
#include "RunCopies.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace runcontrol;

namespace {

// The generations identify a history: two models from the loaded file against three in the
// scripted best models file. The lengths differ as well, so the index of the current model, 2 or
// 3, also tells which one is in place.
const std::vector<int32_t> kOldHistory{7, 8};
const std::vector<int32_t> kEvolved{0, 4, 9};

class EvolveFFTest : public ::testing::Test {
protected:
    std::shared_ptr<::Run> load(bool constants, bool testingSet = false)
    {
        return runs.load({.constants = constants, .testingSet = testingSet});
    }

    static int32_t evolve(const std::shared_ptr<::Run>& run, RecordingRunPanel& panel, bool optimize)
    {
        return EvolutionDriverFor(run->Algorithm()).StartEvolution(run, panel, optimize);
    }

    RunCopies runs;
    // Takes the place of the engine functions for as long as the fixture lives.
    FakeEngine engine;
};

}  // namespace

namespace {

struct EngineResultCase {
    // The number of models the engine claims to have written, which need not agree with the file.
    int32_t code;
    int32_t count;
    // Whether the evolved models are expected to replace the run's history.
    bool loads;
    bool partialFile;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the namespace of
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const EngineResultCase& c, std::ostream* os)
{
    *os << "code " << c.code << ", count " << c.count;
}

// The fixture already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in Test a second time.
class ResultCodeTest : public EvolveFFTest, public ::testing::WithParamInterface<EngineResultCase> {};

}  // namespace

TEST_P(ResultCodeTest, KeepsOrReplacesTheHistoryBetweenTwoSavesAndOneEndRun)
{
    const EngineResultCase& c = GetParam();
    const std::shared_ptr<::Run> run = load(true);
    // A file is supplied for every code, including the failures. A kept history is therefore the
    // driver's decision and not the result of a missing file.
    BestModelsFileWriter file = bestModelsOf(*run, kEvolved);
    if (c.partialFile)
        file.cut(20);
    engine.bestModels = file.bytes();
    engine.result = c.code;
    engine.modelCount = c.count;

    // A name changed before the call is in the file when the engine runs (first save); one
    // changed while it runs is there with the history by EndRun (second save).
    run->SetName("before the engine");
    QString storedDuringEngine;
    // The fake calls this before it reports progress or writes the models, so the name read here
    // can only come from the save made before the engine call.
    engine.duringEvolve = [&](const FakeEngine::EvolveCall& call) {
        storedDuringEngine = RunCopies::storedName(call.runPath);
        run->SetName("while the engine runs");
    };
    RecordingRunPanel panel;
    QString storedAtEndRun;
    int modelsAtEndRun = -1;
    panel.onEndRun = [&] {
        storedAtEndRun = RunCopies::storedName(run->Path());
        modelsAtEndRun = RunCopies::storedModels(run->Path());
    };

    EXPECT_EQ(evolve(run, panel, false), c.code);
    EXPECT_EQ(generationsOf(*run), c.loads ? kEvolved : kOldHistory);
    EXPECT_EQ(run->RunModels()->CurrentModelIndex(), c.loads ? 3 : 2);
    // The best models file is removed after its models were loaded and stays in place when they
    // were not.
    EXPECT_EQ(QFileInfo::exists(EvolveFFRand().BestModelsPath()), !c.loads);
    EXPECT_EQ(storedDuringEngine, "before the engine");
    EXPECT_EQ(storedAtEndRun, "while the engine runs");
    EXPECT_EQ(modelsAtEndRun, c.loads ? 3 : 2);
    // Holds for every code in the table: the panel is told of the end once, after the second save,
    // whether the engine succeeded or failed.
    EXPECT_EQ(panel.calls.count("endRun"), 1);
    EXPECT_EQ(panel.calls.last(), "endRun");
}

// HostStopped appears twice because the count decides its outcome: 0 keeps the old history, 3
// loads the new one. A count above zero is not enough by itself, as BestModelsNotWritten with 3
// models still keeps the history.
INSTANTIATE_TEST_SUITE_P(Codes, ResultCodeTest,
                         ::testing::Values(EngineResultCase{EngineResult::Done, 3, true, false},
                                           EngineResultCase{EngineResult::HostStopped, 0, false, false},
                                           EngineResultCase{EngineResult::HostStopped, 3, true, false},
                                           EngineResultCase{EngineResult::TestingStopped, 3, true, false},
                                           EngineResultCase{EngineResult::TestingUndefined, 3, true, false},
                                           EngineResultCase{EngineResult::ZeroSize, 0, false, false},
                                           EngineResultCase{EngineResult::UserFunctionsNotPrepared, 0, false, false},
                                           EngineResultCase{EngineResult::SettingsNotRead, 0, false, false},
                                           EngineResultCase{EngineResult::UserFunctionFailed, 0, false, false},
                                           EngineResultCase{EngineResult::SamplesNotRead, 0, false, false},
                                           EngineResultCase{EngineResult::UnknownSymbol, 0, false, false},
                                           EngineResultCase{EngineResult::InitialPopulationStopped, 0, false, false},
                                           EngineResultCase{EngineResult::NoInitialPopulation, 0, false, false},
                                           EngineResultCase{EngineResult::InvalidModel, 0, false, false},
                                           // A file the engine could not finish: models counted, the file partial.
                                           EngineResultCase{EngineResult::BestModelsNotWritten, 3, false, true},
                                           EngineResultCase{EngineResult::SequenceNotStarted, 0, false, false},
                                           EngineResultCase{EngineResult::OutOfMemory, 0, false, false}),
                         [](const ::testing::TestParamInfo<EngineResultCase>& info) {
                             // Test names may not contain a minus sign, so a code of -5 with count
                             // 0 becomes "Minus5Count0". Widening to 64 bits first keeps the
                             // negation of the smallest int32_t from overflowing. The count keeps
                             // the two HostStopped cases apart.
                             const int32_t code = info.param.code;
                             return (code < 0 ? "Minus" + std::to_string(-static_cast<int64_t>(code))
                                              : std::to_string(code)) +
                                    "Count" + std::to_string(info.param.count);
                         });

namespace {

class EngineArgumentsTest : public EvolveFFTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(EngineArgumentsTest, EvolvePassesZeroCodesAndOptimizeTheCurrentModel)
{
    const bool constants = GetParam();
    for (const bool testingSet : {false, true}) {
        SCOPED_TRACE(testingSet);
        const std::shared_ptr<::Run> run = load(constants, testingSet);
        Model& current = *run->RunModels()->CurrentModel();
        std::vector<int32_t> codes = codesOf(current);
        // Makes the current model differ from the one that was loaded, so the codes of the
        // optimizing call show that the model is taken as it stands in memory.
        codes.front() = fMinus;
        current.SetModel(codes);
        // The fixture's engine serves both rounds, so the calls of the first are dropped before
        // indexes 0 and 1 are used.
        engine.evolveCalls.clear();
        // A failing code keeps the history, so the second call below still finds the same current
        // model to start from.
        engine.result = EngineResult::SettingsNotRead;

        RecordingRunPanel panel;
        panel.stopValue = 0.75;
        panel.stopCondition = 2;
        evolve(run, panel, false);
        evolve(run, panel, true);
        ASSERT_EQ(engine.evolveCalls.size(), 2u);

        const FakeEngine::EvolveCall& evolving = engine.evolveCalls[0];
        const FakeEngine::EvolveCall& optimizing = engine.evolveCalls[1];
        EXPECT_EQ(evolving.constantsLibrary, constants);
        EXPECT_EQ(evolving.startFromModel, 0);
        // An evolution from scratch gets arrays of full length filled with zeros, not empty ones.
        // The constants follow the same rule, with nine zeros for the constants library.
        EXPECT_EQ(evolving.codes, std::vector<int32_t>(codes.size(), 0));
        EXPECT_EQ(evolving.constants, std::vector<double>(constants ? 9 : 0, 0.0));
        // True is handed to the engine as -1, not 1. The same goes for evaluateTesting below.
        EXPECT_EQ(optimizing.startFromModel, -1);
        EXPECT_EQ(optimizing.codes, codes);
        EXPECT_EQ(optimizing.constants, std::vector<double>(constants ? 9 : 0, 0.5));
        for (const FakeEngine::EvolveCall& call : engine.evolveCalls) {
            EXPECT_EQ(call.stopValue, 0.75);
            EXPECT_EQ(call.stopType, 2);
            EXPECT_EQ(call.evaluateTesting, testingSet ? -1 : 0);
            EXPECT_EQ(call.runPath, run->Path());
        }
        // Each start takes a new file name, and the driver remembers the latest one.
        EXPECT_NE(evolving.bestModelsPath, optimizing.bestModelsPath);
        EXPECT_EQ(optimizing.bestModelsPath, EvolutionDriverFor(run->Algorithm()).BestModelsPath());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineArgumentsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Constants" : "Plain"; });

TEST_F(EvolveFFTest, ACorruptBestModelsFileKeepsTheHistoryAndReachesTheCaller)
{
    const std::shared_ptr<::Run> run = load(false);
    BestModelsFileWriter file = bestModelsOf(*run, kEvolved);
    engine.bestModels = file.whole(1).bytes();  // a record that ends after its length
    // Three good models plus the broken record, so the reader goes on to the fourth. That the
    // history is kept shows that nothing is replaced until the whole file has been read.
    engine.modelCount = 4;
    RecordingRunPanel panel;
    EXPECT_EQ(errorNumber([&] { evolve(run, panel, false); }), 42003);
    EXPECT_EQ(generationsOf(*run), kOldHistory);
    // The error leaves StartEvolution before the panel is told of an end, unlike the engine's own
    // failure codes.
    EXPECT_EQ(panel.calls.count("endRun"), 0);
}

// The engine function is noexcept, so an exception passing through it would end the program. The
// driver has to hold the error back in the callback, clear the flag, and raise it after the engine
// has returned.
TEST_F(EvolveFFTest, APanelThatRaisesInACallbackStopsTheEngineAndTheErrorFollowsItsReturn)
{
    const std::shared_ptr<::Run> run = load(true, true);
    engine.initReports = {{0, 0, 0, 1000, 0}, {300, 100, 0.5, 1000, 0}};
    engine.generationReports = {{300, 100, 0.5, 1000, 1}, {320, 110, 0.5, 1000, 2}, {330, 120, 0.6, 1000, 3}};
    engine.testingSamples = 5;
    engine.bestModels = bestModelsOf(*run, kEvolved).bytes();
    RecordingRunPanel panel;
    panel.onGeneration = [](int32_t generation, int32_t&) {
        if (generation == 2)
            throw NumberedError(6, "panel", "Overflow");
    };
    expectNumberedError([&] { evolve(run, panel, false); }, 6, "panel", "Overflow");

    // The engine saw the stop, and the panel heard nothing after its failure, not even the
    // testing pass the engine still ran.
    EXPECT_EQ(engine.flags, (std::vector<int32_t>{1, 1, 1, 0, 0}));
    EXPECT_EQ(panel.calls, (QStringList{"stopValue", "stopCondition", "init 0", "init 0", "gen 1", "gen 2"}));
    EXPECT_EQ(generationsOf(*run), kOldHistory);
}

TEST_F(EvolveFFTest, AnEngineCallFromInsideACallbackIsRefused)
{
    const std::shared_ptr<::Run> run = load(false);
    engine.generationReports = {{300, 100, 0.5, 1000, 1}};
    engine.bestModels = bestModelsOf(*run, kEvolved).bytes();
    RecordingRunPanel panel;
    // Starting values that the expected outcome cannot produce, so a callback that never ran would
    // fail the checks.
    long nestedEvolution = 0;
    double seedFitness = -1;
    long seedError = 0;
    panel.onGeneration = [&](int32_t, int32_t&) {
        RecordingRunPanel other;
        // The outer evolution runs on the plain driver and this one on the driver with constants,
        // so the refusal has to be shared between drivers. The DLLcomm below is refused in the
        // same way.
        nestedEvolution = errorNumber([&] { EvolveFFRand().StartEvolution(run, other, false); });
        DLLcomm comm;
        // The refusal is not thrown here: the call returns 0 and keeps the error, which the next
        // line raises again to read its number.
        seedFitness = comm.GetSeedFitness(run, dsTrainingSet);
        seedError = errorNumber([&] { std::rethrow_exception(comm.SeedFitnessError()); });
    };
    EXPECT_EQ(evolve(run, panel, false), EngineResult::Done);
    EXPECT_EQ(nestedEvolution, Errors::EngineBusy);
    EXPECT_EQ(seedFitness, 0);
    EXPECT_EQ(seedError, Errors::EngineBusy);
    // The nested calls were turned away before they reached the engine, and the outer evolution
    // went on to load its models undisturbed.
    EXPECT_EQ(engine.evolveCalls.size(), 1u);
    EXPECT_TRUE(engine.testingCalls.empty());
    EXPECT_EQ(generationsOf(*run), kEvolved);
}
