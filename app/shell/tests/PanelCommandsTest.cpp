/*
 * Drives the main window's toolbar and its Run and Edit menus and checks what reaches the active
 * panel. Tests on MainWindowTest look at the bare window, while those on HostedTestPanels open a
 * run, click a tree node to make a panel active and then read the calls that panel recorded. The
 * panel's canPrint and canCopy flags decide the outcome, and a change to them reaches a button or
 * menu entry only after a refresh. Dialog answers are queued on the prompter beforehand, because
 * the handlers ask for them while they run.
 */
#include "PanelWindowFixture.h"

#include "shell/core/SettingsKeys.h"

#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QToolBar>

using shell::MsgAnswer;
using shell::PanelKind;

TEST_F(MainWindowTest, TheToolbarHasItsSeventeenPositionsAndStartsWithTheRunButtonsOff)
{
    struct Position {
        int position;
        QString key;
        QString toolTip;
    };
    // Positions count from 1 and include the separators, so the gaps at 1, 6, 10 and 12 are the
    // separators checked below: 13 buttons and 4 separators make the 17 actions.
    const Position buttons[] = {
        {2, "New", "New"},
        {3, "Open", "Open"},
        {4, "Close", "Close"},
        {5, "Save", "&Save"},
        {7, "Cut", "Cut"},
        {8, "Copy", "Copy"},
        {9, "Paste", "Paste"},
        {11, "Properties", "Properties"},
        {13, "CHART", "CHART"},
        {14, "TABLE", "View Small Icons"},
        {15, "View List", "View List"},
        {16, "View Details", "View Details"},
        {17, "Print", "Print"},
    };
    auto* toolbar = window->findChild<QToolBar*>("tbToolBar");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->actions().size(), 17);
    for (int separator : {1, 6, 10, 12})
        EXPECT_TRUE(window->toolbarButtonAt(separator)->isSeparator()) << separator;
    for (const Position& b : buttons) {
        QAction* button = window->toolbarButtonAt(b.position);
        // Position and key must lead to the same QAction, so that code using either one changes
        // the same button.
        EXPECT_EQ(button, window->toolbarButton(b.key));
        EXPECT_EQ(button->property("Key").toString(), b.key);
        EXPECT_EQ(button->toolTip(), b.toolTip);
        EXPECT_FALSE(button->icon().isNull()) << b.key.toStdString();
        // At load only New and Open have something to do.
        const bool off = b.key != "New" && b.key != "Open";
        EXPECT_EQ(button->isEnabled(), !off) << b.key.toStdString();
    }
    // CHART and TABLE are one group of which at most one is pressed.
    QAction* chart = window->toolbarButton("CHART");
    QAction* table = window->toolbarButton("TABLE");
    ASSERT_TRUE(chart->isCheckable() && table->isCheckable());
    chart->setChecked(true);
    // Checking TABLE after CHART has to release CHART; both would stay pressed if the two actions
    // were not in one exclusive group.
    table->setChecked(true);
    EXPECT_FALSE(chart->isChecked());
    // isVisibleTo() asks whether the toolbar would show along with the window, so the check holds
    // even if the window itself is not on screen.
    EXPECT_TRUE(toolbar->isVisibleTo(window.get()));
}

TEST_F(MainWindowTest, TheToolbarFollowsTheViewSetting)
{
    // The setting has to be written before makeWindow(), because the new window is the one
    // expected to start without the toolbar.
    shell.context().settings().write(shell::settings::ToolBar, "False");
    makeWindow();
    EXPECT_FALSE(window->findChild<QToolBar*>("tbToolBar")->isVisibleTo(window.get()));
    // The tree then starts right under the title strip.
    EXPECT_EQ(window->findChild<QWidget*>("tvTreeView")->y(),
              window->findChild<QWidget*>("picTitles")->geometry().bottom() + 1);
}

TEST_F(HostedTestPanels, PrintAsksForThePrinterAndPrintsOncePerCopy)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    click(node(run, "Run"));
    TestPanel& runner = test(PanelKind::ctlRun);
    runner.canPrint = true;
    const QString pdf = dir.filePath("print.pdf");

    // Queues the answer of the print dialog. The 3 copies come back as three separate
    // PrintContents calls on the panel.
    prompter().printToPdf(pdf, 3, QPageLayout::Landscape);
    // canPrint was set after the click that refreshed the buttons, so Print is enabled by hand;
    // trigger() does nothing on a disabled action.
    window->toolbarButton("Print")->setEnabled(true);
    window->toolbarButton("Print")->trigger();
    EXPECT_EQ(runner.calls.count("PrintContents"), 3);
    EXPECT_EQ(window->printer().outputFileName(), pdf);
    EXPECT_EQ(window->printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(shell.errors().reports.empty());

    // Cancelled: reported, nothing printed.
    runner.calls.clear();
    prompter().cancelPrint();
    window->mnuFilePrint_Click();
    EXPECT_TRUE(runner.calls.isEmpty());
    // The list was still empty after the successful print, so a single entry belongs to the
    // cancelled one. The assertion also guards the index used below.
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].number, shell::CancelErrorNumber);
    EXPECT_EQ(shell.errors().reports[0].source, "DOVRegressionTool_frmMain_mnuFilePrint_Click");

    // A panel that cannot print gets the dialog but no call.
    runner.canPrint = false;
    prompter().printToPdf(pdf, 1, QPageLayout::Portrait);
    window->mnuFilePrint_Click();
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST_F(HostedTestPanels, TheRunAndEditMenusNameWhatPrintsAndWhatCopies)
{
    auto* print = window->findChild<QAction*>("mnuFilePrint");
    auto* copy = window->findChild<QAction*>("mnuEditCopy");
    ASSERT_TRUE(print && copy);
    EXPECT_EQ(print->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(copy->shortcut(), QKeySequence("Ctrl+C"));
    // Without a run both are off.
    window->mnuFile_Click();
    window->mnuEdit_Click();
    EXPECT_FALSE(print->isEnabled());
    EXPECT_FALSE(copy->isEnabled());

    const std::shared_ptr<::Run> run = openRun("Alpha");
    click(node(run, "Run"));
    TestPanel& runner = test(PanelKind::ctlRun);
    struct Case {
        bool can;
        QString printText;
        QString copyText;
    };
    // Both flags share one value per case. The second case runs on the same window, so the texts
    // must also fall back from "&Print..." and "&Copy Data" to the short ones.
    for (const Case& c : {Case{true, "&Print...", "&Copy Data"}, Case{false, "&Print", "&Copy"}}) {
        runner.canPrint = runner.canCopy = c.can;
        // These handlers bring the entries in line with the active panel, so they have to run
        // after the flags change and before the actions are read.
        window->mnuFile_Click();
        window->mnuEdit_Click();
        EXPECT_EQ(print->isEnabled(), c.can);
        EXPECT_EQ(print->text(), c.printText);
        EXPECT_EQ(copy->isEnabled(), c.can);
        EXPECT_EQ(copy->text(), c.copyText);
    }
}

TEST_F(HostedTestPanels, CopyCopiesTheActivePanelOnlyWhenItCan)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    click(node(run, "Run"));
    TestPanel& runner = test(PanelKind::ctlRun);
    runner.calls.clear();

    window->mnuEditCopy_Click();
    EXPECT_TRUE(runner.calls.isEmpty());

    runner.canCopy = true;
    // Setting canCopy does not touch the toolbar by itself. Without this refresh the Copy button
    // could still be disabled and trigger() would be ignored.
    window->UpdateCopyPrintButtons(&runner);
    window->toolbarButton("Copy")->trigger();
    EXPECT_EQ(runner.calls, QStringList{"CopyToClipBoard"});

    // Ctrl+C copies the panel, but a text box with the focus keeps it for its own text.
    window->mnuEdit_Click();
    // Shortcuts fire only in the active window and for enabled actions, hence the menu refresh
    // above and the activation here before the key is sent.
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    // The count is cumulative: one call from the toolbar button and one from the shortcut.
    EXPECT_EQ(runner.calls.count("CopyToClipBoard"), 2);
    // The panel is the box's parent and deletes it, so the plain new needs no matching delete.
    auto* box = new QLineEdit("typed", &runner);
    box->show();
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(runner.calls.count("CopyToClipBoard"), 2);
}
