// The View, Panels, Scoring and Help menus, the About box, and the captions of every menu.
#include "PanelWindowFixture.h"

#include "shell/frmAbout.h"

#include "shell/core/RunSharedFunctions.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/SettingsStore.h"
#include "shell/core/StringTable.h"

#include "filetest/UserWithoutRoot.h"

#include "utilities/NumberedError.h"
#include "utilities/SettingsStore.h"

#include "platform/ProgramFolder.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

using shell::MsgAnswer;
using shell::PanelKind;

namespace {

// A scoring dialog that fails its Init as told, and says when it goes.
class TestScoringDialog final : public shell::IScoringDialog {
public:
    // The caller's flag is held by reference, so the bool must outlive the dialog. The tests
    // declare it as a local ahead of the click that makes the dialog.
    explicit TestScoringDialog(bool& pGone, bool pReady) : gone_(pGone), ready_(pReady) {}
    // Setting the flag here is how a test sees that the click handler let go of its dialog, both
    // after a normal run and after a failed Init.
    ~TestScoringDialog() override { gone_ = true; }

    // Throws before the run is stored, so a dialog that is not ready keeps a null run. The number
    // 42001 is what the error report is later compared with.
    void Init(std::shared_ptr<::Run> pRun) override
    {
        if (!ready_)
            throw NumberedError(42001, "frmCalcSet", "The model is not ready.");
        run = std::move(pRun);
    }
    // Returns a reference to a member, which is valid only as long as this object lives.
    QDialog& Dialog() override { return dialog; }
    void SetOpenRunFiles(const QStringList& pFiles) override { openRunFiles = pFiles; }

    QDialog dialog;
    std::shared_ptr<::Run> run;
    QStringList openRunFiles;

private:
    bool& gone_;
    bool ready_;
};

// Adds lookups to the hosted panels fixture. Menu entries are found by object name and, where
// several entries share one name, by their "Index" property.
class MenusTest : public HostedTestPanels {
protected:
    // With the default index of -1 the first action of that name is taken. Returns null when
    // nothing matches, so a caller that isn't sure of the entry has to test the result before
    // using it.
    QAction* entry(const char* pName, int pIndex = -1) const
    {
        for (QAction* action : window->findChildren<QAction*>(pName))
            if (pIndex < 0 || action->property("Index").toInt() == pIndex)
                return action;
        return nullptr;
    }

    // The indexes of the enabled Panels entries (separators left out) after the menu drops down.
    QList<int> enabledPanelEntries()
    {
        // The handler is called directly to bring the entries up to date, as dropping the menu
        // down would. Reading the actions without it could show an earlier state.
        window->mnuPanels_Click();
        QList<int> enabled;
        for (QAction* action : window->findChildren<QAction*>("mnuPanelsSel"))
            if (action->isEnabled() && !action->isSeparator())
                enabled.append(action->property("Index").toInt());
        // Sorted so that the result compares equal to the ascending list from range(), whatever
        // order findChildren yields.
        std::sort(enabled.begin(), enabled.end());
        return enabled;
    }

    // Builds the expected list for enabledPanelEntries(): both ends are included, while the
    // separators and the indexes in pLeftOut are skipped. For example, range(0, 14, {3}) gives 0,
    // 2, 5, 6, 7, 8, 10, 11, 13.
    static QList<int> range(int pFirst, int pLast, QList<int> pLeftOut = {})
    {
        // These are the separator positions among the fixed Panels entries. They must agree with
        // the menu, which the caption test checks with the same list.
        for (int separator : {1, 4, 9, 12, 14, 16, 19})
            pLeftOut.append(separator);
        QList<int> indexes;
        for (int i = pFirst; i <= pLast; ++i)
            if (!pLeftOut.contains(i))
                indexes.append(i);
        return indexes;
    }
};

}  // namespace

TEST_F(MenusTest, EveryMenuCaptionShortcutAndToolTipComesFromTheStringTable)
{
    // One expected menu entry. An index of -1 means that the name alone finds it, and an empty
    // shortcut means that the entry must have none.
    struct Entry {
        const char* name;
        int index;
        int id;
        QKeySequence shortcut;
        bool visible;
    };
    // The gaps in the mnuPanelsSel indexes are the separators, checked further down. mnuEditCopy2
    // shares string 1009 with mnuEditCopy but is hidden and carries no shortcut, so Ctrl+C belongs
    // to one of the two.
    const Entry entries[] = {
        {"mnuEditCut", -1, 1008, {}, false},
        {"mnuEditCopy", -1, 1009, QKeySequence("Ctrl+C"), true},
        {"mnuEditCopy2", -1, 1009, {}, false},
        {"mnuEditPaste", -1, 1010, {}, false},
        {"mnuChangeSeed", -1, 1091, {}, true},
        {"mnuEditChangeData", 1, 2015, {}, true},
        {"mnuEditChangeData", 2, 2016, {}, true},
        {"mnuViewToolbar", -1, 1012, {}, true},
        {"mnuViewStatusBar", -1, 1013, {}, true},
        {"mnuWarnings", -1, 1015, QKeySequence("Ctrl+W"), true},
        {"mnuReinitGrammars", -1, 1016, {}, false},
        {"mnuListViewMode", 3, 1017, {}, false},
        {"mnuViewOptions", -1, 1018, {}, false},
        {"mnuPanelsSel", 0, 2000, {}, true},
        {"mnuPanelsSel", 2, 2001, QKeySequence("F2"), true},
        {"mnuPanelsSel", 3, 2002, {}, true},
        {"mnuPanelsSel", 5, 2003, QKeySequence("F3"), true},
        {"mnuPanelsSel", 6, 2004, {}, true},
        {"mnuPanelsSel", 7, 2005, {}, true},
        {"mnuPanelsSel", 8, 2006, {}, true},
        {"mnuPanelsSel", 10, 2007, {}, true},
        {"mnuPanelsSel", 11, 2008, QKeySequence("F4"), true},
        {"mnuPanelsSel", 13, 2009, QKeySequence("F7"), true},
        {"mnuPanelsSel", 15, 2010, {}, true},
        {"mnuPanelsSel", 17, 2011, {}, true},
        {"mnuPanelsSel", 18, 2012, {}, true},
        {"mnuPanelsSel", 20, 2013, {}, true},
        {"mnuPanelsSel", 21, 2014, QKeySequence("F8"), true},
        {"mnuCalc", 0, 1118, QKeySequence("F12"), true},
        {"mnuCalc", 2, 1114, QKeySequence("Shift+F12"), true},
        {"mnuHelpContents", -1, 1022, QKeySequence("F1"), true},
        {"mnuHelpSearchForHelpOn", -1, 1023, {}, false},
        {"mnuHelpAbout", -1, 1024, {}, true},
    };
    for (const Entry& e : entries) {
        QAction* action = entry(e.name, e.index);
        // Stops the test here, because the checks below dereference the action.
        ASSERT_NE(action, nullptr) << e.name << " " << e.index;
        // The fallback "?" turns a string missing from the table into a mismatch with the caption
        // instead of an exception.
        EXPECT_EQ(action->text(), shell::LoadResString(e.id).value_or("?")) << e.name << " " << e.index;
        EXPECT_EQ(action->shortcut(), e.shortcut) << e.name << " " << e.index;
        EXPECT_EQ(action->isVisible(), e.visible) << e.name << " " << e.index;
    }
    for (int separator : {1, 4, 9, 12, 14, 16, 19})
        EXPECT_TRUE(entry("mnuPanelsSel", separator)->isSeparator()) << separator;
    EXPECT_TRUE(entry("mnuCalc", 1)->isSeparator());

    // The menus in the bar, and the toolbar's tips.
    QStringList titles;
    // Comparing the whole list checks the order of the menus too, and would show an extra or a
    // missing one.
    for (QAction* menu : window->menuBar()->actions())
        titles.append(menu->text());
    EXPECT_EQ(titles, QStringList({"&Run", "&Edit", "&View", "&Panels", "&Scoring", "&Help"}));
    // Pairs a button's key with its tip. The two can differ: the key "TABLE" has the tip "View
    // Small Icons", and the tip of "Save" keeps its ampersand.
    const std::pair<const char*, QString> tips[] = {
        {"New", "New"},
        {"Open", "Open"},
        {"Close", "Close"},
        {"Save", "&Save"},
        {"Cut", "Cut"},
        {"Copy", "Copy"},
        {"Paste", "Paste"},
        {"Properties", "Properties"},
        {"TABLE", "View Small Icons"},
        {"View List", "View List"},
        {"View Details", "View Details"},
        {"Print", "Print"},
    };
    for (const auto& [key, tip] : tips)
        EXPECT_EQ(window->toolbarButton(key)->toolTip(), tip) << key;
}

TEST_F(MenusTest, ViewEntriesFlipTheBarsAndStoreThem)
{
    // Brings the check marks up to date before they are read.
    window->mnuView_Click();
    EXPECT_TRUE(entry("mnuViewToolbar")->isChecked());
    EXPECT_TRUE(entry("mnuViewStatusBar")->isChecked());
    EXPECT_TRUE(entry("mnuWarnings")->isChecked());  // the default: warnings on

    auto& tree = window->tvTreeView();
    // Taken while the status bar still shows, so that the comparison below proves the tree grew
    // into the freed space.
    const int treeHeight = tree.height();
    entry("mnuViewStatusBar")->trigger();
    // isVisibleTo asks whether the bar would show if the window did, so the answer does not depend
    // on the window itself being on screen.
    EXPECT_FALSE(window->statusBar()->isVisibleTo(window.get()));
    // The default "?" keeps a setting that was never written apart from a stored "False".
    EXPECT_EQ(shell.context().settings().read("View", "StatusBar", "?"), "False");
    EXPECT_GT(tree.height(), treeHeight);  // at once, without a resize

    entry("mnuViewToolbar")->trigger();
    EXPECT_FALSE(window->findChild<QToolBar*>("tbToolBar")->isVisibleTo(window.get()));
    EXPECT_EQ(shell.context().settings().read("View", "ToolBar", "?"), "False");
    // A second trigger brings the toolbar back and stores "True". The status bar stays off, which
    // the new window below relies on.
    entry("mnuViewToolbar")->trigger();
    EXPECT_EQ(shell.context().settings().read("View", "ToolBar", "?"), "True");

    entry("mnuWarnings")->trigger();
    EXPECT_EQ(shell.context().settings().read("Settings", "Warnings", "?"), "0");
    // A new window has to take its state from the stored settings. The Warnings mark is right at
    // once, while the status bar mark is read after the View menu has been refreshed.
    makeWindow();
    EXPECT_FALSE(entry("mnuWarnings")->isChecked());
    window->mnuView_Click();
    EXPECT_FALSE(entry("mnuViewStatusBar")->isChecked());
    entry("mnuWarnings")->trigger();
    EXPECT_EQ(shell.context().settings().read("Settings", "Warnings", "?"), "1");

    // This entry is hidden in the menu, yet triggering it still reaches the code panel, whose test
    // double records the call.
    entry("mnuReinitGrammars")->trigger();
    EXPECT_TRUE(test(PanelKind::ctlCode).calls.contains("ReInitialiseGrammars"));
}

// A settings file that its owner protected is kept: the entry still flips its bar, and the
// failure to store it is told once, naming the file and the cause.
TEST_F(MenusTest, AViewEntryFlipsItsBarWhereTheSettingsFileIsReadOnly)
{
    // Root may write to a file whatever its permission bits say, so the read-only setup would
    // prove nothing and the test ends early.
    if (filetest::ranAsUserWithoutRoot())
        return;
    // Storing a setting first gives the permission change and the snapshot below a file to work
    // on.
    shell.context().settings().write(shell::settings::Warnings, "1");
    const QString path = openSettingsStore(QString::fromLatin1(ApplicationTitle))->fileName();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Snapshot of the protected file. The same bytes must be there after both entries were
    // triggered.
    const QByteArray before = file.readAll();
    file.close();

    window->mnuView_Click();
    entry("mnuViewStatusBar")->trigger();
    entry("mnuViewToolbar")->trigger();
    EXPECT_FALSE(window->statusBar()->isVisibleTo(window.get()));
    EXPECT_FALSE(window->findChild<QToolBar*>("tbToolBar")->isVisibleTo(window.get()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Two entries failed to store their state, yet one report is expected. The assertion also
    // guards the access to the first element below.
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].description, path + " is read-only: you may not change it.");
}

TEST_F(MenusTest, PanelsMenuHasOneEntryPerValidGrammarInTheCodePanelsOrder)
{
    // A temporary program folder with its own grammars makes the number of language entries known,
    // whatever grammars the program itself has.
    QTemporaryDir program;
    QDir(program.path()).mkpath("grammars");
    QFile source(platform::programFile("grammars/jscript_grm.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray grammar = source.readAll();
    // The assertion inside leaves just the lambda, not the test. It compiles here because the
    // lambda returns nothing.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(QDir(program.path()).filePath(QString("grammars/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The real grammar serves as a template and only its name changes, so this file and cgrm.xml
    // stay valid while the one between them is cut off and cannot be parsed.
    write("agrm.xml", QByteArray(grammar).replace("name=\"Javascript\"", "name=\"Alpha\""));
    write("bgrm.xml", "<grammar name=\"Broken\"");
    write("cgrm.xml", QByteArray(grammar).replace("name=\"Javascript\"", "name=\"Gamma\""));
    const QByteArray home = qgetenv("SOLVENAR_HOME");
    // The variable points to the temporary folder just while the window is built, and is put back
    // straight after so that later code sees the former value.
    qputenv("SOLVENAR_HOME", program.path().toLocal8Bit());
    makeWindow();
    qputenv("SOLVENAR_HOME", home);

    const QList<QAction*> all = window->findChildren<QAction*>("mnuPanelsSel");
    // The fixed entries 0 to 21 make 22, and the two readable grammars add 22 and 23, which gives
    // 24. The broken one gets no entry.
    ASSERT_EQ(all.size(), 24);
    EXPECT_EQ(entry("mnuPanelsSel", 22)->text(), "Model in Alpha");
    // The tag is the view number handed to the code panel. Entry 21 uses 1, so the languages go on
    // from 2, and the broken grammar between the two takes no number: Gamma gets 3, not 4.
    EXPECT_EQ(entry("mnuPanelsSel", 22)->property("Tag").toString(), "2");
    EXPECT_EQ(entry("mnuPanelsSel", 23)->text(), "Model in Gamma");
    EXPECT_EQ(entry("mnuPanelsSel", 23)->property("Tag").toString(), "3");
    // Loading the grammars again must not add the same entries a second time.
    window->LoadGrammarMenus();
    EXPECT_EQ(window->findChildren<QAction*>("mnuPanelsSel").size(), 24);

    const std::shared_ptr<::Run> run = openRun("plain");
    EXPECT_FALSE(entry("mnuPanelsSel", 23)->isEnabled());  // no model yet
    addModel(run);
    // Triggering a disabled action does nothing, so the entry has to be enabled for the new model
    // before it is used.
    window->UpdateMenuStates();
    entry("mnuPanelsSel", 23)->trigger();
    EXPECT_EQ(window->tvTreeView().currentItem(), node(run, "Code"));
    // The argument 3 is the tag of the Gamma entry, which shows that the tag travels from the menu
    // to the panel.
    EXPECT_TRUE(test(PanelKind::ctlCode).calls.contains("Restore(3)"));
}

TEST_F(MenusTest, PanelsEntriesFollowTheNodeAndTheRun)
{
    EXPECT_TRUE(enabledPanelEntries().isEmpty());  // nothing selected

    const std::shared_ptr<::Run> run = openRun("plain");
    window->tvTreeView().setCurrentItem(window->tvTreeView().topLevelItem(0));  // the root
    EXPECT_TRUE(enabledPanelEntries().isEmpty());

    // The language entries of the program's grammars come after entry 21.
    const int last = static_cast<int>(window->findChildren<QAction*>("mnuPanelsSel").size()) - 1;
    // A node below the run has to be selected, since the root alone enables nothing. The last
    // index is the number of entries less one because separators take indexes as well.
    click(node(run, "Settings"));
    EXPECT_EQ(enabledPanelEntries(), range(0, 14, {3}));  // no model, no testing set
    addModel(run);
    // The model opens the entries from 15 on, language entries included. Entries 3 and 18 stay off
    // for this run, while the series below, which has a testing set, gets both.
    EXPECT_EQ(enabledPanelEntries(), range(0, last, {3, 18}));
    EXPECT_EQ(entry("mnuPanelsSel", 17)->text(), "Training Re&sults");

    const std::shared_ptr<::Run> series = openRun("series", {.testingSet = true, .timeSeries = true});
    addModel(series);
    click(node(series, "Settings"));
    shell::SetParameter("set_gen#tsIsTesting", 0, *series);
    EXPECT_EQ(enabledPanelEntries(), range(0, last));
    // Goes with the indexes below by position: entry 2 reads "&Transformed TS", entry 3 "&Original
    // TS", and so on. A time series thus renames entries that a plain run also has.
    const QString captions[] = {"&Transformed TS", "&Original TS", "T&raining", "&Predictions"};
    const int indexes[] = {2, 3, 17, 18};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entry("mnuPanelsSel", indexes[i])->text(), captions[i]);
    shell::SetParameter("set_gen#tsIsTesting", 1, *series);
    // The caption of entry 18 depends on tsIsTesting and is renewed when the menu drops down, so
    // the handler has to run again after the parameter changed from 0 to 1.
    window->mnuPanels_Click();
    EXPECT_EQ(entry("mnuPanelsSel", 18)->text(), "Recursive &Testing");
}

TEST_F(MenusTest, APanelsEntryShowsItsNodeInItsView)
{
    const std::shared_ptr<::Run> run = openRun("plain", {.testingSet = true});
    addModel(run);
    // Each case names the entry, the node it must select, the panel it must reach and the recorded
    // call that carries the view.
    const struct {
        int index;
        const char* node;
        PanelKind kind;
        const char* restore;
    } cases[] = {
        {17, "Results", PanelKind::ctlResults, "Restore(TABLE1)"},
        {3, "Samples", PanelKind::ctlData, "Restore(2)"},
        {8, "Settings", PanelKind::ctlSettings, "Restore(3)"},
        {21, "Code", PanelKind::ctlCode, "Restore(1)"},
    };
    for (const auto& c : cases) {
        // Opening the run and adding its model may have left calls behind. Clearing them ties the
        // expected Restore to this click.
        test(c.kind).calls.clear();
        window->mnuPanelsSel_Click(c.index);
        EXPECT_EQ(window->tvTreeView().currentItem(), node(run, c.node)) << c.index;
        EXPECT_TRUE(test(c.kind).calls.contains(c.restore)) << c.index << test(c.kind).calls.join(",").toStdString();
    }
    // Entry 0 leads to the run's own node rather than to one below it.
    window->mnuPanelsSel_Click(0);
    EXPECT_EQ(window->tvTreeView().currentItem(), node(run));
}

TEST_F(MenusTest, ScoringNeedsARunWithModelsThatIsNotATimeSeries)
{
    bool gone = false;
    bool ready = true;
    QList<int> made;
    // Stands in for the real dialogs and notes which entry asked for one. It is set before
    // makeWindow so that the window is built with it in place. The flags are captured by
    // reference, so changing ready later affects the next dialog.
    components.createScoringDialog = [&](int entry, shell::Prompter&, QWidget*) {
        made.append(entry);
        return std::make_unique<TestScoringDialog>(gone, ready);
    };
    makeWindow();
    // Drops the Scoring menu down first, then reports true only if both the entry at 0 and the one
    // at 2 are enabled.
    const auto enabled = [this] {
        window->mnuCalcSet_Click();
        return entry("mnuCalc", 0)->isEnabled() && entry("mnuCalc", 2)->isEnabled();
    };
    EXPECT_FALSE(enabled());
    const std::shared_ptr<::Run> series = openRun("series", {.timeSeries = true});
    addModel(series);
    // Having a model is not enough, as a time series cannot be scored. The plain run below fails
    // at first for the opposite reason: it has no model yet.
    EXPECT_FALSE(enabled());
    const std::shared_ptr<::Run> run = openRun("plain");
    EXPECT_FALSE(enabled());
    addModel(run);
    EXPECT_TRUE(enabled());

    // Answers the modal dialog in code, so the click returns without a user.
    prompter().onModal([](QDialog&) { return QDialog::Accepted; });
    window->mnuCalc_Click(2);
    EXPECT_EQ(made, QList<int>{2});
    EXPECT_TRUE(gone);
    EXPECT_TRUE(shell.errors().reports.empty());

    // Second round: Init now throws. The dialog must still be destroyed, and the failure must
    // arrive as one report instead of leaving the handler.
    gone = false;
    ready = false;
    window->mnuCalc_Click(0);
    EXPECT_TRUE(gone);
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].number, 42001);
    // The report keeps the thrown number 42001 but names the click handler as source, not the
    // "frmCalcSet" given in the throw.
    EXPECT_EQ(shell.errors().reports[0].source, "DOVRegressionTool_frmMain_mnuCalc_Click");
}

// Scoring may write into no file of an open run: the dialog is told them all, the runs' own files
// and their work files.
TEST_F(MenusTest, ScoringIsToldTheFilesOfEveryOpenRun)
{
    bool gone = false;
    // A plain pointer to a dialog that the window owns. It may be used only while the dialog
    // lives, which is why the modal handler reads it.
    TestScoringDialog* made = nullptr;
    components.createScoringDialog = [&](int, shell::Prompter&, QWidget*) {
        auto dialog = std::make_unique<TestScoringDialog>(gone, true);
        made = dialog.get();
        return dialog;
    };
    QStringList told;
    prompter().onModal([&](QDialog&) {
        // Copied out during the modal call, because the dialog and its list are gone once the
        // click returns.
        told = made->openRunFiles;
        return static_cast<int>(QDialog::Accepted);
    });
    makeWindow();
    const std::shared_ptr<::Run> first = openRun("first");
    const std::shared_ptr<::Run> second = openRun("second");
    // Only the second run gets a model, so the check below shows that a run which cannot be scored
    // has its files listed too.
    addModel(second);
    window->mnuCalc_Click(2);
    for (const std::shared_ptr<::Run>& run : {first, second}) {
        // Rules out an empty path, for which the lookup in the list would prove little.
        EXPECT_FALSE(run->OriginalPath().isEmpty());
        EXPECT_TRUE(told.contains(run->OriginalPath())) << told.join(", ").toStdString();
        EXPECT_TRUE(told.contains(run->Path())) << told.join(", ").toStdString();
    }
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(MenusTest, ShortcutsActOnTheRunShownNotOnTheStateTheMenuLastDroppedDownIn)
{
    QList<int> made;
    bool gone = false;
    components.createScoringDialog = [&](int entry, shell::Prompter&, QWidget*) {
        made.append(entry);
        return std::make_unique<TestScoringDialog>(gone, true);
    };
    makeWindow();
    const std::shared_ptr<::Run> withModels = openRun("models");
    addModel(withModels);
    click(node(withModels, "Settings"));
    window->mnuCalcSet_Click();  // the Scoring menu dropped down on a run with models
    ASSERT_TRUE(entry("mnuCalc", 2)->isEnabled());

    const std::shared_ptr<::Run> plain = openRun("plain");
    click(node(plain, "Settings"));
    // Key shortcuts are delivered to the active window, so it is activated before the key is sent.
    window->activateWindow();
    // Shift+F12 belongs to entry 2 of the Scoring menu, which was last dropped down when that
    // entry was enabled. Nothing at all may happen now: no dialog, no message and no error.
    QTest::keyClick(window.get(), Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(made.isEmpty());
    EXPECT_TRUE(prompter().prompts().empty());
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_FALSE(entry("mnuCalc", 2)->isEnabled());
    EXPECT_FALSE(entry("mnuPanelsSel", 17)->isEnabled());

    // Back on the run with models the shortcut acts without the menu being opened again.
    click(node(withModels, "Settings"));
    prompter().onModal([](QDialog&) { return QDialog::Accepted; });
    QTest::keyClick(window.get(), Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(made, QList<int>{2});
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(MenusTest, WithoutAScoringDialogTheEntrySaysSo)
{
    const std::shared_ptr<::Run> run = openRun("plain");
    addModel(run);
    // One answer is queued for each of the two messages that the clicks below bring up.
    prompter().answer(MsgAnswer::OK).answer(MsgAnswer::OK);
    window->mnuCalc_Click(0);
    window->mnuCalc_Click(2);
    EXPECT_EQ(prompter().messages(), QStringList({"The database scoring dialog is not built yet.",
                                                  "The text-file scoring dialog is not built yet."}));
}

TEST_F(MenusTest, HelpContentsShowsTheContentsPage)
{
    // The folder exists but is empty, so the contents page is what is missing.
    QTemporaryDir help;
    window->setHelpFile(help.path());
    prompter().answer(MsgAnswer::OK);
    window->mnuHelpContents_Click();
    EXPECT_EQ(prompter().messages(), QStringList{"Help file not found."});
    EXPECT_EQ(prompter().prompts()[0].message.icon, shell::MsgIcon::Critical);

    QFile page(QDir(help.path()).filePath("default.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><h1>Contents</h1></body></html>");
    page.close();
    // The same call now finds the page. No answer is queued, since a help window is expected in
    // place of a message.
    window->mnuHelpContents_Click();
    auto* helpWindow = window->findChild<QDialog*>("frmHelp");
    ASSERT_NE(helpWindow, nullptr);
    EXPECT_TRUE(helpWindow->isVisible());
    EXPECT_EQ(helpWindow->findChild<QTextBrowser*>("brwHelp")->source().fileName(), "default.htm");

    window->setHelpFile(QString());
    // Drops the earlier message, so that the list and its first element below concern the last
    // click alone.
    prompter().clearPrompts();
    prompter().answer(MsgAnswer::OK);
    window->mnuHelpContents_Click();
    EXPECT_EQ(prompter().messages(), QStringList{"Unable to display the Help file."});
    EXPECT_EQ(prompter().prompts()[0].message.icon, shell::MsgIcon::Information);
}

TEST_F(MenusTest, TheProgramsHelpFolderHoldsTheContentsPage)
{
    // The window starts out with the program's own help folder, so a program folder lacking
    // default.htm fails here.
    EXPECT_EQ(window->HelpFile(), platform::programFile("help"));
    EXPECT_TRUE(QFile::exists(QDir(window->HelpFile()).filePath("default.htm")));
}

TEST_F(MenusTest, AboutShowsTheVersionAndHasNoSystemInformationTool)
{
    // The checks run inside the modal handler because the dialog can be examined only while it is
    // open.
    prompter().onModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "frmAbout");
        EXPECT_EQ(dialog.windowTitle(), "About QEL");
        EXPECT_EQ(dialog.findChild<QLabel*>("lblTitle")->text(), "Solvenar (3.0.2054)");
        EXPECT_EQ(dialog.findChild<QLabel*>("lblDisclaimer")->text().split('\n').size(), 4);
        EXPECT_EQ(dialog.findChild<QPushButton*>("cmdOK")->text(), "OK");
        auto* sysInfo = dialog.findChild<QPushButton*>("cmdSysInfo");
        EXPECT_EQ(sysInfo->text(), "&System Info...");
        // Queued before the click, since the button brings up its message at once, while the About
        // box is still open.
        prompter().answer(MsgAnswer::OK);
        sysInfo->click();
        dialog.findChild<QPushButton*>("cmdOK")->click();
        // Hands back the result that the click on OK has just set, as a user closing the box
        // would.
        return dialog.result();
    });
    entry("mnuHelpAbout")->trigger();
    EXPECT_EQ(prompter().messages(), QStringList{"System Information is not accessible."});
    EXPECT_EQ(prompter().prompts().back().message.icon, shell::MsgIcon::Information);
}
