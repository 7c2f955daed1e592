/*
 * Raises the events that a panel sends to its host window and checks what the window does with
 * them. A typical test opens a run, clicks a node and calls a host method such as StatusChanged,
 * Show or BeforeRunStarts directly, with a TestPanel as the sender. The effects are read back from
 * node tags and images, toolbar buttons, status bar texts and the cancel flag. Order matters: a
 * status goes into the node selected at that moment, and the lock set by a start event lasts until
 * the matching finish event. The fixture near the end adds a hook that answers time-series
 * changes.
 */
#include "PanelWindowFixture.h"

#include "shell/core/RunFiles.h"

#include "objectmodel/RunEnums.h"

#include "platform/Database.h"

#include "utilities/NumberedError.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using shell::MsgAnswer;
using shell::PanelKind;

namespace {

// Counts the models through a read-only connection of its own, so the number tells what was saved
// to the run file and not what the run holds in memory.
long modelsInFile(const QString& path)
{
    platform::Database db = platform::Database::openRunFile(path, platform::OpenMode::ReadOnly);
    return db.scalar("SELECT COUNT(*) FROM Models").toInt();
}

QString image(QTreeWidgetItem* node)
{
    return shell::TreeView::image(node);
}

}  // namespace

TEST_F(HostedTestPanels, StatusChangedKeepsThePanelsStateInTheSelectedNode)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    addModel(run);
    struct Case {
        PanelKind sender;
        QString suffix;
        QString expectedTag;
    };
    // A tag has three fields parted by semicolons, and a status replaces the last one: sending "2"
    // from the data panel leaves "@;DATA;2".
    const Case cases[] = {
        {PanelKind::ctlData, "Samples", "@;DATA;2"},
        {PanelKind::ctlSettings, "Settings", "@;SETTINGS;2"},
        {PanelKind::ctlFunctions, "Functions", "@;FUNCTIONSET;2"},
        {PanelKind::ctlCode, "Code", "@;CODE;2"},
        // The run panel's status is not kept.
        {PanelKind::ctlRun, "Run", "@;RUN;0"},
    };
    for (const Case& c : cases) {
        // The click has to come first, because the status is stored in the node that is selected
        // when the event arrives.
        click(node(run, c.suffix));
        window->StatusChanged(test(c.sender), "2");
        EXPECT_EQ(shell::TreeView::tag(node(run, c.suffix)), c.expectedTag);
    }
}

TEST_F(HostedTestPanels, TheResultsPanelsStatusPressesChartOrTable)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    addModel(run);
    click(node(run, "Results"));
    TestPanel& results = test(PanelKind::ctlResults);
    struct Case {
        QString status;
        bool chart;
    };
    // A digit after the word does not change which button is pressed: "CHART2" presses CHART just
    // as "CHART" does, while the node keeps the status whole as "@;RESULTS;CHART2".
    for (const Case& c : {Case{"CHART2", true}, Case{"TABLE1", false}, Case{"CHART", true}}) {
        window->StatusChanged(results, c.status);
        EXPECT_EQ(window->toolbarButton("CHART")->isChecked(), c.chart) << c.status.toStdString();
        EXPECT_EQ(window->toolbarButton("TABLE")->isChecked(), !c.chart);
        // Print goes with the chart: it is on while CHART is pressed and off while TABLE is.
        EXPECT_EQ(buttonEnabled("Print"), c.chart);
        EXPECT_EQ(shell::TreeView::tag(node(run, "Results")), "@;RESULTS;" + c.status);
    }
    // Another status leaves the buttons and still keeps the state.
    window->StatusChanged(results, "1");
    // CHART is still pressed from the last case of the loop, so this check relies on that case
    // being a chart.
    EXPECT_TRUE(window->toolbarButton("CHART")->isChecked());
    EXPECT_EQ(shell::TreeView::tag(node(run, "Results")), "@;RESULTS;1");
}

TEST_F(HostedTestPanels, TheTableButtonSwitchesTheResultsPanelAndKeepsTheBareKey)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    addModel(run);
    click(node(run, "Results"));
    TestPanel& results = test(PanelKind::ctlResults);
    // Mode 1 puts the buttons into the chart state, so pressing TABLE below is a real change. The
    // calls are cleared afterwards to leave only what the button causes.
    window->Show(results, 1);
    results.calls.clear();

    window->toolbarButton("TABLE")->trigger();

    EXPECT_EQ(results.calls, QStringList{"SetModeByName(TABLE)"});
    // The panel's own StatusChanged ("TABLE1") pressed TABLE; the node keeps the key.
    EXPECT_TRUE(window->toolbarButton("TABLE")->isChecked());
    EXPECT_FALSE(window->toolbarButton("CHART")->isChecked());
    EXPECT_FALSE(buttonEnabled("Print"));
    EXPECT_EQ(shell::TreeView::tag(node(run, "Results")), "@;RESULTS;TABLE");

    // With another panel shown CHART only marks the node.
    click(node(run, "Settings"));
    results.calls.clear();
    // The handler is called directly with the key, so the result does not depend on whether the
    // CHART button is enabled for this panel.
    window->tbToolBar_ButtonClick("CHART");
    EXPECT_TRUE(results.calls.isEmpty());
    EXPECT_EQ(shell::TreeView::tag(node(run, "Settings")), "@;SETTINGS;CHART");
}

TEST_F(HostedTestPanels, ShowAndHideOfTheResultsAndCodePanelsSetTheirButtons)
{
    // No run is open here: the buttons follow from the sending panel and the mode passed with the
    // event.
    TestPanel& results = test(PanelKind::ctlResults);
    window->Show(results, 1);
    EXPECT_TRUE(buttonEnabled("CHART"));
    EXPECT_TRUE(buttonEnabled("TABLE"));
    EXPECT_TRUE(window->toolbarButton("CHART")->isChecked());
    EXPECT_TRUE(buttonEnabled("Print"));
    // Mode 0 means table, so TABLE ends up pressed although both buttons are disabled. The pressed
    // state and the enabled state are set independently.
    window->Hide(results, 0);
    EXPECT_FALSE(buttonEnabled("CHART"));
    EXPECT_FALSE(buttonEnabled("TABLE"));
    EXPECT_TRUE(window->toolbarButton("TABLE")->isChecked());
    EXPECT_FALSE(buttonEnabled("Print"));

    // A mode that is neither table nor chart goes back to the panel, and the buttons stay.
    for (std::optional<int> bad : {std::optional<int>(5), std::optional<int>()}) {
        // A missing mode is as wrong as the out-of-range 5, and both come back as error 40001.
        try {
            window->Show(results, bad);
            // Reached only when Show returns normally; without this line a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no error came back";
        } catch (const NumberedError& error) {
            EXPECT_EQ(error.number(), 40001);
        }
        // Hide left CHART disabled before the loop, so this shows that the refused Show did not
        // enable it on its way to the error.
        EXPECT_FALSE(buttonEnabled("CHART"));
    }

    TestPanel& code = test(PanelKind::ctlCode);
    // The code panel has no mode to give: the empty optional that is an error for the results
    // panel is accepted here.
    window->Show(code, std::nullopt);
    EXPECT_TRUE(buttonEnabled("Copy"));
    EXPECT_TRUE(buttonEnabled("Print"));
    window->Hide(code, std::nullopt);
    // The two buttons are not treated alike: hiding the code panel turns Print off but leaves Copy
    // on.
    EXPECT_TRUE(buttonEnabled("Copy"));
    EXPECT_FALSE(buttonEnabled("Print"));
}

// Closing the last run leaves no run in the status bar, its active model included.
TEST_F(HostedTestPanels, ClosingTheLastRunClearsTheStatusBar)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    addModel(run);
    click(node(run, "Settings"));
    // Makes sure there is a text to lose; otherwise the empty panel 3 at the end would prove
    // nothing.
    ASSERT_EQ(statusPanel(3), "Model 1 is active");
    // No answer is queued for a save question, so the run is marked clean before it is closed.
    run->SetIsDirty(false);

    window->mnuFileClose_Click();

    EXPECT_EQ(statusPanel(1), "Status");
    EXPECT_EQ(statusPanel(2), "");
    EXPECT_EQ(statusPanel(3), "");
}

TEST_F(HostedTestPanels, ABrokenHistoryIsClearedSavedAndShownAsNoResults)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    addModel(run);
    // The model has to be in the file first, so that the count going from 1 to 0 below shows that
    // the cleared history was written.
    ASSERT_TRUE(shell::SavePersistable(run.get(), run->Path(), static_cast<int>(pwModels)));
    // The node image is refreshed explicitly after the model was added, so the RESULTSOFF expected
    // later comes from the event and not from a stale image.
    shell::UpdateRunNodeImage(*run, window->tvTreeView());
    click(node(run, "Settings"));
    ASSERT_EQ(modelsInFile(run->Path()), 1);
    ASSERT_EQ(statusPanel(3), "Model 1 is active");

    // A non-const copy of the pointer is handed over. Both point to the same Run, so the cleared
    // models show through run as well.
    std::shared_ptr<::Run> argument = run;
    window->ConsistencyBroken(test(PanelKind::ctlSettings), argument);

    EXPECT_EQ(run->RunModels()->count(), 0);
    EXPECT_EQ(modelsInFile(run->Path()), 0);
    EXPECT_EQ(image(node(run, "Run")), "RESULTSOFF");
    EXPECT_EQ(statusPanel(3), "");

    // Without models nothing is written; the node still shows no results.
    shell::TreeView& tree = window->tvTreeView();
    // The first part has already left RESULTSOFF on the node. Setting the opposite by hand means
    // that the last check passes only if the event resets the image.
    tree.setImage(node(run, "Run"), "RESULTSON");
    QFile work(run->Path());
    ASSERT_TRUE(work.open(QIODevice::ReadOnly));
    const QByteArray before = work.readAll();
    // Closing the file releases it while the event is handled and lets the second open() read from
    // the start again, so the two byte arrays are comparable.
    work.close();
    window->ConsistencyBroken(test(PanelKind::ctlData), argument);
    ASSERT_TRUE(work.open(QIODevice::ReadOnly));
    EXPECT_EQ(work.readAll(), before);
    EXPECT_EQ(image(node(run, "Run")), "RESULTSOFF");
}

TEST_F(HostedTestPanels, WhileARunEvolvesTheWindowIsLockedAndCannotBeClosed)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    click(node(run, "Run"));
    TestPanel& runner = test(PanelKind::ctlRun);
    // Collects the parts that are still enabled and returns true when there are none. A single
    // enabled part is enough for false, so EXPECT_FALSE(locked()) tells that something is on
    // again, not that everything is.
    const auto locked = [&] {
        QStringList on;
        if (window->tvTreeView().isEnabled())
            on.append("tree");
        // menuAction() is the menu's entry in the menu bar, and the lock is read from there.
        for (const char* menu : {"mnuFile", "mnuEdit"})
            if (window->findChild<QMenu*>(menu)->menuAction()->isEnabled())
                on.append(menu);
        if (window->findChild<QToolBar*>("tbToolBar")->isEnabled())
            on.append("toolbar");
        return on.isEmpty();
    };

    // Ctrl+O opens the Open dialog while nothing runs.
    window->activateWindow();
    // This first Ctrl+O proves that the shortcut reaches the dialog; without it, the silence
    // expected during the lock could have another cause. The cancel is queued before the key is
    // sent.
    prompter().cancelFile();
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(prompter().prompts().size(), 1u);
    prompter().clearPrompts();

    window->BeforeRunStarts(runner);
    EXPECT_TRUE(locked());
    EXPECT_TRUE(window->evolving());
    // The menus' shortcuts are off with them: Ctrl+O shows no dialog.
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(prompter().prompts().empty());
    EXPECT_EQ(image(node(run, "Run")), "RESULTSOFF");
    prompter().answer(MsgAnswer::OK);
    // QWidget::close() returns false when the close event is refused, so the window stays usable
    // for the rest of the test.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompter().messages().last(), "Stop all runs before exiting QEL");
    EXPECT_EQ(prompter().prompts().back().message.icon, shell::MsgIcon::Critical);

    // The model is added between the start and the finish event, so the finish finds one and turns
    // the image from RESULTSOFF to RESULTSON.
    addModel(run);
    window->RunFinished(runner, run);
    EXPECT_FALSE(locked());
    EXPECT_FALSE(window->evolving());
    EXPECT_EQ(image(node(run, "Run")), "RESULTSON");
    EXPECT_EQ(statusPanel(3), "Model 1 is active");

    // The history's re-test locks the window the same way, without the evolving flag.
    TestPanel& history = test(PanelKind::ctlHistory);
    window->BeforeTestingStarts(history);
    EXPECT_TRUE(locked());
    EXPECT_FALSE(window->evolving());
    run->RunModels()->SetModelCurrent(1);
    addModel(run);
    // The status text named Model 1 after the run finished. With a second model added, it must
    // name Model 2 once testing is over.
    window->TestingFinishes(history);
    EXPECT_FALSE(locked());
    EXPECT_EQ(statusPanel(3), "Model 2 is active");
    run->RunModels()->SetModelCurrent(1);
    // The run's current model is moved first and the event sent after it, so the run and the event
    // agree on Model 1.
    window->ModelSelected(history, "Model 1");
    EXPECT_EQ(statusPanel(3), "Model 1 is active");
}

TEST_F(HostedTestPanels, TimeSeriesValuesAreAppliedThroughTheHookOrRefused)
{
    const std::shared_ptr<::Run> run = openRun("Alpha", {.timeSeries = true});
    click(node(run, "Settings"));
    TestPanel& settings = test(PanelKind::ctlSettings);

    // The window of this fixture has no hook: every change is refused.
    bool cancel = false;
    // cancel is an output that starts as false, so true can only come from the window's refusal.
    window->TimeSeriesValuesChanged(settings, run, 3, 1, 4, cancel);
    EXPECT_TRUE(cancel);
}

TEST_F(HostedTestPanels, RightClickOnThePredictionsChartPopsUpCopyChart)
{
    const std::shared_ptr<::Run> run = openRun("Alpha", {.timeSeries = true});
    addModel(run);
    click(node(run, "Results"));
    // For a time-series run the Results node leads to the predictions panel, so the mouse events
    // are sent from that panel.
    TestPanel& series = test(PanelKind::ctlTimeSeriesRes);
    auto* popup = window->findChild<QMenu*>("mnuFloat01");

    // The first number is the mouse button: 1 must leave the popup closed, while 2, the right
    // button, opens it.
    window->MouseDown(series, 1, 0, 10, 10);
    EXPECT_FALSE(popup->isVisible());
    window->MouseDown(series, 2, 0, 10, 10);
    EXPECT_TRUE(popup->isVisible());
    ASSERT_EQ(popup->actions().size(), 1);
    EXPECT_EQ(popup->actions()[0]->text(), "&Copy chart");
    popup->actions()[0]->trigger();
    // trigger() runs the action without closing the menu, so the popup is closed by hand.
    popup->close();
    EXPECT_EQ(series.calls.last(), "CopyChart");
}

TEST_F(HostedTestPanels, TheStartPageOpensRunsByPathOrThroughTheOpenDialog)
{
    TestPanel& start = test(PanelKind::WdWebBrowser);
    const QString path = dir.filePath("Linked.dov");
    // Only the file is needed, so the run that created it is disposed of before the window opens
    // the same path.
    testruns::createSmallRun(path)->Dispose(true);

    window->OpenRun(start, path);
    ASSERT_EQ(window->openRuns().count(), 1);
    EXPECT_EQ(window->currentRun()->OriginalPath(), path);

    prompter().cancelFile();
    // This request goes through the Open dialog. The queued cancel is reported as an error, and
    // the run opened before stays the only one.
    window->OpenRun(start, "");
    EXPECT_EQ(shell.errors().reports.back().number, shell::CancelErrorNumber);
    EXPECT_EQ(window->openRuns().count(), 1);

    // The request runs Run > New, which says so when the program has no wizard.
    prompter().answer(MsgAnswer::OK);
    window->CreateNewRun(start);
    EXPECT_EQ(prompter().messages().last(), "The new-run wizard is not built yet.");
    EXPECT_EQ(window->openRuns().count(), 1);
}

// A window whose time-series changes go through a hook of the test.
class TimeSeriesHook : public HostedTestPanels {
protected:
    void SetUp() override
    {
        // Records the arguments, samples the lock and then throws or answers. The lambda reads
        // failing and answer at the time of the call, so a test can change them between calls.
        components.applyTimeSeriesSettings = [this](::Run& run, std::int32_t ed, std::int32_t dt, std::int32_t ts) {
            // Recording comes before the throw, so a failing call is counted too; the test below
            // relies on this when it expects three entries for three cases.
            applied.push_back({&run, ed, dt, ts});
            menusWhileApplying = window->tvTreeView().isEnabled();
            if (failing)
                throw NumberedError(6, "test", "Overflow");
            return answer;
        };
        // The base set-up runs last, so that the window it prepares already finds the hook in
        // components.
        HostedTestPanels::SetUp();
    }

    // The raw pointer serves to compare identity; the shared_ptr held by the test keeps the run
    // alive.
    struct Applied {
        ::Run* run;
        std::int32_t ed, dt, ts;
    };
    std::vector<Applied> applied;
    bool answer = true;
    bool failing = false;
    // Holds the enabled state of the tree view during the hook. It starts as true, so a hook that
    // was not called fails the check for false in the first case.
    bool menusWhileApplying = true;
};

TEST_F(TimeSeriesHook, TheHooksAnswerDecidesAndTheWindowIsLockedMeanwhile)
{
    const std::shared_ptr<::Run> run = openRun("Alpha", {.timeSeries = true});
    click(node(run, "Settings"));
    TestPanel& settings = test(PanelKind::ctlSettings);
    struct Case {
        bool answer;
        bool failing;
        bool cancel;
    };
    // cancel is the opposite of the answer, and an error refuses as well: the third case has
    // answer true, but the hook throws and cancel still becomes true.
    for (const Case& c : {Case{true, false, false}, Case{false, false, true}, Case{true, true, true}}) {
        answer = c.answer;
        failing = c.failing;
        bool cancel = false;
        window->TimeSeriesValuesChanged(settings, run, 3, 2, 5, cancel);
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_FALSE(menusWhileApplying);
        // Checked in each turn, so the lock must also be lifted after the hook has thrown.
        EXPECT_TRUE(window->tvTreeView().isEnabled());
    }
    ASSERT_EQ(applied.size(), 3u);
    EXPECT_EQ(applied[0].run, run.get());
    EXPECT_EQ(std::make_tuple(applied[0].ed, applied[0].dt, applied[0].ts), std::make_tuple(3, 2, 5));

    // The values go to the run the panel asked for, whichever run is current; without one they
    // are refused.
    answer = true;
    failing = false;
    const std::shared_ptr<::Run> other = openRun("Beta", {.timeSeries = true});
    // Confirms that Beta has become current; otherwise a window that used the current run would
    // pass the next check by chance.
    ASSERT_EQ(window->currentRun(), other);
    bool cancel = false;
    window->TimeSeriesValuesChanged(settings, run, 4, 1, 5, cancel);
    EXPECT_FALSE(cancel);
    ASSERT_EQ(applied.size(), 4u);
    EXPECT_EQ(applied.back().run, run.get());
    // cancel is still false from the accepted call above, so true here is a new refusal. The hook
    // is not asked, and the count stays at 4.
    window->TimeSeriesValuesChanged(settings, nullptr, 4, 1, 5, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(applied.size(), 4u);
}
