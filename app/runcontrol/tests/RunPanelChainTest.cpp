// The automatic complexity increase: chains of runs with mass extinctions and added genes.
#include "RunPanelFixture.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "testruns/RunFixtures.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

class RunPanelChainTest : public ScriptedRunPanelFixture {
protected:
    RunPanelChainTest()
    {
        // Stopped runs whose models the history does not take.
        engine.result = 1;
        // A best fitness that never rises.
        for (int32_t generation = 0; generation < 40; ++generation)
            engine.generationReports.push_back({500, 250, 0.5, 1000, generation});
        engine.duringEvolve = [this](const FakeEngine::EvolveCall&) {
            banners << val(3);
            genes.push_back(run->RunModels()->CurrentModel()->Genes());
            models.push_back(run->RunModels()->count());
        };
    }

    void bindChain(int32_t generations, int32_t cycles, int32_t maxComplexity)
    {
        bind();
        engine.bestModels.reset();
        putValue(*run, "set_gen", "ACIEnabled", 1, 11);
        putValue(*run, "set_gen", "ACIGenerations", generations, 3);
        putValue(*run, "set_gen", "ACICycles", cycles, 3);
        putValue(*run, "set_gen", "ACIMaxComplexity", maxComplexity, 3);
        setStop(0, QStringLiteral("1000"));
    }

    // At each call of the engine: the banner, the current model's genes, the history's size.
    QStringList banners;
    std::vector<int32_t> genes;
    std::vector<int> models;
};

const QString ME = QStringLiteral("Creating Mass Extinction...");
const QString CI = QStringLiteral("Increasing Complexity...");

}  // namespace

TEST_F(RunPanelChainTest, ExtinctionsThenAGeneUntilTheMaximum)
{
    bindChain(2, 3, 5);
    evolve()->click();

    EXPECT_EQ(banners, QStringList({"", ME, ME, CI, ME, ME, CI, ME, ME}));
    EXPECT_EQ(genes, (std::vector<int32_t>{3, 3, 3, 4, 4, 4, 5, 5, 5}));
    // A gene is added to the current model, which is then the history's only model.
    EXPECT_EQ(models, (std::vector<int>{2, 2, 2, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(valueOf(*run, QStringLiteral("set_gen#Genes")).toInt(), 5);
    // Evolve first, then every run of the chain from the current model.
    EXPECT_EQ(engine.evolveCalls.front().startFromModel, 0);
    for (size_t i = 1; i < engine.evolveCalls.size(); ++i)
        EXPECT_EQ(engine.evolveCalls[i].startFromModel, -1) << i;
    // Each run stopped at its second report without a rise.
    EXPECT_EQ(engine.flags.size(), 18u);
    // The chain is a loop: every call comes from the same depth of the stack.
    ASSERT_EQ(engine.stackAddresses.size(), 9u);
    for (const void* address : engine.stackAddresses)
        EXPECT_EQ(address, engine.stackAddresses.front());
    EXPECT_EQ(host.names(), QStringList({"BeforeRunStarts", "BeforeRunStarts", "BeforeRunStarts", "BeforeRunStarts",
                                         "BeforeRunStarts", "BeforeRunStarts", "BeforeRunStarts", "BeforeRunStarts",
                                         "BeforeRunStarts", "RunFinished"}));
    expectIdle();
}

TEST_F(RunPanelChainTest, GenerationLimitCountsFromTheLastRise)
{
    bindChain(10, 1, 3);
    engine.generationReports.clear();
    for (int32_t generation = 0; generation < 30; ++generation)
        engine.generationReports.push_back({generation <= 5 ? 100.0 + generation : 105.0, 50, 0.5, 1000, generation});
    evolve()->click();
    // Generations 0 to 14 were reported, the last one stopped; at the maximum the chain ends.
    ASSERT_EQ(engine.flags.size(), 15u);
    EXPECT_EQ(engine.flags.back(), 0);
    EXPECT_EQ(engine.evolveCalls.size(), 1u);
    EXPECT_EQ(host.names(), QStringList({"BeforeRunStarts", "RunFinished"}));
}

TEST_F(RunPanelChainTest, NoCyclesMeansOnlyExtinctionsUntilStop)
{
    bindChain(2, 0, 10);
    engine.duringEvolve = [this](const FakeEngine::EvolveCall&) {
        banners << val(3);
        if (banners.size() == 4)
            stop()->click();
    };
    evolve()->click();
    EXPECT_EQ(banners, QStringList({"", ME, ME, ME}));
    EXPECT_EQ(run->RunModels()->CurrentModel()->Genes(), 3);
    EXPECT_EQ(host.names().count(QStringLiteral("RunFinished")), 1);
    expectIdle();
}

TEST_F(RunPanelChainTest, StopDuringTheBannerEndsTheChain)
{
    bindChain(2, 3, 5);
    // Stop waits for the events that the banner of the next run lets run.
    engine.afterReport = [this](int32_t flag) {
        if (flag == 0)
            QTimer::singleShot(0, stop(), [this] { stop()->click(); });
    };
    evolve()->click();
    EXPECT_EQ(engine.evolveCalls.size(), 1u);
    EXPECT_EQ(host.names(), QStringList({"BeforeRunStarts", "RunFinished"}));
    expectIdle();
}

TEST_F(RunPanelChainTest, AModelThatTakesNoGeneEndsTheChainWithItsHistory)
{
    bindChain(2, 1, 5);
    // A run whose linking function has no neutral counterpart in the function set.
    run->FunctionSet()->DeleteFunction(run->FunctionSet()->GetIndex(QStringLiteral("-")));
    evolve()->click();
    EXPECT_EQ(engine.evolveCalls.size(), 1u);
    EXPECT_EQ(run->RunModels()->count(), 2);
    EXPECT_EQ(run->RunModels()->CurrentModel()->Genes(), 3);
    expectIdle();
}

TEST_F(RunPanelChainTest, RisesAreMeasuredFromZeroOrTheSeed)
{
    // The increase is on, but each run ends at its stop value.
    bindChain(10, 1, 3);
    setStop(0, QStringLiteral("2"));
    engine.generationReports = {{900, 450, 0.5, 1000, 0}};
    std::vector<double> measuredFrom;
    engine.duringEvolve = [&](const FakeEngine::EvolveCall&) {
        measuredFrom.push_back(panel.Complexity().LastBestFitness());
    };
    evolve()->click();
    evolve()->click();
    engine.testingResults[1] = 400;
    optimize()->click();
    EXPECT_EQ(measuredFrom, (std::vector<double>{0, 0, 400}));
}
