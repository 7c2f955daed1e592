// The evolution driver with the engine libraries of the program folder.
#include "runcontrol/EvolveFF.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "EvolveFF/EngineApi.h"

#include "RecordingRunPanel.h"
#include "RunCopies.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace runcontrol;

namespace {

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

    RunCopies runs;
};

// "gen n" for n = first..last.
QStringList generations(int first, int last)
{
    QStringList calls;
    for (int n = first; n <= last; ++n)
        calls << QStringLiteral("gen %1").arg(n);
    return calls;
}

}  // namespace

TEST_P(EvolveFFEngineTest, EvolveLoadsTheEvolutionAndOptimizeStartsFromTheCurrentModel)
{
    const std::shared_ptr<::Run> run = load();
    RecordingRunPanel panel;
    int storedAtEndRun = -1;
    panel.onEndRun = [&] { storedAtEndRun = RunCopies::storedModels(run->Path()); };

    ASSERT_EQ(evolve(run, panel, false), EngineResult::Done);
    EvolutionDriver& driver = EvolutionDriverFor(run->Algorithm());
    EXPECT_EQ(driver.Kind(), GetParam() ? EngineKind::Constants : EngineKind::Plain);
    EXPECT_EQ(driver.Panel(), &panel);
    EXPECT_FALSE(QFileInfo::exists(driver.BestModelsPath()));

    const QStringList inits = panel.callsStartingWith("init");
    ASSERT_FALSE(inits.isEmpty());
    EXPECT_EQ(inits.count("init 0"), inits.size());
    EXPECT_EQ(panel.calls.mid(0, 2), (QStringList{"stopValue", "stopCondition"}));
    EXPECT_EQ(panel.callsStartingWith("gen"), generations(1, 20));
    EXPECT_EQ(panel.calls.last(), "endRun");
    EXPECT_EQ(panel.calls.count("endRun"), 1);

    // The history holds the evolution's records, saved before EndRun.
    const Models& history = *run->RunModels();
    ASSERT_GT(history.count(), 0);
    EXPECT_NE(generationsOf(*run), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(history.CurrentModelIndex(), history.count());
    EXPECT_EQ(storedAtEndRun, history.count());
    EXPECT_GT(history.CurrentModel()->TrainingFitness(), 0);
    EXPECT_EQ(history.CurrentModel()->RandomConstantsReady(), GetParam());

    RecordingRunPanel optimizing;
    optimizing.stopValue = 3;
    ASSERT_EQ(evolve(run, optimizing, true), EngineResult::Done);
    EXPECT_TRUE(optimizing.callsStartingWith("init").isEmpty());
    EXPECT_EQ(optimizing.callsStartingWith("gen"), generations(0, 3));
    EXPECT_GT(run->RunModels()->count(), 0);
}

TEST_P(EvolveFFEngineTest, APanelThatStopsAtGenerationFiveGetsOneAndALoadedHistory)
{
    const std::shared_ptr<::Run> run = load();
    RecordingRunPanel panel;
    panel.onGeneration = [](int32_t generation, int32_t& flag) {
        if (generation == 5)
            flag = 0;
    };
    ASSERT_EQ(evolve(run, panel, false), EngineResult::HostStopped);
    EXPECT_EQ(panel.callsStartingWith("gen"), generations(1, 5));
    EXPECT_EQ(panel.calls.last(), "endRun");
    ASSERT_GT(run->RunModels()->count(), 0);
    EXPECT_NE(generationsOf(*run), (std::vector<int32_t>{7, 8}));
}

TEST_P(EvolveFFEngineTest, ARunWithATestingSetReportsItsTestingPassInOrder)
{
    const std::shared_ptr<::Run> run = load(true);
    RecordingRunPanel panel;
    panel.stopValue = 2;
    ASSERT_EQ(evolve(run, panel, false), EngineResult::Done);
    const qsizetype start = panel.calls.indexOf("initTest");
    ASSERT_GE(start, 0);
    EXPECT_EQ(panel.calls.mid(start), (QStringList{"initTest", "sample 0", "sample 1", "sample 2", "sample 3",
                                                    "sample 4", "testEnd", "endRun"}));
    EXPECT_EQ(panel.calls.mid(start - 1, 1), QStringList{"gen 2"});
}

INSTANTIATE_TEST_SUITE_P(Engines, EvolveFFEngineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Constants" : "Plain"; });
