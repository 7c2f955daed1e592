// The results panel evaluating a model on 100,000 samples: the engine's pass with a progress step
// per sample, the grid filled with every sample and the first page of the chart. Target: under
// 3 s for one evaluation.
#include "results/ctlResults.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ShellTestContext.h"
#include "testruns/SmallRun.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int Samples = 100'000;

// A run of x + y on that many samples whose current model is x + y.
std::shared_ptr<Run> largeRun(const QTemporaryDir& dir)
{
    const std::shared_ptr<Run> run =
        testruns::createSmallRun(dir.filePath(QStringLiteral("large.dov")), {.trainingSamples = Samples});
    std::vector<std::int32_t> codes;
    for (const std::int32_t root : {0, 1, 1}) {  // x + y, x - x, x - x
        codes.insert(codes.end(), {root, -1, root == 0 ? -2 : -1});
        codes.insert(codes.end(), 10, -1);
    }
    run->RunModels()->CreateModel(run)->Init1(run, codes);
    return run;
}

void BM_EvaluateThroughThePanel(benchmark::State& state)
{
    // The program folder with the engines and app.xml, unless the environment names one.
    if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
        qputenv("SOLVENAR_HOME", SOLVENAR_BIN);
    const QTemporaryDir dir;
    const std::shared_ptr<Run> run = largeRun(dir);
    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    ctlResults panel(shell.context(), host);
    panel.resize(1000, 640);
    panel.show();
    for (auto _ : state)
        panel.Init(run, state.range(0) == 0 ? QStringLiteral("TABLE1") : QStringLiteral("CHART1"));
    state.counters["fitness"] = run->RunModels()->CurrentModel()->TrainingFitness();
}

}  // namespace

// Argument 0: the grid shown, 1: the chart shown.
BENCHMARK(BM_EvaluateThroughThePanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
