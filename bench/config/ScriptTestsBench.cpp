// The tests of user scripts on a run of 100,000 training samples: the custom fitness tryout (its
// two texts built and run on a fresh script host) and the script editor's UDF test with its output.
#include "config/core/CustomFitnessTest.h"
#include "config/frmScript.h"

#include "shelltest/ShellTestContext.h"
#include "testruns/SmallRun.h"

#include "datasets/IDataSet3.h"
#include "objectmodel/Run.h"
#include "platform/ScriptHost.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Samples = 100000;

// A run file of 100,000 samples in pDir, keyed as the build's program folder says unless
// SOLVENAR_HOME names another.
std::shared_ptr<Run> LargeRun(const QTemporaryDir& pDir)
{
    if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
        qputenv("SOLVENAR_HOME", SOLVENAR_BIN_DIR);
    testruns::SmallRunOptions options;
    options.trainingSamples = Samples;
    return testruns::createSmallRun(pDir.filePath(QStringLiteral("large.dov")), options);
}

void BM_CustomFitnessTest(benchmark::State& state)
{
    const QTemporaryDir dir;
    const std::shared_ptr<Run> run = LargeRun(dir);
    const std::shared_ptr<IDataSet3> training = run->GetDataSet(dsTrainingSet);
    QString verdict;
    for (auto _ : state) {
        const config::CustomFitnessProgram program = config::BuildCustomFitnessProgram(
            *training, Samples, false, 0.5,
            QStringLiteral("var s = 0; for (var i = 0; i < aParameters[0]; i++) s += Math.abs(aOutputTarget[i] - "
                           "aOutputModel[i]); return s;"));
        platform::ScriptHost script(60000);
        verdict = config::RunCustomFitnessProgram(program, script);
    }
    state.SetLabel(verdict.toStdString());
    run->Dispose(true);
}
BENCHMARK(BM_CustomFitnessTest)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UdfTest(benchmark::State& state)
{
    const QTemporaryDir dir;
    const std::shared_ptr<Run> run = LargeRun(dir);
    shelltest::ShellTestContext shell;
    config::frmScript editor(shell.context());
    FunctionItem udf;
    udf.Name = udf.Symbol = QStringLiteral("UDF0");
    udf.ItemType = ftUDF;
    udf.Body = QStringLiteral("{ return terminals[0] * terminals[1] + 1; }");
    editor.Init(1, run, udf, false);
    editor.show();
    QPushButton* test = nullptr;
    for (QPushButton* button : editor.findChildren<QPushButton*>(QStringLiteral("cmdControl")))
        if (button->property("Index").toInt() == 2)
            test = button;
    auto* output = editor.findChild<QListWidget*>(QStringLiteral("lstOutput"));
    for (auto _ : state)
        test->click();
    state.SetLabel(output->item(output->count() - 1)->text().toStdString() + " (" + std::to_string(output->count()) +
                   " lines)");
    run->Dispose(true);
}
BENCHMARK(BM_UdfTest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
