// The evolution driver with the engine libraries of the program folder.
#include "runcontrol/EvolveFF.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "EvolveFF/EngineApi.h"

#include "RecordingRunPanel.h"
#include "RunCopies.h"

#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

using namespace runcontrol;

namespace {

// The parameter chooses between a run with constants (true) and one without, so each test goes
// through both engine libraries.
class EvolveFFEngineTest : public ::testing::TestWithParam<bool> {
protected:
    std::shared_ptr<::Run> load(bool testingSet = false)
    {
        return runs.load({.constants = GetParam(), .testingSet = testingSet});
    }

    static int32_t evolve(const std::shared_ptr<::Run>& run, RecordingRunPanel& panel, bool optimize)
    {
        return EvolutionDriverFor(run->Algorithm()).StartEvolution(run, panel, optimize);
    }

    // Runs `attempt` on fresh copies of the run until one draws no perfect model into its initial
    // population: now and then a random population already holds x + y, and the engine then ends
    // before its first generation. An attempt answers whether it got past that.
    static void untilNoPerfectModel(const std::function<bool()>& attempt)
    {
        for (int tries = 0; tries < 8; ++tries)
            if (attempt())
                return;
        FAIL() << "every initial population held a perfect model";
    }

    // The evolution ended before any generation because its initial population was perfect.
    static bool perfectFromTheStart(::Run& run, const RecordingRunPanel& panel)
    {
        const auto best = run.RunModels()->CurrentModel();
        // The missing generations alone would also fit an engine that failed to start, so the best
        // model must have reached the maximum fitness as well. The null check covers an empty
        // history.
        return panel.callsStartingWith("gen").isEmpty() && best &&
               best->TrainingFitness() >= run.MaxFitness(dsTrainingSet);
    }

    RunCopies runs;
};

// "gen n" for n = first..last.
QStringList generations(int first, int last)
{
    QStringList calls;
    // Both ends are included: generations(0, 3) gives four entries. A first above last gives an
    // empty list.
    for (int n = first; n <= last; ++n)
        calls << QStringLiteral("gen %1").arg(n);
    return calls;
}

}  // namespace

// Two evolutions on one run: the first builds an initial population and replaces the history, the
// second starts from the model the first one left current.
TEST_P(EvolveFFEngineTest, EvolveLoadsTheEvolutionAndOptimizeStartsFromTheCurrentModel)
{
    untilNoPerfectModel([&] {
        const std::shared_ptr<::Run> run = load();
        RecordingRunPanel panel;
        // Stays -1 if EndRun is never called, which no count of models can equal.
        int storedAtEndRun = -1;
        panel.onEndRun = [&] { storedAtEndRun = RunCopies::storedModels(run->Path()); };

        EXPECT_EQ(evolve(run, panel, false), EngineResult::Done);
        if (perfectFromTheStart(*run, panel))
            return false;
        EvolutionDriver& driver = EvolutionDriverFor(run->Algorithm());
        EXPECT_EQ(driver.Kind(), GetParam() ? EngineKind::Constants : EngineKind::Plain);
        // The driver still holds the panel's address after the evolution has ended.
        EXPECT_EQ(driver.Panel(), &panel);
        // The file through which the engine hands over its models is gone once they are in the
        // history.
        EXPECT_FALSE(QFileInfo::exists(driver.BestModelsPath()));

        const QStringList inits = panel.callsStartingWith("init");
        EXPECT_FALSE(inits.isEmpty());
        // How many progress reports the initial population makes is left open. They only have to
        // carry generation 0.
        EXPECT_EQ(inits.count("init 0"), inits.size());
        // The panel is asked for its stop settings before the engine reports anything.
        EXPECT_EQ(panel.calls.mid(0, 2), (QStringList{"stopValue", "stopCondition"}));
        EXPECT_EQ(panel.callsStartingWith("gen"), generations(1, 20));
        EXPECT_EQ(panel.calls.last(), "endRun");
        EXPECT_EQ(panel.calls.count("endRun"), 1);

        // The history holds the evolution's records, saved before EndRun.
        const Models& history = *run->RunModels();
        EXPECT_GT(history.count(), 0);
        // 7 and 8 are the generations of the history in the loaded file, so a different list means
        // that it was replaced.
        EXPECT_NE(generationsOf(*run), (std::vector<int32_t>{7, 8}));
        // The index counts from 1, so being equal to the count means the last model is current.
        EXPECT_EQ(history.CurrentModelIndex(), history.count());
        EXPECT_EQ(storedAtEndRun, history.count());
        EXPECT_GT(history.CurrentModel()->TrainingFitness(), 0);
        EXPECT_EQ(history.CurrentModel()->RandomConstantsReady(), GetParam());

        RecordingRunPanel optimizing;
        // The stop value works as a generation number here: with 3 the last report is "gen 3".
        optimizing.stopValue = 3;
        EXPECT_EQ(evolve(run, optimizing, true), EngineResult::Done);
        // Starting from a model skips the initial population, so no init line appears. The
        // numbering then begins at generation 0 instead of 1, which makes four reports.
        EXPECT_TRUE(optimizing.callsStartingWith("init").isEmpty());
        EXPECT_EQ(optimizing.callsStartingWith("gen"), generations(0, 3));
        EXPECT_GT(run->RunModels()->count(), 0);
        return true;
    });
}

TEST_P(EvolveFFEngineTest, APanelThatStopsAtGenerationFiveGetsOneAndALoadedHistory)
{
    untilNoPerfectModel([&] {
        const std::shared_ptr<::Run> run = load();
        RecordingRunPanel panel;
        panel.onGeneration = [](int32_t generation, int32_t& flag) {
            if (generation == 5)
                flag = 0;
        };
        const int32_t result = evolve(run, panel, false);
        // Has to come before the check of the result, because an evolution that ends with its
        // initial population never reaches generation 5 and so is not stopped by the panel.
        if (perfectFromTheStart(*run, panel))
            return false;
        EXPECT_EQ(result, EngineResult::HostStopped);
        EXPECT_EQ(panel.callsStartingWith("gen"), generations(1, 5));
        EXPECT_EQ(panel.calls.last(), "endRun");
        // A stop by the panel is not treated as a failure: the models found up to generation 5
        // still replace the old history.
        EXPECT_GT(run->RunModels()->count(), 0);
        EXPECT_NE(generationsOf(*run), (std::vector<int32_t>{7, 8}));
        return true;
    });
}

// The testing pass belongs between the last generation and EndRun. Everything from initTest to the
// end of the list is compared, so an extra or misplaced call fails too.
TEST_P(EvolveFFEngineTest, ARunWithATestingSetReportsItsTestingPassInOrder)
{
    untilNoPerfectModel([&] {
        const std::shared_ptr<::Run> run = load(true);
        RecordingRunPanel panel;
        panel.stopValue = 2;
        EXPECT_EQ(evolve(run, panel, false), EngineResult::Done);
        if (perfectFromTheStart(*run, panel))
            return false;
        const qsizetype start = panel.calls.indexOf("initTest");
        // indexOf gives -1 when the call is missing, and at least one entry must precede it for
        // the look at start - 1 below.
        EXPECT_GE(start, 1);
        EXPECT_EQ(panel.calls.mid(start), (QStringList{"initTest", "sample 0", "sample 1", "sample 2", "sample 3",
                                                       "sample 4", "testEnd", "endRun"}));
        EXPECT_EQ(panel.calls.mid(start - 1, 1), QStringList{"gen 2"});
        return true;
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, EvolveFFEngineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Constants" : "Plain"; });
