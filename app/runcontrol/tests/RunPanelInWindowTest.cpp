// The run panel hosted by the main window: shown from the run's "Run" node with the chart its
// last run left, and a run that switches the window's menus and tree off until it has ended.
#include "RunPanelFixture.h"
#include "shelltest/TreeClicks.h"

#include "shell/Components.h"
#include "shell/HostedPanels.h"
#include "shell/TreeView.h"
#include "shell/frmMain.h"

#include <QDir>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RunPanelInWindowTest : public ScriptedRunPanelFixture {
protected:
    // A run file whose last run (60 generations) left its figures and chart in it.
    QString evolvedRunFile()
    {
        bind();
        setStop(0, QStringLiteral("59"));
        std::vector<double> best;
        for (int generation = 0; generation < 60; ++generation)
            best.push_back(400 + 10 * generation);
        engine.generationReports = generations(0, best);
        evolve()->click();
        const QString path = run->Path();
        run->Save(path, pwAll);
        run->Dispose(true);
        run.reset();
        panel.Init(nullptr);
        return path;
    }

    void openWindow()
    {
        components.panels[shell::PanelKind::ctlRun] = [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
            return std::make_unique<runcontrol::ctlRun>(setup.context, setup.host);
        };
        window = std::make_unique<shell::frmMain>(shell.context(), components);
        window->Init();
        window->PostInitResise();
        window->resize(1400, 900);
        window->show();
    }

    // A left click on the node of the current run with that key suffix.
    void clickNode(const QString& suffix) { shelltest::clickRunNode(*window, suffix); }

    runcontrol::ctlRun& hosted() const
    {
        return dynamic_cast<runcontrol::ctlRun&>(window->panelWidget(shell::PanelKind::ctlRun));
    }

    shell::Components components;
    std::unique_ptr<shell::frmMain> window;
};

}  // namespace

TEST_F(RunPanelInWindowTest, ShownFromTheRunNodeWithItsLastRun)
{
    const QString path = evolvedRunFile();
    openWindow();
    window->OpenRunCommand(path);
    clickNode(QStringLiteral("Run"));

    runcontrol::ctlRun& runPanel = hosted();
    EXPECT_EQ(runPanel.objectName(), QStringLiteral("ctlRunner"));
    EXPECT_TRUE(runPanel.isVisible());
    EXPECT_TRUE(runPanel.IsActive());
    EXPECT_EQ(window->activePanel(), &runPanel);
    EXPECT_EQ(runPanel.BoundRun(), window->currentRun());
    const auto* restored = runPanel.findChild<runcontrol::Chart*>(QStringLiteral("rtChart"));
    EXPECT_EQ(restored->Series(0)->CurrentPoint, 60);
    EXPECT_EQ(runPanel.findChild<QLineEdit*>(QStringLiteral("txtStopValue"))->text(), QStringLiteral("59"));

    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    EXPECT_TRUE(window->grab().save(QStringLiteral(SCREENSHOT_DIR "/run-panel-hosted.png")));
}

TEST_F(RunPanelInWindowTest, ARunSwitchesTheWindowOffUntilItEnds)
{
    const QString path = evolvedRunFile();
    openWindow();
    window->OpenRunCommand(path);
    clickNode(QStringLiteral("Run"));
    runcontrol::ctlRun& runPanel = hosted();

    engine.generationReports = generations(0, {500, 600});
    bool offWhileRunning = false;
    engine.afterReport = [&](int32_t) { offWhileRunning = window->evolving() && !window->tvTreeView().isEnabled(); };
    for (QPushButton* button : runPanel.findChildren<QPushButton*>(QStringLiteral("cmdResAction")))
        if (button->property("index").toInt() == 0)
            button->click();

    EXPECT_TRUE(offWhileRunning);
    EXPECT_FALSE(window->evolving());
    EXPECT_TRUE(window->tvTreeView().isEnabled());
    EXPECT_FALSE(runPanel.Running());
}
