// The new-run wizard with the largest data it takes: training and testing files of 5000 samples
// and 100 columns. Figures: choosing a category (its complexity templates read), entering the
// check step (both files checked, compared, parsed and the training set previewed; target 1 s),
// building the run from the template (target 3 s) and the check step on files of 2 rows and
// 100 / 1,000 columns (seconds, growing linearly) and 2,500 / 20,000 / 200,000 columns (wider than
// a run takes: refused at once on the text-file step).
#include "frmWizard.h"

#include "shell/core/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kSamples = 5000;
constexpr int kColumns = 100;

// Answers every message with OK; the benchmark reports when one was shown.
class SilentPrompter final : public shell::Prompter {
public:
    shell::MsgAnswer ShowMessage(const shell::MessageBoxRequest& pRequest) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(pRequest.text));
        return shell::MsgAnswer::OK;
    }
    std::optional<QString> ShowFileDialog(const shell::FileDialogRequest&) override { return std::nullopt; }
    int ShowModal(QDialog&) override { return 0; }
    bool ShowPrintDialog(QPrinter&) override { return false; }
};

struct Folder {
    Folder()
    {
        if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
            qputenv("SOLVENAR_HOME", SOLVENAR_BIN_DIR);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("settings"));
        training = write("training.csv", 0);
        testing = write("testing.csv", 7);
    }

    QString write(const char* name, int shift) const
    {
        QByteArray text;
        for (int c = 0; c < kColumns; ++c)
            text += (c == 0 ? "" : ",") + QByteArray("v") + QByteArray::number(c);
        text += "\r\n";
        for (int r = 0; r < kSamples; ++r) {
            for (int c = 0; c < kColumns; ++c)
                text += (c == 0 ? "" : ",") + QByteArray::number((r + shift) * 0.25 - c * 1.5, 'g', 10);
            text += "\r\n";
        }
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return file.fileName();
    }

    QTemporaryDir dir;
    QString training;
    QString testing;
};

const Folder& folder()
{
    static const Folder made;
    return made;
}

// A wizard on its text-file step with both files chosen.
struct Wizard {
    Wizard()
    {
        form.Load();
        form.Init(nullptr, nullptr);
        form.SetStep(Brevant::StepRunCategory, Brevant::Direction::Next);
        form.findChild<QLineEdit*>("txtRunName")->setText("Large");
        for (int set = 1; set <= 2; ++set) {
            form.SetDataPath(set, set == 1 ? files.training : files.testing);
            form.SetSeparatorIndex(set, 2);
            form.SetUseLabels(set, true);
        }
        form.findChild<QCheckBox*>("chkTxtUseTestSet")->setChecked(true);
    }

    const Folder& files = folder();
    SilentPrompter prompter;
    Brevant::frmWizard form{prompter};
};

void BM_ChooseCategory(benchmark::State& state)
{
    Wizard wizard;
    auto* categories = wizard.form.findChild<QComboBox*>("cmbCategoria");
    int category = 0;
    for (auto _ : state) {
        category = 1 - category;
        categories->setCurrentIndex(category);
    }
}
BENCHMARK(BM_ChooseCategory)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_EnterCheckStep(benchmark::State& state)
{
    Wizard wizard;
    for (auto _ : state) {
        wizard.form.SetStep(Brevant::StepCheckData, Brevant::Direction::Next);
        if (!wizard.form.FinishEnabled())
            state.SkipWithError("the check step was not entered");
        state.PauseTiming();
        wizard.form.SetStep(Brevant::StepTextFile, Brevant::Direction::Back);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnterCheckStep)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildRun(benchmark::State& state)
{
    Wizard wizard;
    wizard.form.SetStep(Brevant::StepCheckData, Brevant::Direction::Next);
    for (auto _ : state) {
        wizard.form.BuildRun();
        state.PauseTiming();
        QFile::remove(wizard.form.GetTempRunPath());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// Entering the check step with a training file of 2 rows and state.range(0) columns (no labels,
// no testing file): the check, the parse and the preview grow linearly with the columns; a file
// wider than a run takes is refused at once ("shown" 0).
void BM_CheckWideFile(benchmark::State& state)
{
    const auto columns = static_cast<int>(state.range(0));
    QByteArray text;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < columns; ++c)
            text += (c == 0 ? "" : ",") + QByteArray::number(r * 0.5 + c);
        text += "\r\n";
    }
    QFile file(folder().dir.filePath("wide.csv"));
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();

    Wizard wizard;
    wizard.form.SetDataPath(1, file.fileName());
    wizard.form.SetUseLabels(1, false);
    wizard.form.findChild<QCheckBox*>("chkTxtUseTestSet")->setChecked(false);
    bool shown = false;
    for (auto _ : state) {
        wizard.form.SetStep(Brevant::StepCheckData, Brevant::Direction::Next);
        state.PauseTiming();
        shown = wizard.form.FinishEnabled();
        wizard.form.SetStep(Brevant::StepTextFile, Brevant::Direction::Back);
        state.ResumeTiming();
    }
    state.counters["columns"] = columns;
    state.counters["shown"] = shown ? 1 : 0;
}
BENCHMARK(BM_CheckWideFile)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
