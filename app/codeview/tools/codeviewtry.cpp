// Developer tool: shows the code panel in a window of its own, bound to a run file as the main
// window binds it (a work copy in the temporary folder), with real message boxes and file dialogs;
// the panel's events are printed. For looking at the panel until the main window switches to it.
// With --evolve n the run (its work copy) is first evolved for n generations.
//   codeviewtry [--evolve n] <run file> [status]
#include "codeview/ctlCode.h"

#include "runcontrol/EvolveFF.h"
#include "runcontrol/IRunPanel.h"

#include "shell/IPanelHost.h"
#include "shell/WidgetPrompter.h"
#include "shell/core/RunFiles.h"
#include "shell/core/ShellContext.h"

#include "objectmodel/Run.h"

#include "utilities/NumberedError.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {

class PrintingHost final : public shell::IPanelHost {
public:
    // The run's files, which the panel's outputs may not replace.
    QStringList runFiles;

    void StatusChanged(shell::IPanel&, const QString& pStatus) override { say("StatusChanged " + pStatus); }
    void ConsistencyBroken(shell::IPanel&, std::shared_ptr<Run>&) override { say("ConsistencyBroken"); }
    void BeforeRunStarts(shell::IPanel&) override {}
    void RunFinished(shell::IPanel&, const std::shared_ptr<Run>&) override {}
    void BeforeTestingStarts(shell::IPanel&) override {}
    void TestingFinishes(shell::IPanel&) override {}
    void ModelSelected(shell::IPanel&, const QString&) override {}
    void Show(shell::IPanel&, std::optional<int>) override { say("Show"); }
    void Hide(shell::IPanel&, std::optional<int>) override { say("Hide"); }
    void MouseDown(shell::IPanel&, int, int, double, double) override {}
    void TimeSeriesValuesChanged(shell::IPanel&, const std::shared_ptr<Run>&, std::int32_t, std::int32_t, std::int32_t,
                                 bool&) override
    {
    }
    void CreateNewRun(shell::IPanel&) override {}
    void OpenRun(shell::IPanel&, const QString&) override {}
    QStringList OpenRunPaths() const override { return runFiles; }

private:
    static void say(const QString& text) { std::printf("%s\n", text.toUtf8().constData()); }
};

// Evolves for a number of generations and shows nothing.
class QuietRunPanel final : public runcontrol::IRunPanel {
public:
    explicit QuietRunPanel(double generations) : generations_(generations) {}
    double StopConditionValue() override { return generations_; }
    std::int32_t StopCondition() override { return 0; }
    void InitUpdateScreen(double, double, double, double, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                          std::int32_t, std::int32_t&) override
    {
    }
    void EvolUpdateScreen(double, double, double, double, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                          std::int32_t, std::int32_t&) override
    {
    }
    void InitTest() override {}
    void TestUpdateScreen(std::int32_t, std::int32_t&) override {}
    void TestEnd(double, double, double) override {}
    void EndRun() override {}

private:
    double generations_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList arguments = app.arguments().mid(1);
    double generations = 0;
    if (arguments.size() >= 2 && arguments[0] == "--evolve") {
        generations = arguments[1].toDouble();
        arguments = arguments.mid(2);
    }
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: codeviewtry [--evolve n] <run file> [status]\n");
        return 2;
    }
    shell::ShellContext context(shell::AppSettings::fromProgramFolder(), std::make_unique<shell::WidgetPrompter>());
    PrintingHost host;
    try {
        std::shared_ptr<Run> run = shell::OpenRunFile(context.fileShared(), arguments[0]);
        host.runFiles = {run->OriginalPath(), run->Path()};
        if (generations > 0) {
            QuietRunPanel quiet(generations);
            const std::int32_t result =
                runcontrol::EvolutionDriverFor(run->Algorithm()).StartEvolution(run, quiet, false);
            std::printf("evolved: result %d\n", result);
        }
        codeview::ctlCode panel(context, host);
        panel.setWindowTitle(QStringLiteral("Code panel - ") + run->Name());
        panel.resize(900, 600);
        panel.show();
        panel.Restore(run, arguments.value(1));
        return app.exec();
    } catch (const NumberedError& error) {
        std::fprintf(stderr, "error %ld: %s\n", error.number(), error.description().toUtf8().constData());
        return 1;
    }
}
