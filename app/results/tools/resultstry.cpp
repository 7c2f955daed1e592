// Developer tool: the run panel and the results panel of one run side by side in tabs, hosted as
// the main window hosts them (Restore with the kept status whenever the results tab is shown, the
// panels' events printed), with real message boxes and file dialogs. For evolving a run and
// looking at its results in a window before the main window switches panels.
//   resultstry [run.dov]      (the program folder's Var1_01.dov by default; a copy is used)
#include "results/ctlResults.h"

#include "runcontrol/ctlRun.h"
#include "shell/IPanelHost.h"
#include "shell/WidgetPrompter.h"
#include "shell/core/ShellContext.h"

#include "objectmodel/Run.h"

#include "platform/ProgramFolder.h"
#include "utilities/NumberedError.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Prints the panels' events; keeps the results panel's status as the window keeps it in the tree.
class PrintingHost final : public shell::IPanelHost {
public:
    QString resultsStatus = QStringLiteral("TABLE0");
    // The run's files, which the panels' outputs may not replace.
    QStringList runFiles;

    void StatusChanged(shell::IPanel& pSender, const QString& pStatus) override
    {
        if (dynamic_cast<ctlResults*>(&pSender) != nullptr)
            resultsStatus = pStatus;
        print("StatusChanged " + pStatus);
    }
    void ConsistencyBroken(shell::IPanel&, std::shared_ptr<Run>&) override { print("ConsistencyBroken"); }
    void BeforeRunStarts(shell::IPanel&) override { print("BeforeRunStarts"); }
    void RunFinished(shell::IPanel&, const std::shared_ptr<Run>&) override { print("RunFinished"); }
    void BeforeTestingStarts(shell::IPanel&) override { print("BeforeTestingStarts"); }
    void TestingFinishes(shell::IPanel&) override { print("TestingFinishes"); }
    void ModelSelected(shell::IPanel&, const QString& pName) override { print("ModelSelected " + pName); }
    void Show(shell::IPanel&, std::optional<int> pStatus) override
    {
        print(QStringLiteral("Show %1").arg(pStatus.value_or(-1)));
    }
    void Hide(shell::IPanel&, std::optional<int> pStatus) override
    {
        print(QStringLiteral("Hide %1").arg(pStatus.value_or(-1)));
    }
    void MouseDown(shell::IPanel&, int, int, double, double) override {}
    void TimeSeriesValuesChanged(shell::IPanel&, const std::shared_ptr<Run>&, std::int32_t, std::int32_t, std::int32_t,
                                 bool&) override
    {
    }
    void CreateNewRun(shell::IPanel&) override {}
    void OpenRun(shell::IPanel&, const QString&) override {}
    QStringList OpenRunPaths() const override { return runFiles; }

private:
    static void print(const QString& pText) { std::printf("%s\n", pText.toUtf8().constData()), std::fflush(stdout); }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString source =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : platform::programFile(QStringLiteral("Var1_01.dov"));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.dov"));
    if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "cannot copy %s\n", source.toUtf8().constData());
        return 1;
    }
    shell::ShellContext context(shell::AppSettings::fromProgramFolder(), std::make_unique<shell::WidgetPrompter>());
    auto run = std::make_shared<Run>();
    try {
        run->Load(path, true);
        run->SetPath(path);
    } catch (const NumberedError& error) {
        std::fprintf(stderr, "error %ld: %s\n", error.number(), error.description().toUtf8().constData());
        return 1;
    }

    PrintingHost host;
    host.runFiles = {path};
    QTabWidget window;
    window.setWindowTitle(QStringLiteral("Solvenar 3.0 - ") + run->Name());
    auto* runPanel = new runcontrol::ctlRun(context, host);
    auto* results = new ctlResults(context, host);
    window.addTab(runPanel, QStringLiteral("Run"));
    window.addTab(results, QStringLiteral("Results"));
    runPanel->Init(run);
    QObject::connect(&window, &QTabWidget::currentChanged, [&](int pIndex) {
        if (pIndex != 1)
            return;
        try {
            std::shared_ptr<Run> bound = run;
            results->Restore(bound, host.resultsStatus);
        } catch (const NumberedError& error) {
            std::fprintf(stderr, "error %ld: %s\n", error.number(), error.description().toUtf8().constData());
        }
    });
    window.resize(1100, 720);
    window.show();
    return QApplication::exec();
}
