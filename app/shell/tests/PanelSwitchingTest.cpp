/*
 * Checks what the main window does when a tree node is clicked: one panel becomes visible and
 * active, and the title, status bar, buttons and bold run follow it. The window first checks
 * whether the panel can show the run; if it cannot, a message appears and the previous node is
 * selected again. Tests on PanelWindowTest read the visible result, while those on
 * HostedTestPanels also read the Restore and Init calls that the panels recorded. Rebuilding the
 * tree is the other way to change panels; it ends on the run panel or, once no run is left, on the
 * start page.
 */
#include "PanelWindowFixture.h"

#include "shell/core/TreeKeys.h"

#include "objectmodel/RunEnums.h"

#include "SizedDataSet.h"

#include <QLabel>

using shell::MsgAnswer;
using shell::PanelKind;

TEST_F(PanelWindowTest, EveryNodeShowsItsPanelAloneUnderItsTitle)
{
    // Two runs are open so that each click also shows which run becomes current. Beta is a
    // time-series run because its Results node leads to a different panel.
    const std::shared_ptr<::Run> series = openRun("Beta", {.timeSeries = true});
    addModel(series);
    const std::shared_ptr<::Run> alpha = openRun("Alpha");
    addModel(alpha);
    struct Case {
        std::shared_ptr<::Run> run;
        QString suffix;
        QString panel;
        QString title;
    };
    // The same suffix can lead to different panels: "Results" gives ctlRunResults for Alpha and
    // ctlResultsTimeSeries for Beta. The last two cases also move the current run from Alpha to
    // Beta.
    const Case cases[] = {
        {alpha, "", "ctlMain", " Alpha - Report"},
        {alpha, "Samples", "ctlDataSets", " Alpha - Data"},
        {alpha, "Settings", "ctlGenSetts", " Alpha - Settings"},
        {alpha, "Functions", "ctlFuncs", " Alpha - Functions"},
        {alpha, "Run", "ctlRunner", " Alpha - Run"},
        {alpha, "History", "ctRunHistory", " Alpha - History"},
        {alpha, "Results", "ctlRunResults", " Alpha - Results"},
        {alpha, "Code", "ctlRunCode", " Alpha - Model"},
        {series, "Results", "ctlResultsTimeSeries", " Beta - Predictions"},
        {series, "Settings", "ctlGenSetts", " Beta - Settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel.toStdString() + " of " + c.run->Name().toStdString());
        click(node(c.run, c.suffix));
        EXPECT_EQ(visiblePanels(), QStringList{c.panel});
        EXPECT_EQ(activePanels(), QStringList{c.panel});
        // GetActivePanel() returns an IPanel, so a dynamic_cast is needed to cross over to the
        // QWidget side and read the object name.
        EXPECT_EQ(dynamic_cast<QWidget*>(window->GetActivePanel())->objectName(), c.panel);
        EXPECT_EQ(window->activePanel(), window->GetActivePanel());
        EXPECT_EQ(window->currentRun(), c.run);
        EXPECT_EQ(panelTitle(), c.title);
        EXPECT_EQ(statusPanel(1), "Name: " + c.run->Name());
        // The run of the clicked node is the bold one.
        EXPECT_TRUE(node(c.run)->font(0).bold());
        EXPECT_FALSE(node(c.run == alpha ? series : alpha)->font(0).bold());
        EXPECT_TRUE(buttonEnabled("Close"));
        EXPECT_TRUE(buttonEnabled("Save"));
        // The placeholders can neither copy nor print.
        EXPECT_FALSE(buttonEnabled("Copy"));
        EXPECT_FALSE(buttonEnabled("Print"));
        // The panel sits in the placeholder's rectangle.
        EXPECT_EQ(window->panelWidget(shell::HostedPanels()[0].kind).parentWidget(),
                  window->findChild<QWidget*>("lvListView")->parentWidget());
        EXPECT_EQ(dynamic_cast<QWidget*>(window->GetActivePanel())->geometry(),
                  window->findChild<QWidget*>("lvListView")->geometry());
    }
}

TEST_F(HostedTestPanels, APanelThatCannotShowTheRunIsRefusedAndThePreviousOneStays)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    struct Case {
        const char* what;
        QString suffix;
        std::function<void()> prepare;
        QString message;
    };
    // The cases share one run and their preparations add up, so their order matters: the model
    // added as not ready in the second case is still there in the third. 1000 x 261 makes 261,000
    // cells, one column more than the size accepted at the end.
    const Case cases[] = {
        {"no model", "Results", [] {}, "Evolve a model before selecting this panel."},
        {"no ready model", "Code", [&] { addModel(run, false); }, "Evolve a model before selecting this panel."},
        {"1000 x 261 cells", "Samples",
         [&] { run->SetDataSet(std::make_shared<SizedDataSet>(1000, 261), dsTrainingSet); },
         "This set is too large to show on screen."},
    };
    click(node(run, "Settings"));
    // Gives the settings panel a button state of its own, Copy on and Print off, so the checks
    // after a refusal can tell that the buttons still belong to it.
    test(PanelKind::ctlSettings).canCopy = true;
    window->UpdateCopyPrintButtons(&test(PanelKind::ctlSettings));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        for (TestPanel* panel : {&test(PanelKind::ctlSettings), &test(PanelKind::ctlResults), &test(PanelKind::ctlCode),
                                 &test(PanelKind::ctlData)})
            panel->calls.clear();
        prompter().answer(MsgAnswer::OK);
        // Drops the prompts recorded so far, so that the count of one below belongs to this click.
        prompter().clearPrompts();

        click(node(run, c.suffix));

        ASSERT_EQ(prompter().prompts().size(), 1u);
        EXPECT_EQ(prompter().prompts()[0].message.text, c.message);
        EXPECT_EQ(prompter().prompts()[0].message.icon, shell::MsgIcon::Information);
        EXPECT_EQ(visiblePanels(), QStringList{"ctlGenSetts"});
        EXPECT_EQ(activePanels(), QStringList{"ctlGenSetts"});
        EXPECT_EQ(window->activePanel(), &test(PanelKind::ctlSettings));
        EXPECT_EQ(window->currentRun(), run);
        // The settings node is selected again without a click of its own.
        EXPECT_EQ(window->tvTreeView().currentItem(), node(run, "Settings"));
        // Selecting the old node again must not act as a click, or the settings panel would have
        // recorded another Restore.
        EXPECT_TRUE(test(PanelKind::ctlSettings).calls.isEmpty());
        EXPECT_EQ(panelTitle(), " Alpha - Settings");
        EXPECT_TRUE(buttonEnabled("Copy"));
        EXPECT_FALSE(buttonEnabled("Print"));
        EXPECT_TRUE(window->tvTreeView().isEnabled());
    }

    // One column fewer fits: 260,000 cells.
    run->SetDataSet(std::make_shared<SizedDataSet>(1000, 260), dsTrainingSet);
    click(node(run, "Samples"));
    EXPECT_EQ(visiblePanels(), QStringList{"ctlDataSets"});
    // The loop cleared this panel's calls before its last refused click, so the single Restore
    // also shows that the refusal did not reach the panel.
    EXPECT_EQ(test(PanelKind::ctlData).calls, QStringList{"Restore(1)"});
}

TEST_F(HostedTestPanels, ThePanelIsRestoredWithTheNodesStateAndMayReplaceTheRun)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    addModel(run);
    QTreeWidgetItem* results = node(run, "Results");
    // Plants a state in the last field of the tag. The click must pass on that field alone:
    // "@;RESULTS;CHART2" becomes Restore(CHART2).
    shell::TreeView::setTag(results, "@;RESULTS;CHART2");
    TestPanel& panel = test(PanelKind::ctlResults);
    panel.calls.clear();

    click(results);

    EXPECT_EQ(panel.calls, QStringList{"Restore(CHART2)"});
    EXPECT_EQ(panel.run, run);
    // Clicking the selected node again restores it again.
    click(results);
    EXPECT_EQ(panel.calls, QStringList({"Restore(CHART2)", "Restore(CHART2)"}));
}

TEST_F(PanelWindowTest, TheRootShowsTheStartPageAndDisablesTheRunButtons)
{
    // Without runs a click does nothing.
    QTreeWidgetItem loose(QStringList{"Runs"});
    // The item sits in no tree but carries the root key, so the handler is given what looks like
    // the root node while no run is open.
    loose.setData(0, shell::TreeView::KeyRole, QString(shell::RootKey));
    window->tvTreeView_NodeClick(&loose);
    EXPECT_EQ(visiblePanels(), QStringList{"ctlMain"});

    const std::shared_ptr<::Run> run = openRun("Alpha");
    // Leaves the start page first, so that its return after the click on the root is a real
    // change.
    click(node(run, "Settings"));
    click(window->tvTreeView().findNode(shell::RootKey));

    EXPECT_EQ(visiblePanels(), QStringList{"ctlMain"});
    EXPECT_EQ(activePanels(), QStringList{"ctlMain"});
    EXPECT_EQ(panelTitle(), "");
    for (const char* key : {"Close", "Save", "Copy", "Print"})
        EXPECT_FALSE(buttonEnabled(key)) << key;
    // The root belongs to no run, so there is no current run although Alpha is still open.
    EXPECT_EQ(window->currentRun(), nullptr);
    EXPECT_FALSE(node(run)->font(0).bold());
}

TEST_F(PanelWindowTest, OnlyTheUserClicksNodes)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    shell::TreeView& tree = window->tvTreeView();
    // Selecting from code shows nothing.
    tree.setCurrentItem(node(run, "Settings"));
    // The run panel is the one shown since the run was opened. Selecting Settings from code must
    // not replace it.
    EXPECT_EQ(visiblePanels(), QStringList{"ctlRunner"});
    // A key that moves the selection clicks the node it reaches.
    tree.setFocus();
    // The selection set from code is the starting point: one row down from Settings is Functions.
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(tree.currentItem(), node(run, "Functions"));
    EXPECT_EQ(visiblePanels(), QStringList{"ctlFuncs"});
    // A click on the expander folds the run and clicks nothing.
    const QRect row = tree.visualItemRect(node(run));
    // The expander lies in the indentation to the left of the item's rectangle, so the click goes
    // half an indentation before it. With row.left() at 40 and an indentation of 20, x is 30. The
    // event is sent to the viewport, which receives the mouse input of an item view.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - tree.indentation() / 2, row.center().y()));
    EXPECT_FALSE(node(run)->isExpanded());
    EXPECT_EQ(visiblePanels(), QStringList{"ctlFuncs"});
}

TEST_F(HostedTestPanels, RebuildingTheTreeShowsTheRunPanelAloneAndReinitialisesTheActivePanel)
{
    const std::shared_ptr<::Run> alpha = openRun("Alpha");
    const std::shared_ptr<::Run> beta = openRun("Beta");
    // Beta is the run with unsaved changes, so the question asked on exit comes up there and the
    // Cancel below stops the exit at Beta.
    beta->SetIsDirty(true);
    click(node(alpha, "Settings"));
    test(PanelKind::ctlSettings).calls.clear();
    test(PanelKind::ctlRun).canPrint = true;

    // Cancelling the exit at Beta rebuilds the tree around Beta.
    prompter().answer(MsgAnswer::Cancel);
    EXPECT_FALSE(window->close());

    // The settings panel was active: it got the run again before the run panel was shown alone.
    EXPECT_EQ(test(PanelKind::ctlSettings).calls, QStringList{"Init(run)"});
    // The panel was showing Alpha but is initialised with Beta, the run around which the tree was
    // rebuilt.
    EXPECT_EQ(test(PanelKind::ctlSettings).run, beta);
    EXPECT_EQ(visiblePanels(), QStringList{"ctlRunner"});
    EXPECT_EQ(activePanels(), QStringList{"ctlRunner"});
    EXPECT_EQ(window->activePanel(), &test(PanelKind::ctlRun));
    EXPECT_EQ(window->currentRun(), beta);
    EXPECT_EQ(window->tvTreeView().currentItem(), node(beta, "Run"));
    // The buttons must now follow the run panel, whose canPrint was set above while its canCopy
    // was left alone.
    EXPECT_TRUE(buttonEnabled("Print"));
    EXPECT_FALSE(buttonEnabled("Copy"));

    // Closing both runs leaves the start page alone.
    prompter().answer(MsgAnswer::No);
    // Beta is current and has unsaved changes, so the first close uses the queued No. The second
    // closes Alpha, for which no further answer is queued.
    window->mnuFileClose_Click();
    window->mnuFileClose_Click();
    EXPECT_EQ(visiblePanels(), QStringList{"ctlMain"});
    EXPECT_EQ(activePanels(), QStringList{"ctlMain"});
    // The start page may have been initialised before, so only its last call is compared. "Init()"
    // is the form without a run.
    EXPECT_EQ(test(PanelKind::WdWebBrowser).calls.last(), "Init()");
    for (const char* key : {"Close", "Save", "Copy", "Print"})
        EXPECT_FALSE(buttonEnabled(key)) << key;
}
