// The Run menu: its entries and their states, New through a test wizard, the conversion of older
// run files through a test converter, Rename and Properties.
#include "PanelWindowFixture.h"

#include "shell/WdWebBrowser.h"
#include "shell/frmID.h"
#include "shell/frmWait.h"

#include "shell/core/MRUManagement.h"
#include "shell/core/PathFunctions.h"
#include "shell/core/RunFiles.h"
#include "shell/core/SettingsKeys.h"

#include "filetest/UserWithoutRoot.h"
#include "shelltest/SmallFileSystem.h"
#include "shelltest/WorkFiles.h"

#include "utilities/FileShared.h"

#include "platform/Database.h"
#include "platform/ProgramFolder.h"

#include "runsources/RunFromSources.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>

#include <sys/stat.h>
#include <unistd.h>

using shell::MsgAnswer;
using shell::PanelKind;

namespace {

using shelltest::workFiles;

// Reads one value of a saved run file straight from its database, not through a Run object, so a
// check sees what reached the disk and not what is still in memory. The element name is pasted
// into the SQL text as it stands, so callers pass plain literals such as "RunName" or "Author".
QString storedText(const QString& path, const char* element)
{
    platform::Database db = platform::Database::openRunFile(path, platform::OpenMode::ReadOnly);
    return db
        .scalar(QStringLiteral("SELECT longtextvalue FROM RunParameters WHERE namespace = 'run_gen' AND element = '%1'")
                    .arg(QLatin1String(element)))
        .toString();
}

// The wait box while it exists.
shell::frmWaitNoStop* waitBox()
{
    // The box has no owner to look it up by here, so all top-level widgets are tried. A hidden box
    // is found as well, which is why TestConverter asks isVisible() separately.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<shell::frmWaitNoStop*>(widget))
            return box;
    return nullptr;
}

// What the test wizard does when started.
enum class WizardEnd { Finished, Cancelled, Failed };

// A new-run wizard that builds the small test run into a temporary run file.
class TestWizard final : public shell::INewRunWizard {
public:
    // pMade is kept by reference and must outlive the wizard. The fixture passes its own
    // wizardRun, so a test can still learn the file's path after the window has dropped the
    // wizard.
    TestWizard(WizardEnd pEnd, QString& pMade) : end_(pEnd), made_(pMade) {}

    void SetErrObj(shell::IErrorHandler& pErrObj) override { errObj_ = &pErrObj; }
    // SetErrObj has to come first. A failed wizard leaves by an exception; a cancelled one returns
    // normally with path_ still empty, so an empty TempRunPath() is all that sets it apart from a
    // finished one.
    void Start() override
    {
        ASSERT_NE(errObj_, nullptr);
        if (end_ == WizardEnd::Failed)
            throw NumberedError(43000, "Brevant_ctLWiz_Start", "The data file cannot be read.");
        if (end_ == WizardEnd::Cancelled)
            return;
        made_ = FileShared().GetTempFilePath();
        // The run object is disposed of before the path is handed out, so the window gets a
        // finished file and opens it by itself.
        testruns::createSmallRun(made_)->Dispose(true);
        // Set last: if building the run throws, TempRunPath() stays empty, while made_ already
        // names the file for the test's checks.
        path_ = made_;
    }
    QString TempRunPath() const override { return path_; }

private:
    WizardEnd end_;
    QString& made_;
    shell::IErrorHandler* errObj_ = nullptr;
    QString path_;
};

// A converter that names the run after the file and gives it the training set of a data file, or
// fails as the converter does.
class TestConverter final : public shell::IConvertible {
public:
    TestConverter(bool pFails, QString pDataFile) : fails_(pFails), dataFile_(std::move(pDataFile)) {}

    // Fills the run it is given and does not replace the pointer. The old file's content is not
    // read: only its name counts, so Sales.dov gives a run named "Converted Sales".
    void Convert(const QString& pRunFilePath, std::shared_ptr<Run>& pRun) override
    {
        // The wait box can be observed only from inside the conversion, because it is gone once
        // OpenRunCommand returns. Its text is therefore noted here and compared by the test later.
        shell::frmWaitNoStop* box = waitBox();
        waitText = box != nullptr && box->isVisible() ? box->lblMessage()->text() : QString();
        if (box != nullptr) {
            QDir().mkpath(SCREENSHOT_DIR);
            box->grab().save(SCREENSHOT_DIR "/conversion-wait.png");
        }
        // Thrown after the box was looked at, so a failing conversion records the wait text too,
        // and before the run is touched.
        if (fails_)
            throw NumberedError(5002, "Hollowmere", "Wrong file format.");
        pRun->SetName("Converted " + QFileInfo(pRunFilePath).completeBaseName());
        pRun->SetAuthor("Old author");
        runsources::addDataSet(*pRun, dsTrainingSet, dataFile_);
    }

    // Static because the window owns the converter and the test has no object to ask afterwards.
    // Each Convert() overwrites it, with an empty string when no box is visible, so no text of an
    // earlier conversion survives.
    static inline QString waitText;

private:
    bool fails_;
    QString dataFile_;
};

// A run file of version 2 as far as the shell looks at it.
QByteArray oldRunText()
{
    // Just enough of a header for the shell to take the file for an older run. It holds no data,
    // since TestConverter gets its data from another file, and the same bytes serve later to show
    // that the old file was left alone.
    return "<QEL>\r\n<VERSION>2.0</VERSION>\r\n<NAME>Old</NAME>\r\n";
}

}  // namespace

// The window with a test wizard and a test converter.
class RunMenuTest : public PanelWindowTest {
protected:
    // Both factories are put in place before makeWindow(), so the window is built with them. They
    // capture the fixture and read wizardEnd and converterFails when they are called, so a test
    // may change these after SetUp, even between two commands.
    void SetUp() override
    {
        components.createNewRunWizard = [this](shell::Prompter&, QWidget* owner) {
            EXPECT_EQ(owner, window.get());
            return std::make_unique<TestWizard>(wizardEnd, wizardRun);
        };
        components.createConverter = [this] {
            // The data file is written anew for each converter. It has three rows whose third
            // number is the sum of the first two, as in 2 + 3 = 5.
            return std::make_unique<TestConverter>(converterFails,
                                                   writeFile("old-data.txt", "1 2 3\r\n2 3 5\r\n3 5 8\r\n"));
        };
        makeWindow();
    }

    // Looks the action up by object name and gives null when none matches, so the name must be
    // spelled exactly as the window sets it.
    QAction* action(const char* pName) const { return window->findChild<QAction*>(pName); }

    // The editor of the label being edited, or null.
    QLineEdit* labelEditor() const
    {
        // An item view makes its editors children of its viewport. A closed editor is hidden first
        // and deleted later, so it can still be among the children; the visibility test leaves it
        // out.
        for (auto* editor : window->tvTreeView().viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }

    // Run > Rename on the selected node, the text typed and Enter pressed.
    void rename(const QString& pText)
    {
        // The node must be a run's own, as no editor opens on others. The assertion below leaves
        // only this helper, so the calling test goes on and fails at its own checks.
        window->mnuFileRename_Click();
        QLineEdit* editor = labelEditor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // The old text is deleted by a key of its own because typing an empty pText sends no keys;
        // without this, a blank name would leave the old one in the editor.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, pText);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view's delegate commits a line edit's text through a queued call after Enter, so the
        // new name arrives only once events are processed.
        QCoreApplication::processEvents();
    }

    WizardEnd wizardEnd = WizardEnd::Finished;
    // The path that TestWizard made its run file at. It stays empty when the wizard is cancelled
    // or fails, which tests use to tell whether there is a file to look for.
    QString wizardRun;
    bool converterFails = false;
};

TEST_F(RunMenuTest, TheMenuHoldsItsEntriesInOrder)
{
    // A null name stands for a separator; then only the visibility is compared and the text and
    // shortcut are ignored.
    struct Entry {
        const char* name;
        QString text;
        QKeySequence shortcut;
        bool visible;
    };
    const Entry entries[] = {
        {"mnuFileNew", "&New", QKeySequence("Ctrl+N"), true},
        {"mnuFileOpen", "&Open...", QKeySequence("Ctrl+O"), true},
        {"mnuFileClose", "&Close", QKeySequence("Ctrl+F4"), true},
        {nullptr, {}, {}, true},
        {"mnuFileSave", "&Save", QKeySequence("Ctrl+S"), true},
        {"mnuFileSaveAs", "Save &as...", {}, true},
        {nullptr, {}, {}, true},
        {"mnuFileRename", "Rena&me", {}, true},
        {"mnuImport", "&Import...", QKeySequence("Ctrl+I"), false},
        {"mnuFileExport", "E&xport...", QKeySequence("Ctrl+E"), false},
        {"mnuFilePrint", "&Print", QKeySequence("Ctrl+P"), true},
        {nullptr, {}, {}, true},
        {"mnuFileId", "Pr&operties", QKeySequence("Ctrl+J"), true},
        {nullptr, {}, {}, true},
        {"mnuFileMRU", "", {}, false},
        {nullptr, {}, {}, true},
        {nullptr, {}, {}, false},
        {"mnuFileExit", "&Exit", {}, true},
    };
    const QList<QAction*> actions = window->findChild<QMenu*>("mnuFile")->actions();
    // The menu may hold more actions than the table, as only the leading ones are compared. A
    // shorter menu stops the test here, before actions.at() would be asked for an index beyond its
    // end.
    ASSERT_GE(actions.size(), static_cast<qsizetype>(std::size(entries)));
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const Entry& entry = entries[i];
        QAction* item = actions.at(static_cast<qsizetype>(i));
        SCOPED_TRACE(i);
        EXPECT_EQ(item->isVisible(), entry.visible);
        if (entry.name == nullptr) {
            EXPECT_TRUE(item->isSeparator());
            continue;
        }
        EXPECT_EQ(item->objectName(), entry.name);
        EXPECT_EQ(item->text(), entry.text);
        EXPECT_EQ(item->shortcut(), entry.shortcut);
    }
    EXPECT_FALSE(action("mnuImport")->isEnabled());
}

TEST_F(RunMenuTest, OpeningTheMenuEnablesWhatTheSelectedNodeAllows)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    shell::TreeView& tree = window->tvTreeView();
    // Print follows the active panel besides (a panel that cannot print turns it off).
    const char* const rule[] = {"mnuFileSave", "mnuFileSaveAs", "mnuFileClose", "mnuFileRename", "mnuFileId"};
    // The flags in enabled stand in the order of rule. For a panel node, {true, true, true, false,
    // true} means that only the fourth, mnuFileRename, is off.
    struct Case {
        const char* what;
        std::function<void()> select;
        bool enabled[5];
    };
    // The cases run in turn on the same window. "no run" closes the run and so has to stay last,
    // since the cases before it still look up its nodes.
    const Case cases[] = {
        {"the run's node", [&] { tree.setCurrentItem(node(run)); }, {true, true, true, true, true}},
        {"a panel node", [&] { tree.setCurrentItem(node(run, "Settings")); }, {true, true, true, false, true}},
        {"the root, whose tag is empty",
         [&] { tree.setCurrentItem(tree.topLevelItem(0)); },
         {true, true, false, false, true}},
        {"no node", [&] { tree.setCurrentItem(nullptr); }, {false, false, false, false, false}},
        {"no run", [&] { window->mnuFileClose_Click(); }, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.select();
        // Emitting the signal by hand runs what the window does before the menu opens, without a
        // popup that would wait for input.
        emit window->findChild<QMenu*>("mnuFile")->aboutToShow();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(action(rule[i])->isEnabled(), c.enabled[i]) << rule[i];
        // Print is checked only where Save is off too, that is with no node or no run. In the
        // other cases its state depends on the active panel, which this test does not fix.
        if (!c.enabled[0]) {
            EXPECT_FALSE(action("mnuFilePrint")->isEnabled());
        }
        for (const char* untouched : {"mnuFileNew", "mnuFileOpen", "mnuFileExit"})
            EXPECT_TRUE(action(untouched)->isEnabled()) << untouched;
    }
}

TEST_F(RunMenuTest, NewSavesTheWizardsRunWhereTheUserChoosesAndMakesItCurrent)
{
    const QString target = dir.filePath("Fresh.dov");
    // The answer is queued before the command starts, because trigger() returns only after the
    // wizard, the dialog and the save are over. The tests below queue their answers first for the
    // same reason.
    prompter().chooseFile(target);
    action("mnuFileNew")->trigger();

    ASSERT_EQ(prompter().prompts().size(), 1u);
    const shell::FileDialogRequest& dialog = prompter().prompts()[0].file;
    EXPECT_EQ(dialog.mode, shell::FileDialogMode::Save);
    EXPECT_EQ(dialog.title, "Save As");
    EXPECT_EQ(dialog.filter, "DOV Files (*.dov)|*.dov");
    // The proposed name is the run's own name plus .dov in the default run folder, not the name of
    // the wizard's temporary file.
    EXPECT_EQ(dialog.fileName, shell::GetDefaultRunFolder(shell.context().settings(), "sum of two.dov"));
    EXPECT_TRUE(dialog.confirmOverwrite);

    ASSERT_EQ(window->openRuns().count(), 1);
    const std::shared_ptr<::Run> run = window->currentRun();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->OriginalPath(), target);
    // The wizard's file stays the run's work file.
    EXPECT_EQ(run->Path(), wizardRun);
    EXPECT_FALSE(run->IsDirty());
    EXPECT_EQ(storedText(target, "RunName"), "sum of two");
    EXPECT_EQ(node(run)->text(0), "sum of two");
    // The current node is the "Run" node below the new run's node, not the run's node itself.
    EXPECT_EQ(window->tvTreeView().currentItem(), node(run, "Run"));
    EXPECT_EQ(statusPanel(1), "Name: sum of two");
    EXPECT_EQ(statusPanel(2), "File: Fresh.dov");
    QString name, path;
    // GetNext walks through the list, so Reset comes first to make the next call give the first
    // entry.
    shell.context().mru().Reset();
    ASSERT_TRUE(shell.context().mru().GetNext(name, path));
    EXPECT_EQ(name, "sum of two");
    EXPECT_EQ(path, target);
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(RunMenuTest, NewThatEndsEarlyAddsNothingAndLeavesNoFile)
{
    struct Case {
        const char* what;
        WizardEnd end;
        bool cancelSave;
        long reported;
    };
    // A cancelled wizard ends silently, but a cancelled save dialog goes through the error handler
    // with CancelErrorNumber. A reported value of 0 stands for no report at all.
    const Case cases[] = {
        {"cancelled wizard", WizardEnd::Cancelled, false, 0},
        {"failed wizard", WizardEnd::Failed, false, 43000},
        {"cancelled save dialog", WizardEnd::Finished, true, shell::CancelErrorNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wizardEnd = c.end;
        // The cases share one fixture, so the traces of the case before are wiped. Otherwise an
        // old path in wizardRun or an old report would count for the wrong case.
        wizardRun.clear();
        shell.errors().reports.clear();
        const QStringList before = workFiles();
        if (c.cancelSave)
            prompter().cancelFile();
        // The toolbar button is used here in place of the menu action. Both end in the same
        // handler, as the source checked below is still mnuFileNew_Click.
        window->tbToolBar_ButtonClick("New");

        if (c.reported == 0) {
            EXPECT_TRUE(shell.errors().reports.empty());
        } else {
            ASSERT_EQ(shell.errors().reports.size(), 1u);
            EXPECT_EQ(shell.errors().reports[0].number, c.reported);
            EXPECT_EQ(shell.errors().reports[0].source, "DOVRegressionTool_frmMain_mnuFileNew_Click");
        }
        EXPECT_EQ(window->openRuns().count(), 0);
        EXPECT_FALSE(window->currentRun());
        // The whole lists are compared, not their sizes, so a file that was left behind and one
        // that vanished cannot cancel each other out.
        EXPECT_EQ(workFiles(), before);
        // Only the case with the cancelled dialog gets as far as making a file; there the window
        // has to delete the wizard's file, since no run took it over.
        if (!wizardRun.isEmpty()) {
            EXPECT_FALSE(QFile::exists(wizardRun));
        }
        EXPECT_EQ(statusPanel(1), "Status");
    }
}

// The new run's Save As onto the file of an open run, through a link to it or a hard link of it, is
// refused with the words of Run > Save As, the open run's file keeping its bytes, and the dialog
// asks again, proposing another name.
TEST_F(RunMenuTest, NewRefusesTheFileOfAnOpenRunAndAsksAgain)
{
    const QString open = runFile("Open.dov");
    window->OpenRunCommand(open);
    ASSERT_EQ(window->openRuns().count(), 1);
    const QString link = dir.filePath("Linked.dov");
    ASSERT_TRUE(QFile::link(open, link));
    const QString hard = dir.filePath("Hard.dov");
    // A hard link is a second name of the same file with nothing to resolve, so comparing paths,
    // even after following links, would not find it. The file's identity has to be compared.
    ASSERT_EQ(::link(QFile::encodeName(open).constData(), QFile::encodeName(hard).constData()), 0);
    const QByteArray before = bytesOf(open);
    const QString target = dir.filePath("Fresh.dov");
    // Three refused choices and a good one: that makes four prompts but three reports, and the
    // command goes on after each refusal.
    prompter().chooseFile(open).chooseFile(link).chooseFile(hard).chooseFile(target);
    action("mnuFileNew")->trigger();

    ASSERT_EQ(shell.errors().reports.size(), 3u);
    for (const shelltest::ErrorReport& report : shell.errors().reports) {
        EXPECT_EQ(report.description, "The output file must be different from the file of an open run.");
        EXPECT_EQ(report.source, "DOVRegressionTool_frmMain_mnuFileNew_Click");
    }
    ASSERT_EQ(prompter().prompts().size(), 4u);
    // Each new proposal is built from the name just refused: Open.dov leads to "Open (2).dov", and
    // the third choice, Hard.dov, to "Hard (2).dov".
    EXPECT_EQ(prompter().prompts()[1].file.fileName, dir.filePath("Open (2).dov"));
    EXPECT_EQ(prompter().prompts()[3].file.fileName, dir.filePath("Hard (2).dov"));
    EXPECT_EQ(bytesOf(open), before);
    EXPECT_EQ(window->openRuns().count(), 2);
    ASSERT_TRUE(window->currentRun());
    EXPECT_EQ(window->currentRun()->OriginalPath(), target);
    EXPECT_EQ(storedText(target, "RunName"), "sum of two");
}

// The first save of a new run on a full disk keeps the run open and unsaved, says why, and lists
// no file among the recent ones; once there is room, Save writes it and lists it.
TEST_F(RunMenuTest, NewWhoseSaveFailsOnAFullDiskKeepsTheRunOpenAndUnsaved)
{
    shelltest::SmallFileSystem disk;
    // Without the small disk there is nothing to fill, so the test is skipped with the reason and
    // does not fail.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    disk.fill();
    const QString target = disk.filePath("new.dov");
    prompter().chooseFile(target);
    action("mnuFileNew")->trigger();

    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].number, 61);
    EXPECT_EQ(shell.errors().reports[0].description,
              "Disk full: " + target + "\r\n\r\nThe run sum of two is open and not saved.");
    // Only the filler may be on the disk: neither a partly written new.dov nor a helper file may
    // remain after the failed save.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
    const std::shared_ptr<::Run> run = window->currentRun();
    ASSERT_TRUE(run);
    EXPECT_EQ(window->openRuns().count(), 1);
    // The run already carries the chosen path although nothing was written there. That is why the
    // later Save goes to new.dov without another dialog.
    EXPECT_EQ(run->OriginalPath(), target);
    EXPECT_EQ(run->Path(), wizardRun);
    EXPECT_TRUE(run->IsDirty());
    EXPECT_NE(run->Connection(), nullptr);
    QString name, path;
    shell.context().mru().Reset();
    EXPECT_FALSE(shell.context().mru().GetNext(name, path)) << path.toStdString();

    disk.giveRoomBack();
    window->mnuFileSave_Click();
    // This is still the report of the first attempt; a second one would mean that Save failed
    // again.
    EXPECT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_FALSE(run->IsDirty());
    EXPECT_EQ(storedText(target, "RunName"), "sum of two");
    shell.context().mru().Reset();
    ASSERT_TRUE(shell.context().mru().GetNext(name, path));
    EXPECT_EQ(path, target);
}

// A cleaner empties the temporary folder under an open, changed run: Save As and Save still write
// every model, from the run's open connection.
TEST_F(RunMenuTest, SaveAsAndSaveWriteARunWhoseTemporaryFolderWasEmptied)
{
    const std::shared_ptr<::Run> run = openRun("emptied");
    addModel(run);
    addModel(run);
    run->SetIsDirty(true);
    // Not const, because a model is added between the two saves and expectStored, which captures
    // it by reference, must then expect one more.
    int models = run->RunModels()->count();
    const QString work = run->Path();
    const auto emptyTheTemporaryFolder = [&] {
        ASSERT_TRUE(QDir(QFileInfo(work).absolutePath()).removeRecursively());
        ASSERT_FALSE(QFileInfo::exists(QFileInfo(work).absolutePath()));
    };
    // Reads the saved file back through a second run and compares the number of models. The work
    // path is fetched before Dispose, and that second work file is removed so that it does not
    // stay behind.
    const auto expectStored = [&](const QString& path) {
        const std::shared_ptr<::Run> again = shell::OpenRunFile(FileShared(), path);
        EXPECT_EQ(again->RunModels()->count(), models);
        const QString againWork = again->Path();
        again->Dispose(true);
        QFile::remove(againWork);
    };

    emptyTheTemporaryFolder();
    const QString target = dir.filePath("elsewhere.dov");
    prompter().chooseFile(target);
    window->mnuFileSaveAs_Click();
    // The streamed text is evaluated only when the check fails, so reports[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(shell.errors().reports.empty()) << shell.errors().reports[0].description.toStdString();
    EXPECT_EQ(run->OriginalPath(), target);
    EXPECT_FALSE(run->IsDirty());
    expectStored(target);

    addModel(run);
    ++models;
    emptyTheTemporaryFolder();
    window->mnuFileSave_Click();
    EXPECT_TRUE(shell.errors().reports.empty()) << shell.errors().reports[0].description.toStdString();
    // The name of the folder was free this time, so Save puts the work file back at its former
    // path. When something else stands there, the run moves, as the next test shows.
    EXPECT_TRUE(QFileInfo::exists(work));
    expectStored(target);
}

// After a cleaner emptied the temporary folder, something not the user's may stand at its name: a
// folder open to others, holding a file of the work file's name, or a link. Save writes the run
// through a new private folder; what stands at the former name gets nothing.
TEST_F(RunMenuTest, SaveWritesNothingIntoWhatTookTheTemporaryFoldersName)
{
    const std::shared_ptr<::Run> run = openRun("taken");
    addModel(run);
    const int models = run->RunModels()->count();
    const QString target = run->OriginalPath();
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a folder open to others");
        // Read again in each round, because the Save of the first round moves the run's work file
        // to another folder.
        const QString work = run->Path();
        const QString former = QFileInfo(work).absolutePath();
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere-%1").arg(link));
        ASSERT_TRUE(QDir(former).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        if (link) {
            ASSERT_TRUE(QFile::link(elsewhere, former));
        } else {
            ASSERT_TRUE(QDir().mkdir(former));
            // The mode given at creation is cut down by the process's umask, so the folder is
            // opened to everybody in a separate step.
            ASSERT_EQ(::chmod(QFile::encodeName(former).constData(), 0777), 0);
            // Takes the very name of the work file. The file object closes at the end of this
            // block, so its six bytes are on disk before Save runs.
            QFile theirs(work);
            ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
            ASSERT_EQ(theirs.write("theirs"), 6);
        }
        // What the name holds before Save; for a link this lists the folder it points to. The same
        // list afterwards shows that nothing was added there.
        const QStringList standing = QDir(former).entryList(QDir::Files | QDir::Hidden);
        // The previous round's Save left the run unchanged, so it is marked again to give this one
        // something to write.
        run->SetIsDirty(true);

        window->mnuFileSave_Click();

        EXPECT_TRUE(shell.errors().reports.empty()) << shell.errors().reports[0].description.toStdString();
        EXPECT_FALSE(run->IsDirty());
        EXPECT_NE(QFileInfo(run->Path()).absolutePath(), former);
        EXPECT_TRUE(QFileInfo::exists(run->Path()));
        EXPECT_EQ(QDir(former).entryList(QDir::Files | QDir::Hidden), standing);
        if (!link) {
            EXPECT_EQ(bytesOf(work), "theirs");
        }
        const std::shared_ptr<::Run> again = shell::OpenRunFile(FileShared(), target);
        EXPECT_EQ(again->RunModels()->count(), models);
        const QString againWork = again->Path();
        again->Dispose(true);
        QFile::remove(againWork);
        // The order matters: this removes a link but fails on a folder, and the next line then
        // clears the folder. The other way round, the removal would go through the link and empty
        // its target.
        QFile::remove(former);
        QDir(former).removeRecursively();
    }
}

TEST_F(MainWindowTest, NewWithoutAWizardSaysSo)
{
    prompter().answer(MsgAnswer::OK);
    window->mnuFileNew_Click();
    ASSERT_EQ(prompter().prompts().size(), 1u);
    EXPECT_EQ(prompter().prompts()[0].message.text, "The new-run wizard is not built yet.");
    EXPECT_EQ(prompter().prompts()[0].message.icon, shell::MsgIcon::Information);
    EXPECT_EQ(window->openRuns().count(), 0);
}

TEST_F(RunMenuTest, AnOlderRunFileIsConvertedBehindTheWaitBoxAndSavedUnderANewName)
{
    const QString old = writeFile("Sales.dov", oldRunText());
    const QString target = dir.filePath("Sales3.dov");
    const QStringList before = workFiles();
    prompter().chooseFile(target);
    window->OpenRunCommand(old);

    EXPECT_EQ(TestConverter::waitText, "Converting Run. Please wait...");
    EXPECT_EQ(waitBox(), nullptr);
    ASSERT_EQ(prompter().prompts().size(), 1u);
    EXPECT_EQ(prompter().prompts()[0].file.title, "Save the converted run as");
    // The dialog proposes the old file's own path. The test chooses another, so that the old file
    // can be checked for its bytes below.
    EXPECT_EQ(prompter().prompts()[0].file.fileName, old);

    ASSERT_EQ(window->openRuns().count(), 1);
    const std::shared_ptr<::Run> run = window->currentRun();
    EXPECT_EQ(run->Name(), "Converted Sales");
    EXPECT_EQ(run->OriginalPath(), target);
    EXPECT_FALSE(run->IsDirty());
    EXPECT_EQ(storedText(target, "Author"), "Old author");
    // The setting remembers the file that was opened, not the one that the converted run was saved
    // to.
    EXPECT_EQ(shell.context().settings().read(shell::settings::DOVPATH), old);
    EXPECT_EQ(statusPanel(1), "Name: Converted Sales");
    // The old file is left as it was; one work file, the run's, is new.
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), oldRunText());
    EXPECT_EQ(workFiles().size(), before.size() + 1);
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(RunMenuTest, AConversionThatIsNotSavedOpensNothingAndLeavesNoFile)
{
    struct Case {
        const char* what;
        bool converterFails;
        std::vector<long> reported;
        std::size_t prompts;
    };
    // A failing converter stops the opening before any dialog, hence 0 prompts; the cancelled
    // dialog is itself the one prompt of the other case.
    const Case cases[] = {
        {"cancelled save dialog", false, {shell::CancelErrorNumber}, 1},
        {"converter failure", true, {5002}, 0},
    };
    const QString old = writeFile("Sales.dov", oldRunText());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        converterFails = c.converterFails;
        shell.errors().reports.clear();
        prompter().clearPrompts();
        const QStringList before = workFiles();
        // Queued only where a dialog will ask. In the other case nobody would take the answer and
        // it would remain in the queue.
        if (!c.converterFails)
            prompter().cancelFile();
        window->OpenRunCommand(old);

        std::vector<long> reported;
        for (const shelltest::ErrorReport& report : shell.errors().reports)
            reported.push_back(report.number);
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(prompter().prompts().size(), c.prompts);
        EXPECT_EQ(waitBox(), nullptr);
        EXPECT_EQ(window->openRuns().count(), 0);
        EXPECT_EQ(workFiles(), before);
        // After an opening that failed, the tree has to accept input again, or the window could
        // not be used any further.
        EXPECT_TRUE(window->tvTreeView().isEnabled());
    }
    // The converter's failure reaches Open's report.
    EXPECT_EQ(shell.errors().reports.back().source, "DOVRegressionTool_frmMain_mnuFileOpen_Click");
}

// The new-run wizard's Save As onto a run file that its user may not change keeps the file: not a
// byte of it changes, no file appears beside it, the message names it and the cause, and the new
// run stays open. Root may change any file, so the test runs as a user without root.
TEST_F(RunMenuTest, NewKeepsARunFileTheUserMayNotChange)
{
    if (filetest::ranAsUserWithoutRoot())
        return;
    const QString taken = dir.filePath("Taken.dov");
    testruns::createSmallRun(taken)->Dispose(true);
    // The file is made read-only after the run was written and disposed of, since writing it needs
    // the permission that is taken away here.
    ASSERT_EQ(::chmod(QFile::encodeName(taken).constData(), 0444), 0);
    const QByteArray bytes = bytesOf(taken);
    // Hidden files are listed too, so a temporary file that a save left beside the target would
    // show up in the comparison below.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    prompter().chooseFile(taken);

    action("mnuFileNew")->trigger();

    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].number, 70);
    EXPECT_EQ(shell.errors().reports[0].description,
              taken + " is read-only: you may not change it. Save the run under another name with Save As." +
                  "\r\n\r\nThe run sum of two is open and not saved.");
    EXPECT_EQ(bytesOf(taken), bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);
    // The new run stays with the user, for Save As.
    const std::shared_ptr<::Run> run = window->currentRun();
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->IsDirty());
}

// The save of a converted run onto a run file that its user may not change keeps the file; the
// retry prompt's No shows the dialog again with a free name, and the run is saved and opened there.
TEST_F(RunMenuTest, AConvertedRunIsNotSavedOverARunFileTheUserMayNotChange)
{
    if (filetest::ranAsUserWithoutRoot())
        return;
    const QString old = writeFile("Sales.dov", oldRunText());
    const QString taken = dir.filePath("Taken.dov");
    testruns::createSmallRun(taken)->Dispose(true);
    ASSERT_EQ(::chmod(QFile::encodeName(taken).constData(), 0444), 0);
    const QByteArray bytes = bytesOf(taken);
    const QString fresh = dir.filePath("Fresh.dov");
    // The answers are used up in this order: the dialog takes Taken.dov, the retry message gets
    // No, and the second dialog takes Fresh.dov. This matches the three prompts counted below.
    prompter().chooseFile(taken).answer(MsgAnswer::No).chooseFile(fresh);

    window->OpenRunCommand(old);

    ASSERT_EQ(prompter().prompts().size(), 3u);
    EXPECT_EQ(prompter().prompts()[1].message.text,
              taken + " is read-only: you may not change it. Save the run under another name with Save As.\r\n\r\n"
                      "Do you want to try again?\r\nYes tries again, No saves the run as another file, Cancel saves "
                      "nothing.");
    EXPECT_EQ(prompter().prompts()[2].file.title, "Save the converted run as");
    EXPECT_EQ(prompter().prompts()[2].file.fileName, dir.filePath("Taken (2).dov"));
    EXPECT_EQ(bytesOf(taken), bytes);
    ASSERT_EQ(window->openRuns().count(), 1);
    EXPECT_EQ(window->currentRun()->OriginalPath(), fresh);
    EXPECT_EQ(storedText(fresh, "RunName"), "Converted Sales");
    // The failure was settled within the retry prompt, so nothing reaches the error handler,
    // unlike in the new-run test above, which expects one report.
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(MainWindowTest, AnOlderRunFileWithoutAConverterIsRefused)
{
    window->OpenRunCommand(writeFile("Old.dov", "<Varnoke><QEL 1.00>\r\n"));
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].number, 40106);
    EXPECT_EQ(window->openRuns().count(), 0);
}

TEST_F(RunMenuTest, RenameEditsTheRunsNodeAndTakesANameThatIsNotBlank)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    shell::TreeView& tree = window->tvTreeView();

    // Only a run's own node takes a new name.
    tree.setCurrentItem(node(run, "Settings"));
    // Two ways to an editor are tried on a panel node, the menu command and the tree's own
    // editItem; neither may open one.
    window->mnuFileRename_Click();
    tree.editItem(node(run, "Settings"));
    EXPECT_EQ(labelEditor(), nullptr);

    click(node(run));
    const QString key = run->HashCode();
    rename("Beta");
    EXPECT_EQ(run->Name(), "Beta");
    EXPECT_TRUE(run->IsDirty());
    // The key has to outlast the new name, or whatever finds the run by its key would lose it.
    EXPECT_EQ(run->HashCode(), key);
    EXPECT_EQ(node(run)->text(0), "Beta");
    EXPECT_EQ(panelTitle(), " Beta - Report");
    EXPECT_EQ(statusPanel(1), "Name: Beta");
    EXPECT_EQ(shell.context().mru().GetValue("Beta"), run->OriginalPath());

    // A name from a run file is shown as typed, never as markup.
    rename("Beta <b>bold</b>");
    EXPECT_EQ(panelTitle(), " Beta <b>bold</b> - Report");
    EXPECT_EQ(statusPanel(1), "Name: Beta <b>bold</b>");
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->objectName() == "lblTitle" || label->objectName() == "Panel1") {
            // A label's text() gives back the string as it was set, however it is drawn, so the
            // comparisons above cannot notice markup. QLabel's default format would guess from the
            // text and draw the word in bold.
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    rename("Beta");

    // A blank name is refused: the run and its label keep their name.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        rename(blank);
        EXPECT_EQ(run->Name(), "Beta");
        EXPECT_EQ(node(run)->text(0), "Beta");
    }
}

TEST_F(RunMenuTest, RenameRenamesTheRunOfTheEditedNodeWhicheverRunIsCurrent)
{
    const std::shared_ptr<::Run> first = openRun("Alpha");
    const std::shared_ptr<::Run> second = openRun("Gamma");
    ASSERT_EQ(window->currentRun(), second);
    // Selected without a click: the current run stays the second.
    window->tvTreeView().setCurrentItem(node(first));
    rename("Delta");
    EXPECT_EQ(first->Name(), "Delta");
    EXPECT_EQ(second->Name(), "Gamma");
    EXPECT_EQ(window->currentRun(), second);
    // The current run must not be marked as changed by a rename that was meant for the other one.
    EXPECT_FALSE(second->IsDirty());
}

TEST_F(RunMenuTest, PropertiesWriteTheAuthorAndCommentsOnlyAfterOK)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    run->SetAuthor("First author");
    putValue(*run, "run_gen", "Comments", "One\r\nTwo", vbString);
    // Preparing the author and comments may have marked the run as changed, so the mark is
    // cleared; otherwise the check after Cancel would say nothing about the dialog.
    run->SetIsDirty(false);

    QString shownAuthor, shownComments, caption;
    // The callback runs while the dialog is open and plays the user; its return value is the
    // dialog's result after the click. New texts are typed before Cancel, to show that they are
    // dropped.
    prompter().onModal([&](QDialog& dialog) {
        auto& id = dynamic_cast<shell::frmID&>(dialog);
        caption = id.windowTitle();
        QDir().mkpath(SCREENSHOT_DIR);
        id.grab().save(SCREENSHOT_DIR "/properties.png");
        shownAuthor = id.findChild<QLineEdit*>("txtName")->text();
        shownComments = id.findChild<QPlainTextEdit*>("txtComments")->toPlainText();
        id.findChild<QLineEdit*>("txtName")->setText("Second author");
        id.findChild<QPlainTextEdit*>("txtComments")->setPlainText("Three\nFour");
        id.findChild<QPushButton*>("CancelButton")->click();
        return dialog.result();
    });
    action("mnuFileId")->trigger();
    EXPECT_EQ(caption, "Author Identification & Comments");
    EXPECT_EQ(shownAuthor, "First author");
    // The comments are stored with "\r\n", but a plain text edit gives its lines back with "\n".
    // After OK the change goes the other way: "Three\nFour" is stored as "Three\r\nFour".
    EXPECT_EQ(shownComments, "One\nTwo");
    EXPECT_EQ(run->Author(), "First author");
    EXPECT_EQ(run->Comments(), "One\r\nTwo");
    EXPECT_FALSE(run->IsDirty());

    prompter().onModal([&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("txtName")->setText("Second author");
        dialog.findChild<QPlainTextEdit*>("txtComments")->setPlainText("Three\nFour");
        dialog.findChild<QPushButton*>("OKButton")->click();
        return dialog.result();
    });
    window->mnuFileId_Click();
    EXPECT_EQ(run->Author(), "Second author");
    EXPECT_EQ(run->Comments(), "Three\r\nFour");
    EXPECT_TRUE(run->IsDirty());
    EXPECT_TRUE(shell.errors().reports.empty());
}

// The window with the program's start page panel, which shows the run page of a run node.
class RunPageTest : public RunMenuTest {
protected:
    void SetUp() override
    {
        // Registered before the base SetUp, because that one builds the window and the panel must
        // be known by then.
        components.panels[PanelKind::WdWebBrowser] = [](const shell::PanelSetup& setup) {
            return std::make_unique<shell::WdWebBrowser>(setup.context, setup.host);
        };
        RunMenuTest::SetUp();
    }

    // The plain text of the page, without tags, so the tests search for what a reader sees.
    QString page() const { return window->findChild<shell::WdWebBrowser*>("ctlMain")->wbBrowser().toPlainText(); }

    // Opens a copy of a sample run, which holds every key that the report reads, as Sample.dov of
    // the test folder, and shows its run page.
    std::shared_ptr<::Run> showSampleRunPage()
    {
        const QString sample = dir.filePath("Sample.dov");
        // A function that returns a value cannot use the ASSERT macros, so failures are only noted
        // here. Callers must check the returned run, which is null when nothing was opened.
        EXPECT_TRUE(QFile::copy(platform::programFile("Var1_01.dov"), sample));
        window->OpenRunCommand(sample);
        std::shared_ptr<::Run> run = window->currentRun();
        if (!run)
            return run;
        click(node(run));
        EXPECT_TRUE(window->panelWidget(PanelKind::WdWebBrowser).isVisible());
        return run;
    }
};

TEST_F(RunPageTest, TheRunPageShowsANewNameAndNewProperties)
{
    const std::shared_ptr<::Run> run = showSampleRunPage();
    ASSERT_TRUE(run);
    // Makes sure that the sample does not already contain the word, or finding it after the rename
    // would prove nothing.
    ASSERT_FALSE(page().contains("Beta"));

    rename("Beta");
    EXPECT_TRUE(page().contains("Beta"));

    prompter().onModal([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("txtName")->setText("Ada Byron");
        dialog.findChild<QPushButton*>("OKButton")->click();
        return dialog.result();
    });
    // The page is read right after the command with no new click on the node, so it has to refresh
    // by itself.
    window->mnuFileId_Click();
    EXPECT_TRUE(page().contains("Ada Byron"));
    EXPECT_TRUE(shell.errors().reports.empty());
}

// After Save As the run page shows the run's new file at once.
TEST_F(RunPageTest, TheRunPageShowsTheNewFileAfterSaveAs)
{
    const std::shared_ptr<::Run> run = showSampleRunPage();
    ASSERT_TRUE(run);
    const QString sample = run->OriginalPath();
    ASSERT_TRUE(page().contains(sample));

    const QString elsewhere = dir.filePath("Elsewhere.dov");
    prompter().chooseFile(elsewhere);
    action("mnuFileSaveAs")->trigger();

    EXPECT_EQ(run->OriginalPath(), elsewhere);
    EXPECT_TRUE(page().contains(elsewhere));
    // Neither path is part of the other, so this shows that the old path was replaced and that the
    // new one was not merely added.
    EXPECT_FALSE(page().contains(sample));
    EXPECT_TRUE(shell.errors().reports.empty());
}
