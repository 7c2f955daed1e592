// The run panel with the real engines: Evolve, then Optimize from the best model.
#include "RunPanelFixture.h"

#include "objectmodel/Models.h"

#include "shell/core/VariantNumbers.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class RunPanelEngineTest : public RunPanelFixture, public ::testing::WithParamInterface<bool> {
protected:
    double shownNumber(int index) const
    {
        const std::optional<double> number = shell::numberOf(QVariant(val(index).trimmed()));
        EXPECT_TRUE(number.has_value()) << val(index).toStdString();
        return number.value_or(-1);
    }
};

}  // namespace

TEST_P(RunPanelEngineTest, EvolveThenOptimizeFromTheBestModel)
{
    const bool constants = GetParam();
    // No model hits the target exactly: an evolution that found one would end before generation 30.
    bind({.constants = constants, .testingSet = true, .inexactTarget = true});
    setStop(0, QStringLiteral("30"));

    evolve()->click();

    EXPECT_TRUE(shell.prompter().prompts().empty());
    EXPECT_EQ(text("lblActualGeneration"), QStringLiteral("Generation:"));
    EXPECT_EQ(val(0), QStringLiteral(" 30"));
    const double best = shownNumber(1);
    EXPECT_GT(best, 0);
    EXPECT_EQ(shownNumber(6), 1000);
    EXPECT_EQ(text("lblTrainFitness"), val(1));
    EXPECT_NE(text("lblTestFitness").trimmed(), QString());
    // The accepted population and 30 generations.
    for (int32_t series = 0; series < 3; ++series)
        EXPECT_EQ(chart()->Series(series)->CurrentPoint, 31) << series;
    EXPECT_GT(run->RunModels()->count(), 0);
    EXPECT_EQ(host.names(), QStringList({"BeforeRunStarts", "RunFinished"}));
    expectIdle();
    if (!constants) {
        EXPECT_TRUE(panel.grab().save(QStringLiteral("run-panel-after-evolve.png")));
    }

    optimize()->click();

    EXPECT_TRUE(shell.prompter().prompts().empty());
    EXPECT_EQ(val(0), QStringLiteral(" 30"));
    // The population starts from the best model: nothing is worse than it was.
    EXPECT_GE(shownNumber(1), best);
    EXPECT_EQ(host.names().count(QStringLiteral("RunFinished")), 2);
    expectIdle();
}

INSTANTIATE_TEST_SUITE_P(Engines, RunPanelEngineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Constants" : "Plain"; });
