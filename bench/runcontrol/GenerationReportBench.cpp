// One generation report on the run panel at 1200 x 800 pixels, offscreen: the labels, one point of
// each of the three series and one round of pending events, as the engine's callback causes it.
// The sample run Var1_01.dov of the program folder is bound.
#include "runcontrol/ctlRun.h"

#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ShellTestContext.h"

#include "objectmodel/Run.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_GenerationReport(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
        qputenv("SOLVENAR_HOME", SOLVENAR_BIN_DIR);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Var1_01.dov"));
    if (!QFile::copy(QStringLiteral(SOLVENAR_BIN_DIR "/Var1_01.dov"), path)) {
        state.SkipWithError("the sample run is missing");
        return;
    }
    auto run = std::make_shared<Run>();
    run->Load(path, true);
    run->SetPath(path);

    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    runcontrol::ctlRun panel(shell.context(), host);
    panel.resize(1200, 800);
    panel.show();
    panel.Init(run);

    std::int32_t generation = 0;
    std::int32_t flag = 1;
    auto report = [&] {
        // Values that change every report, as an evolution's do.
        const double best = 500 + 499 * std::sin(generation * 0.01);
        panel.EvolUpdateScreen(best, best * 0.6, best / 1000, 1000, generation, 0, 0, 0, 0, flag);
        ++generation;
    };
    report();  // the first report puts up the banner
    for (auto _ : state)
        report();
    state.counters["us_per_report"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_GenerationReport)->Unit(benchmark::kMicrosecond);
