// What the History shows of an evolution that the run panel ran: the engine's best-models file holds
// testing figures for its last model alone, after its testing pass (a time series gets them from
// the run panel after the run); the other models' were never computed, nor any without testing data.
#include "RunPanelFixture.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "datasets/LocaleNumber.h"
#include "results/SharedRunStats.h"
#include "results/ctlHistory.h"
#include "runcontrol/DLLcomm.h"
#include "shell/core/RunSharedFunctions.h"

#include <QDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

struct HistoryCase {
    const char* name;
    testruns::SmallRunOptions options;
    bool lastTestedByEngine;  // the engine's testing pass filled the last record
};

void PrintTo(const HistoryCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunPanelHistoryTest : public ScriptedRunPanelFixture, public ::testing::WithParamInterface<HistoryCase> {
protected:
    RunPanelHistoryTest()
    {
        runcontrol::DLLcomm::Program().SetTimeSeriesTesting(&SharedRunStats::CalculateTimeSeriesTesting);
    }
    ~RunPanelHistoryTest() override { runcontrol::DLLcomm::Program().SetTimeSeriesTesting(nullptr); }

    // Three records as the engine writes them: testing figures 0 but in the last record, which
    // holds those of the testing pass when the engine ran one.
    void scriptEngine(bool lastTested)
    {
        Model probe;
        probe.Init(run);
        const std::vector<int32_t> codes(static_cast<size_t>(probe.ChromosomeLength()), -1);
        std::vector<BestModelsFileWriter::Constant> constants;
        if (run->Algorithm() == atBasicRand)
            for (int32_t gene = 0; gene < probe.Genes(); ++gene)
                for (int32_t index = 0; index < probe.RandomConstantsPerGene(); ++index)
                    constants.push_back({gene, index, 0.5});
        BestModelsFileWriter file;
        file.record(1, {400, 0.4, 1000, 0, 0, 0}, codes, constants);
        file.record(5, {600, 0.6, 1000, 0, 0, 0}, codes, constants);
        if (lastTested)
            file.record(9, {900, 0.9, 1000, 350, 0.7, 500}, codes, constants);
        else
            file.record(9, {900, 0.9, 1000, 0, 0, 0}, codes, constants);
        engine.bestModels = file.bytes();
        engine.modelCount = 3;
        engine.testingFigures = {350, 0.7, 500};
    }
};

}  // namespace

TEST_P(RunPanelHistoryTest, ModelsTheRunDidNotTestShowNoTestingFiguresInTheHistory)
{
    const HistoryCase& c = GetParam();
    bind(c.options);
    scriptEngine(c.lastTestedByEngine);
    setStop(0, QStringLiteral("10"));
    evolve()->click();
    ASSERT_EQ(run->RunModels()->count(), 3);
    ASSERT_EQ(run->RunModels()->CurrentModelIndex(), 3);

    ctlHistory history(shell.context(), host);
    history.resize(900, 400);
    history.show();
    history.Init(run);
    const QTreeWidget& rows = *history.findChild<QTreeWidget*>(QStringLiteral("lstModels"));
    ASSERT_EQ(rows.topLevelItemCount(), 3);
    // Training Fitness, Testing Fitness and Testing R-square of each row.
    const auto cells = [&](int r) {
        const QTreeWidgetItem& row = *rows.topLevelItem(r);
        return (row.text(2) + "|" + row.text(3) + "|" + row.text(5)).toStdString();
    };
    EXPECT_EQ(cells(0), "400|--|--");
    EXPECT_EQ(cells(1), "600|--|--");
    const Model& last = *run->RunModels()->CurrentModel();
    if (!c.options.testingSet) {
        EXPECT_EQ(cells(2), "900|--|--");
        EXPECT_EQ(last.TestingFitness(), shell::NoValue);
    } else if (c.lastTestedByEngine) {
        EXPECT_EQ(cells(2), "900|350|0.7");
    } else {
        // The run panel's recursive testing of the series.
        EXPECT_NE(last.TestingFitness(), shell::NoValue);
        const LocaleNumber number;
        EXPECT_EQ(cells(2), "900|" + number.write(last.TestingFitness()).toStdString() + "|" +
                                number.write(last.TestingRSquare()).toStdString());
    }
    for (const std::shared_ptr<Model>& model : run->RunModels()->NewEnum())
        if (model.get() != &last) {
            EXPECT_EQ(model->TestingFitnessMax(), shell::NoValue);
        }
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    EXPECT_TRUE(history.grab().save(QStringLiteral(SCREENSHOT_DIR "/history-after-evolution-%1.png").arg(c.name)));
}

INSTANTIATE_TEST_SUITE_P(Runs, RunPanelHistoryTest,
                         ::testing::Values(HistoryCase{"FunctionFinding", {.testingSet = true}, true},
                                           HistoryCase{"Constants", {.constants = true, .testingSet = true}, true},
                                           HistoryCase{"TimeSeries", {.testingSet = true, .timeSeries = true}, false},
                                           HistoryCase{"WithoutTestingData", {}, false}),
                         [](const ::testing::TestParamInfo<HistoryCase>& info) { return info.param.name; });
