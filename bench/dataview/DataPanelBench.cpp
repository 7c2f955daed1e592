// The data panel on a training set of 100,000 rows x 20 columns, once the run is loaded: showing
// it (target under 1 s), a change of the samples in use and a switch of tabs (under 0.5 s each).
#include "dataview/ctlData.h"

#include "objectmodel/Run.h"

#include "shell/core/RunSharedFunctions.h"

#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ShellTestContext.h"
#include "testruns/FakeDataSet.h"
#include "testruns/SmallRun.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int Rows = 100'000;
constexpr int Columns = 20;

// The run is declared after dir and so destroyed first, before the directory that holds its file
// is removed.
struct LoadedRun {
    QTemporaryDir dir;
    std::shared_ptr<Run> run;

    LoadedRun()
    {
        if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
            qputenv("SOLVENAR_HOME", SOLVENAR_BIN);
        run = testruns::createSmallRun(dir.filePath(QStringLiteral("large.dov")), {.testingSet = true});
        std::vector<std::vector<double>> columns(Columns, std::vector<double>(Rows));
        // Column c holds r * 0.5 + c at row r, so column 3 has 8 at row 10.
        for (int c = 0; c < Columns; ++c)
            for (int r = 0; r < Rows; ++r)
                columns[c][r] = r * 0.5 + c;
        // The small run's training set gives way to the large one in memory; the sample count
        // parameter is then set to the same 100,000 rows, so that the two agree.
        run->SetDataSet(std::make_shared<FakeDataSet>(std::move(columns)), dsTrainingSet);
        shell::SetParameter(QStringLiteral("data#train_Samples"), Rows, *run);
    }
};

void BM_ShowTrainingSet(benchmark::State& state)
{
    LoadedRun loaded;
    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    ctlData panel(shell.context(), host);
    panel.resize(1000, 700);
    panel.show();
    // The panel is already visible, and each iteration hands it the same loaded run; building that
    // run is not timed.
    for (auto _ : state)
        panel.Init(loaded.run);
}

void BM_ChangeSamples(benchmark::State& state)
{
    LoadedRun loaded;
    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    ctlData panel(shell.context(), host);
    panel.resize(1000, 700);
    panel.show();
    panel.Init(loaded.run);
    int samples = Rows;
    // The count falls before each use, from 99,999 to 99,995 over the five iterations: a QLineEdit
    // given the text it already has emits no textChanged.
    for (auto _ : state)
        panel.samplesBox()->setText(QString::number(--samples));
}

void BM_SwitchTabs(benchmark::State& state)
{
    LoadedRun loaded;
    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    ctlData panel(shell.context(), host);
    panel.resize(1000, 700);
    panel.show();
    panel.Init(loaded.run);
    int tab = 1;
    for (auto _ : state) {
        // The tab number alternates 2, 1, 2 and so on, and tabRect counts from 0, so the first
        // click goes to the second tab and none repeats the tab clicked before it.
        tab = 3 - tab;
        QTest::mouseClick(panel.tabs(), Qt::LeftButton, {}, panel.tabs()->tabRect(tab - 1).center());
    }
}

}  // namespace

// Wall-clock time is reported, since that is what a user waits for, over a fixed number of
// iterations.
BENCHMARK(BM_ShowTrainingSet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ChangeSamples)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SwitchTabs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
