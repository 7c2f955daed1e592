/*
 * Drives a frmMain through its commands, menu actions, toolbar and shortcuts, and checks the open
 * runs, the files on disk and what the user is told. Answers to dialogs and message boxes are
 * queued on the prompter before the command that asks for them; prompts and error reports are read
 * afterwards. An open run has a work file besides the file it came from, so tests follow both: the
 * first must vanish with the run, the second may change only by a successful save. The tests of
 * refused saves share expectRefusedSaves, which checks after each attempt that nothing was lost.
 */
#include "MainWindowFixture.h"

#include "shell/core/PathFunctions.h"
#include "shell/core/SettingsKeys.h"

#include "filetest/UserWithoutRoot.h"
#include "shelltest/SmallFileSystem.h"
#include "shelltest/WorkFiles.h"

#include "objectmodel/Runs.h"

#include "datasets/IDataSet3.h"

#include "utilities/FileShared.h"
#include "utilities/SettingsStore.h"
#include "utilities/Twips.h"

#include "platform/Database.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <vector>

#include <sys/stat.h>

namespace settings = shell::settings;
using shell::MsgAnswer;

namespace {

// An unreadable file gives the same empty result as an empty one, so a comparison of before and
// after means something only if the bytes before were not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the run's name through a read-only connection of its own, so the result is what a save
// left in the file and not what the window holds in memory.
QString storedName(const QString& path)
{
    platform::Database db = platform::Database::openRunFile(path, platform::OpenMode::ReadOnly);
    return db.scalar("SELECT longtextvalue FROM RunParameters WHERE namespace = 'run_gen' AND element = 'RunName'")
        .toString();
}

// The file's permission bits; 0 when it cannot be read.
mode_t modeOf(const QString& path)
{
    // The mask in the return keeps the permission, setuid, setgid and sticky bits and drops the
    // file type, so that a result can be compared with a literal such as 0444.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A save of the current run that the system refuses: how the user makes it, the messages it
// shows, and the report of a save that offers no retry (empty: none).
struct RefusedSave {
    const char* save;
    // Queues the answers that this save needs and then triggers it.
    std::function<void()> run;
    // The message boxes in the order they appear, including the question that comes before a save
    // on closing.
    QStringList messages;
    QString reported;
    // The number that goes with "Permission denied"; the full disk test passes 61 instead.
    long reportedNumber = 70;
};

// Makes each save and checks that it changed nothing: the program and the run are open, the run
// changed and connected, its file at path still holds bytes, and its folder the files it held.
void expectRefusedSaves(const std::vector<RefusedSave>& saves, shelltest::ShellTestContext& context,
                        shell::frmMain& window, const QString& path, const QByteArray& bytes, const QStringList& files)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    for (const RefusedSave& c : saves) {
        SCOPED_TRACE(c.save);
        // The saves share one window and one run, so what the previous one left is cleared before
        // the next is judged.
        context.prompter().clearPrompts();
        context.errors().reports.clear();

        c.run();

        EXPECT_EQ(context.prompter().messages(), c.messages);
        // A failure is told in one way only: either a retry prompt, listed in messages, or a
        // report to the error handler.
        if (c.reported.isEmpty()) {
            EXPECT_TRUE(context.errors().reports.empty());
        } else {
            ASSERT_EQ(context.errors().reports.size(), 1u);
            EXPECT_EQ(context.errors().reports[0].number, c.reportedNumber);
            EXPECT_EQ(context.errors().reports[0].description, c.reported);
        }
        EXPECT_TRUE(window.isVisible());
        ASSERT_EQ(window.openRuns().count(), 1);
        EXPECT_EQ(window.currentRun()->OriginalPath(), path);
        EXPECT_TRUE(window.currentRun()->IsDirty());
        // A run without its connection could not be saved by the next attempt.
        EXPECT_NE(window.currentRun()->Connection(), nullptr);
        EXPECT_EQ(fileBytes(path), bytes);
        // Hidden files are listed too, so a temporary file left beside the run file shows up as an
        // extra name.
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), files);
    }
    // Leaves the caller with empty records, so that its next prompt is prompts()[0].
    context.prompter().clearPrompts();
    context.errors().reports.clear();
}

using shelltest::workFiles;

}  // namespace

TEST_F(MainWindowTest, AnEmptyStoreGivesTheDefaultPlacement)
{
    // The design's 9000 x 7000 drawn for this platform's font, on the screen.
    const QRect room = window->screen()->availableGeometry();
    // The design size counts for a font 13 pixels high. A height of 19.5 gives a scale of 1.5, so
    // 9000 twips become 13500, which is 900 pixels at 15 twips to the pixel.
    const double scale = QFontMetricsF(window->font()).height() / 13;
    const QSize scaled(twips::toPixels(9000 * scale), twips::toPixels(7000 * scale));
    EXPECT_TRUE(room.contains(window->geometry())) << room.width() << "x" << room.height();
    // On a small screen the window is cut to the room there is, so the lower bound is the smaller
    // of the design size and the room less a margin.
    EXPECT_GE(window->width(), std::min(scaled.width(), room.width() - 40));
    EXPECT_GE(window->height(), std::min(scaled.height(), room.height() - 60));
    // The default corner, unless the screen has no room for the window there.
    if (window->width() + twips::toPixels(1000) + 40 < room.right()) {
        EXPECT_NEAR(twips::fromPixels(window->x()), 1000, 15);
    }
    if (window->height() + twips::toPixels(1000) + 60 < room.bottom()) {
        EXPECT_NEAR(twips::fromPixels(window->y()), 1000, 15);
    }
    EXPECT_EQ(window->splitterLeft(), 2310);
    // The splitter is kept in twips while the widget measures pixels: 2310 twips are 154 pixels.
    EXPECT_EQ(window->findChild<QWidget*>("tvTreeView")->width(), twips::toPixels(2310));
    EXPECT_TRUE(window->findChild<QStatusBar*>("sbStatusBar")->isVisible());
    EXPECT_EQ(statusPanel(1), "Status");
    EXPECT_EQ(window->windowTitle(), "");
    EXPECT_EQ(window->findChild<QMenu*>("mnuFile")->title(), "&Run");
    EXPECT_EQ(window->findChild<QAction*>("mnuFileSaveAs")->text(), "Save &as...");

    // Closing with nothing open asks nothing and keeps the placement as it was read.
    window->close();
    const shell::SettingsStore& store = shell.context().settings();
    // The tolerance of 15 twips is one pixel, the most that converting to whole pixels and back
    // can lose.
    EXPECT_NEAR(store.readNumber(settings::MainLeft).value_or(-1), twips::fromPixels(window->x()), 15);
    EXPECT_NEAR(store.readNumber(settings::MainWidth).value_or(-1), twips::fromPixels(window->width()), 15);
    EXPECT_NEAR(store.readNumber(settings::MainHeight).value_or(-1), twips::fromPixels(window->height()), 15);
    EXPECT_EQ(store.read(settings::Splitter), "2310");
}

TEST_F(MainWindowTest, OpenShowsTheRunInTreeTitleAndStatusBar)
{
    const QString path = runFile("Sums.dov");
    prompter().chooseFile(path);
    window->mnuFileOpen_Click();

    ASSERT_EQ(prompter().prompts().size(), 1u);
    const shell::FileDialogRequest& dialog = prompter().prompts()[0].file;
    EXPECT_EQ(dialog.mode, shell::FileDialogMode::Open);
    EXPECT_EQ(dialog.title, "Open");
    EXPECT_EQ(dialog.filter, "DOV files (*.dov)|*.dov");
    EXPECT_EQ(dialog.fileName, shell::GetMyDocumentsFolder() + "/*.dov");
    EXPECT_TRUE(dialog.mustExist);

    ASSERT_EQ(window->openRuns().count(), 1);
    const std::shared_ptr<::Run> run = window->currentRun();
    ASSERT_TRUE(run);
    // The first run with a given name gets the bare name as its key. Further runs of that name get
    // a number appended.
    EXPECT_EQ(run->HashCode(), "sum of two");
    EXPECT_EQ(run->OriginalPath(), path);
    EXPECT_FALSE(run->IsDirty());
    EXPECT_EQ(shell.context().settings().read(settings::DOVPATH), path);

    shell::TreeView& tree = window->tvTreeView();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), "Runs");
    EXPECT_EQ(shell::TreeView::key(root), "theRoot");
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* runNode = root->child(0);
    EXPECT_EQ(runNode->text(0), "sum of two");
    EXPECT_EQ(shell::TreeView::tag(runNode), "@;MAIN;sum of two");
    EXPECT_TRUE(runNode->font(0).bold());
    EXPECT_TRUE(runNode->isExpanded());
    // Caption and key do not match for each node: the key of "Data" ends in Samples and that of
    // "Model" in Code. Code that looks up a node has to use the key, which is the run's key, a "|"
    // and this word.
    const struct {
        const char* text;
        const char* key;
        const char* tag;
        const char* image;
    } children[] = {
        {"Data", "sum of two|Samples", "@;DATA;1", "DATA"},
        {"Settings", "sum of two|Settings", "@;SETTINGS;0", "SETTINGS"},
        {"Functions", "sum of two|Functions", "@;FUNCTIONSET;0", "FUNCTIONSET"},
        {"Run", "sum of two|Run", "@;RUN;0", "RESULTSOFF"},
        {"History", "sum of two|History", "@;HISTORY;0", "HISTORY"},
        {"Results", "sum of two|Results", "@;RESULTS;TABLE0", "RESULTS"},
        {"Model", "sum of two|Code", "@;CODE;0", "CODE"},
    };
    // Checked with ASSERT because child(i) returns null beyond the last child and the loop would
    // then dereference it.
    ASSERT_EQ(runNode->childCount(), 7);
    for (int i = 0; i < 7; ++i) {
        QTreeWidgetItem* node = runNode->child(i);
        EXPECT_EQ(node->text(0), children[i].text);
        EXPECT_EQ(shell::TreeView::key(node), children[i].key);
        EXPECT_EQ(shell::TreeView::tag(node), children[i].tag);
        EXPECT_EQ(shell::TreeView::image(node), children[i].image);
        EXPECT_FALSE(node->font(0).bold());
    }
    // Child 3 is the node "Run": opening selects it and not the run's own node above it.
    EXPECT_EQ(tree.currentItem(), runNode->child(3));

    EXPECT_EQ(panelTitle(), " sum of two");
    EXPECT_EQ(statusPanel(1), "Name: sum of two");
    EXPECT_EQ(statusPanel(2), "File: Sums.dov");
    EXPECT_EQ(statusPanel(3), "");
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(MainWindowTest, TheSameFileIsOpenedOnlyOnce)
{
    const QString path = runFile("Sums.dov");
    // A link has another path but leads to the same file. The second refusal shows that an open
    // run is recognised by its file and not by the text of the path.
    ASSERT_TRUE(QFile::link(path, dir.filePath("Linked.dov")));
    window->OpenRunCommand(path);
    // One answer for each of the two refusals.
    prompter().answer(MsgAnswer::OK).answer(MsgAnswer::OK);
    window->OpenRunCommand(path);
    window->OpenRunCommand(dir.filePath("Linked.dov"));

    EXPECT_EQ(window->openRuns().count(), 1);
    EXPECT_EQ(prompter().messages(),
              QStringList({"The run sum of two is already open.", "The run sum of two is already open."}));
    EXPECT_EQ(prompter().prompts()[0].message.icon, shell::MsgIcon::Information);
    EXPECT_EQ(prompter().prompts()[0].message.title, "Solvenar 3.0");

    // A copy of the file is another run: it gets a key of its own.
    ASSERT_TRUE(QFile::copy(path, dir.filePath("Copy.dov")));
    window->OpenRunCommand(dir.filePath("Copy.dov"));
    EXPECT_EQ(window->openRuns().count(), 2);
    // The copy holds the same run name, so its key takes the suffix 001. Tree nodes are found by
    // this key, so two open runs must not share it.
    EXPECT_EQ(window->currentRun()->HashCode(), "sum of two001");
}

TEST_F(MainWindowTest, AMissingFileIsNamedAndNothingOpens)
{
    const QString missing = dir.filePath("Gone.dov");
    prompter().answer(MsgAnswer::OK);
    window->OpenRunCommand(missing);
    ASSERT_EQ(prompter().prompts().size(), 1u);
    // A missing file is told in a message box and does not go to the error handler, unlike the
    // unreadable file in the next test.
    EXPECT_EQ(prompter().prompts()[0].message.text, "The file " + missing + " does not exist.");
    EXPECT_EQ(prompter().prompts()[0].message.icon, shell::MsgIcon::Exclamation);
    EXPECT_EQ(window->openRuns().count(), 0);
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(MainWindowTest, AFileThatIsNoRunIsReportedAndLeavesNoWorkFile)
{
    const QString garbage = dir.filePath("Garbage.dov");
    QFile file(garbage);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(5000, 'x'));
    file.close();
    // Listed before the open, so that the check below is about files that this open adds.
    const QStringList before = workFiles();

    window->OpenRunCommand(garbage);

    ASSERT_EQ(shell.errors().reports.size(), 1u);
    // The same number as "Invalid Run." has in the error tests: the failure is told as a bad run
    // and not as a database error.
    EXPECT_EQ(shell.errors().reports[0].number, 42000);
    EXPECT_EQ(shell.errors().reports[0].source, "DOVRegressionTool_frmMain_mnuFileOpen_Click");
    EXPECT_EQ(window->openRuns().count(), 0);
    EXPECT_EQ(workFiles(), before);
    // The tree must be usable after the failure; EnableRunMenus(false) is what disables it
    // together with the menu.
    EXPECT_TRUE(window->findChild<QWidget*>("tvTreeView")->isEnabled());
}

TEST_F(MainWindowTest, ANamelessRunCannotJoinTheOpenRuns)
{
    const QString path = dir.filePath("Nameless.dov");
    {
        // The run lives in a block of its own, so that it is disposed of and released before the
        // window opens the same file.
        const std::shared_ptr<::Run> run = testruns::createSmallRun(path);
        run->SetName("");
        run->Save(path, 0);
        run->Dispose(true);
    }
    const QStringList before = workFiles();
    window->OpenRunCommand(path);
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    // The run is refused because its name, from which its key is made, is empty. Its work file has
    // to go as well.
    EXPECT_EQ(shell.errors().reports[0].number, 40105);
    EXPECT_EQ(window->openRuns().count(), 0);
    EXPECT_EQ(workFiles(), before);
}

TEST_F(MainWindowTest, ACancelledOpenDialogIsReportedAndOpensNothing)
{
    prompter().cancelFile();
    window->mnuFileOpen_Click();
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    // Cancelling a file dialog travels as error 32755. It is recorded here because the handler is
    // a recorder; Errwarden shows nothing for this number.
    EXPECT_EQ(shell.errors().reports[0].number, 32755);
    EXPECT_EQ(window->openRuns().count(), 0);
    EXPECT_TRUE(window->findChild<QMenu*>("mnuFile")->menuAction()->isEnabled());
}

TEST_F(MainWindowTest, SaveWritesTheChangesIntoACompactedFile)
{
    const QString path = runFile("Sums.dov");
    window->OpenRunCommand(path);
    changeCurrentRun("changed");

    window->mnuFileSave_Click();

    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_TRUE(prompter().prompts().empty());
    // The save works through a copy beside the run file, which must be gone once the save has
    // succeeded.
    EXPECT_FALSE(QFileInfo::exists(path + ".tempcopy.dov"));
    // A connection of its own examines the file as saved; "ok" is SQLite's answer when it finds no
    // damage.
    EXPECT_EQ(platform::Database::openRunFile(path).scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(storedName(path), "changed");
    EXPECT_FALSE(window->currentRun()->IsDirty());

    // The file reopens equal: the same name and data.
    window->mnuFileClose_Click();
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());
    EXPECT_EQ(window->currentRun()->Name(), "changed");
    EXPECT_EQ(window->currentRun()->GetDataSet(dsTrainingSet)->Rows(), 10);
}

TEST_F(MainWindowTest, SaveAsIntoAMissingFolderOffersARetryAndDecliningKeepsTheRun)
{
    const QString path = runFile("Sums.dov");
    window->OpenRunCommand(path);
    changeCurrentRun("changed");
    const QString nowhere = dir.filePath("no/such/folder/Other.dov");
    // The folders in this path do not exist, so the write fails after the dialog. The No then
    // declines the retry.
    prompter().chooseFile(nowhere).answer(MsgAnswer::No);

    // False tells the caller that the run was not saved, so that a command which depends on the
    // save can stop.
    EXPECT_FALSE(window->SaveAsRun(window->currentRun()));

    ASSERT_EQ(prompter().prompts().size(), 2u);
    const shell::FileDialogRequest& dialog = prompter().prompts()[0].file;
    EXPECT_EQ(dialog.mode, shell::FileDialogMode::Save);
    EXPECT_EQ(dialog.title, "Save As");
    EXPECT_EQ(dialog.filter, "DOV Files (*.dov)|*.dov");
    EXPECT_EQ(dialog.fileName, path);
    EXPECT_TRUE(dialog.confirmOverwrite);
    const shell::MessageBoxRequest& retry = prompter().prompts()[1].message;
    // What failed comes first: the file and the cause.
    EXPECT_EQ(retry.text, nowhere + ": Path not found\r\n\r\nDo you want to try again?");
    EXPECT_EQ(retry.buttons, shell::MsgButtons::YesNo);
    EXPECT_EQ(retry.icon, shell::MsgIcon::Critical);
    // The retry prompt has already told the failure, so it must not be reported a second time.
    EXPECT_TRUE(shell.errors().reports.empty());

    // The run keeps its file and can still be saved there.
    EXPECT_EQ(window->currentRun()->OriginalPath(), path);
    EXPECT_TRUE(window->currentRun()->IsDirty());
    // A plain Save right after the failed Save As shows that the run kept its path and its
    // connection.
    window->mnuFileSave_Click();
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_EQ(storedName(path), "changed");
}

TEST_F(MainWindowTest, SaveAsWritesTheChosenFileAndRetriesWhenAsked)
{
    const QString path = runFile("Sums.dov");
    window->OpenRunCommand(path);
    changeCurrentRun("elsewhere");
    const QString other = dir.filePath("later/Other.dov");
    // The folder appears while the retry prompt is up.
    prompter().chooseFile(other).answer(MsgAnswer::Yes, [&] { QDir(dir.path()).mkpath("later"); });

    EXPECT_TRUE(window->SaveAsRun(window->currentRun()));

    // One file dialog and one retry prompt: Yes tries the chosen path again without asking for a
    // file once more.
    EXPECT_EQ(prompter().prompts().size(), 2u);
    EXPECT_EQ(window->currentRun()->OriginalPath(), other);
    EXPECT_EQ(shell.context().settings().read(settings::DOVPATH), other);
    EXPECT_EQ(storedName(other), "elsewhere");
    // Save As leaves the file that the run came from as it was; from now on the run belongs to the
    // new file.
    EXPECT_EQ(storedName(path), "sum of two");
    EXPECT_FALSE(window->currentRun()->IsDirty());
}

// A settings file that its owner protected is kept; the open and the Save As go on, and the
// failure to store the run's path is told once, naming the settings file and the cause.
TEST_F(MainWindowTest, SaveAsCompletesWhereTheSettingsFileIsReadOnly)
{
    // File modes do not hold root back, so as root the settings file would be written after all. A
    // true result ends the test here.
    if (filetest::ranAsUserWithoutRoot())
        return;
    // Writing a value first makes sure that there is a settings file to protect.
    shell.context().settings().write(settings::DOVPATH, "/runs/Last.dov");
    const QString settingsFile = openSettingsStore(QString::fromLatin1(ApplicationTitle))->fileName();
    ASSERT_TRUE(QFile::setPermissions(settingsFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = bytesOf(settingsFile);

    const QString path = runFile("Sums.dov");
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());
    changeCurrentRun("elsewhere");
    const QString other = dir.filePath("Other.dov");
    prompter().chooseFile(other);
    EXPECT_TRUE(window->SaveAsRun(window->currentRun()));

    EXPECT_EQ(storedName(other), "elsewhere");
    EXPECT_EQ(window->currentRun()->OriginalPath(), other);
    EXPECT_FALSE(window->currentRun()->IsDirty());
    EXPECT_EQ(bytesOf(settingsFile), before);
    // Both the open and the Save As have a path to store and both fail at it, yet there is one
    // report.
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].description, settingsFile + " is read-only: you may not change it.");
}

TEST_F(MainWindowTest, ACancelledSaveAsIsReportedAndKeepsTheFile)
{
    const QString path = runFile("Sums.dov");
    window->OpenRunCommand(path);
    prompter().cancelFile();
    window->mnuFileSaveAs_Click();
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].number, 32755);
    // The source is SaveAsRun and not the menu command, because the failure is reported where it
    // is caught. As it counts as handled, it goes no further.
    EXPECT_EQ(shell.errors().reports[0].source, "DOVRegressionTool_frmMain_SaveAsRun");
    EXPECT_EQ(window->currentRun()->OriginalPath(), path);

    // Left unhandled, the failure is raised again to the command, which reports it in its turn.
    shell.errors().handled = false;
    prompter().cancelFile();
    window->mnuFileSaveAs_Click();
    // The reports are not cleared in between: one from the first cancel, then two from the second,
    // by SaveAsRun and by the command.
    ASSERT_EQ(shell.errors().reports.size(), 3u);
    EXPECT_EQ(shell.errors().reports[2].source, "DOVRegressionTool_frmMain_mnuFileSaveAs_Click");
}

// Save As onto the file of another open run, by its path or through a link, or onto a work file, is
// refused as the outputs are, before anything is written: that file keeps its bytes and the run
// stays as it was. Onto the run's own file it saves.
TEST_F(MainWindowTest, SaveAsOntoTheFileOfAnotherOpenRunIsRefused)
{
    const QString first = runFile("First.dov");
    const QString second = runFile("Second.dov");
    const QString link = dir.filePath("Link.dov");
    ASSERT_TRUE(QFile::link(first, link));
    window->OpenRunCommand(first);
    const std::shared_ptr<::Run> firstRun = window->currentRun();
    // Opened last and therefore current, so the Save As commands below are about the second run.
    window->OpenRunCommand(second);
    const std::shared_ptr<::Run> secondRun = window->currentRun();
    ASSERT_TRUE(firstRun && secondRun && firstRun != secondRun);
    changeCurrentRun("second");

    const struct {
        const char* name;
        // The path chosen in the dialog. The next field is the file that must keep its bytes,
        // which for the link is the file it leads to.
        QString target;
        QString file;
    } cases[] = {
        {"the other run's file", first, first},
        {"the other run's file through a link", link, first},
        {"the other run's work file", firstRun->Path(), firstRun->Path()},
        {"the run's own work file", secondRun->Path(), secondRun->Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell.errors().reports.clear();
        prompter().clearPrompts();
        const QByteArray before = fileBytes(c.file);
        // Guards the comparison further down: fileBytes gives nothing for an unreadable file, and
        // nothing would equal nothing.
        ASSERT_FALSE(before.isEmpty());
        prompter().chooseFile(c.target);
        window->mnuFileSaveAs_Click();
        ASSERT_EQ(shell.errors().reports.size(), 1u);
        EXPECT_EQ(shell.errors().reports[0].number, 75);
        EXPECT_EQ(shell.errors().reports[0].source, "DOVRegressionTool_frmMain_SaveAsRun");
        EXPECT_EQ(shell.errors().reports[0].description,
                  "The output file must be different from the file of an open run.");
        EXPECT_EQ(prompter().prompts().size(), 1u) << "the file dialog alone: no retry is offered";
        EXPECT_EQ(fileBytes(c.file), before);
        EXPECT_EQ(secondRun->OriginalPath(), second);
        EXPECT_TRUE(secondRun->IsDirty());
        EXPECT_EQ(window->openRuns().count(), 2);
    }
    EXPECT_EQ(storedName(first), "sum of two");
    // A save that replaced the link itself would have left an ordinary file here.
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    shell.errors().reports.clear();
    // The run's own file is the one open file that Save As accepts, and choosing it works like
    // Save.
    prompter().chooseFile(second);
    window->mnuFileSaveAs_Click();
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_EQ(storedName(second), "second");
    EXPECT_FALSE(secondRun->IsDirty());
}

TEST_F(MainWindowTest, CloseAsksAboutAChangedRun)
{
    const struct {
        MsgAnswer answer;
        bool closed;
        const char* stored;
    } cases[] = {
        {MsgAnswer::Cancel, false, "sum of two"},
        {MsgAnswer::No, true, "sum of two"},
        {MsgAnswer::Yes, true, "changed"},
    };
    for (const auto& c : cases) {
        // Each answer gets a file of its own, since the Yes case changes what is stored.
        const QString path = runFile(QStringLiteral("Close%1.dov").arg(int(c.answer)));
        window->OpenRunCommand(path);
        // Taken now, because there is no current run to ask once the close has succeeded.
        const QString work = window->currentRun()->Path();
        changeCurrentRun("changed");
        prompter().clearPrompts();
        prompter().answer(c.answer);

        window->mnuFileClose_Click();

        EXPECT_EQ(prompter().messages(), QStringList({"Do you want to save the run changed before closing it?"}));
        EXPECT_EQ(prompter().prompts()[0].message.buttons, shell::MsgButtons::YesNoCancel);
        EXPECT_EQ(prompter().prompts()[0].message.icon, shell::MsgIcon::Question);
        EXPECT_EQ(window->openRuns().count(), c.closed ? 0 : 1);
        // The work file lasts exactly as long as the run is open, whatever the answer was.
        EXPECT_EQ(QFileInfo::exists(work), !c.closed);
        EXPECT_EQ(storedName(path), c.stored);
        // Cancel has left the run open. Without the dirty flag it closes with no question, and the
        // next case starts with no open run.
        if (!c.closed) {
            window->currentRun()->SetIsDirty(false);
            window->mnuFileClose_Click();
        }
        EXPECT_EQ(window->openRuns().count(), 0);
        EXPECT_FALSE(window->currentRun());
        // With no open run even the root node "Runs" is gone.
        EXPECT_EQ(window->tvTreeView().topLevelItemCount(), 0);
        EXPECT_EQ(statusPanel(1), "Status");
        EXPECT_EQ(statusPanel(2), "");
    }
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(MainWindowTest, ClosingARunMakesTheLastOneCurrent)
{
    window->OpenRunCommand(runFile("A.dov"));
    window->OpenRunCommand(runFile("B.dov"));
    const std::shared_ptr<::Run> second = window->currentRun();
    window->OpenRunCommand(runFile("C.dov"));
    // All three files hold the same run name, so the third run gets the suffix 002.
    EXPECT_EQ(window->currentRun()->HashCode(), "sum of two002");

    window->mnuFileClose_Click();

    EXPECT_EQ(window->openRuns().count(), 2);
    // Of the runs that remain, the one opened last becomes current.
    EXPECT_EQ(window->currentRun(), second);
    // Exactly one run node is bold: the current run's.
    QTreeWidgetItem* root = window->tvTreeView().topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_FALSE(root->child(0)->font(0).bold());
    EXPECT_TRUE(root->child(1)->font(0).bold());
    // The second run still has the key that it got on opening; closing another run does not
    // renumber it.
    EXPECT_EQ(shell::TreeView::key(root->child(1)), "sum of two001");
}

TEST_F(MainWindowTest, ExitStopsAtTheRunWhoseQuestionIsCancelled)
{
    QStringList paths;
    for (const char* name : {"One.dov", "Two.dov", "Three.dov"}) {
        paths.append(runFile(name));
        window->OpenRunCommand(paths.last());
        // Names each run after its file: chopped(4) cuts ".dov", so "One.dov" gives "One".
        changeCurrentRun(QString(name).chopped(4));
    }
    // Items count from 1, so this is the run "Two". The pointer is kept because the positions
    // shift when "One" closes.
    const std::shared_ptr<::Run> second = window->openRuns().Item(2);
    prompter().answer(MsgAnswer::Yes).answer(MsgAnswer::Cancel);

    EXPECT_FALSE(window->close());

    EXPECT_EQ(prompter().messages(),
              QStringList({"Do you want to save the run One?", "Do you want to save the run Two?"}));
    // "One" was saved and closed before the cancel, and the cancel does not bring it back.
    EXPECT_EQ(storedName(paths[0]), "One");
    EXPECT_EQ(window->openRuns().count(), 2);
    EXPECT_EQ(window->currentRun(), second);
    // Item 2 is "Three" by now. It was not asked about and is still changed.
    EXPECT_TRUE(window->openRuns().Item(2)->IsDirty());
    EXPECT_TRUE(window->tvTreeView().findNode(second->HashCode())->font(0).bold());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, ExitRemovesEveryWorkFile)
{
    window->OpenRunCommand(runFile("Clean.dov"));
    window->OpenRunCommand(runFile("Dropped.dov"));
    changeCurrentRun("Dropped");
    // One answer is enough, because the run from Clean.dov is unchanged and closes without a
    // question.
    prompter().answer(MsgAnswer::No);
    const QStringList before = workFiles();
    // One work file for each open run.
    ASSERT_EQ(before.size(), 2);

    EXPECT_TRUE(window->close());

    EXPECT_TRUE(workFiles().isEmpty());
    EXPECT_EQ(window->openRuns().count(), 0);
}

TEST_F(MainWindowTest, AFailedSaveAtExitIsReportedAndKeepsTheProgramOpen)
{
    const QString path = runFile("Sums.dov");
    window->OpenRunCommand(path);
    changeCurrentRun("changed");
    // The folder of the run's file is gone by the time the program ends.
    const std::shared_ptr<::Run> run = window->currentRun();
    // Pointing the run at a folder that does not exist makes the save fail with error 76 while the
    // real file stays untouched.
    run->SetOriginalPath(dir.filePath("gone/Sums.dov"));
    prompter().answer(MsgAnswer::Yes);

    EXPECT_FALSE(window->close());

    // The save at exit offers no retry: its failure goes to the error handler, and close() returns
    // false.
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].number, 76);
    EXPECT_EQ(window->openRuns().count(), 1);
    EXPECT_EQ(window->currentRun(), run);
    EXPECT_NE(run->Connection(), nullptr);
}

// Where the user may not write, every kind of save names the cause and the run's file, never the
// hidden files that it makes beside it, and changes nothing: the run stays open and changed, its
// file as it was, and the folder holds no new file.
TEST_F(MainWindowTest, ASaveWhereTheUserMayNotWriteSaysPermissionDeniedForTheRunFile)
{
    // Root may write into a folder whatever its mode, so nothing would be refused. A true result
    // ends the test here.
    if (filetest::ranAsUserWithoutRoot())
        return;
    const QString path = runFile("Sums.dov");
    window->OpenRunCommand(path);
    changeCurrentRun("changed");
    const QByteArray bytes = fileBytes(path);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const QFileDevice::Permissions writable = QFileInfo(dir.path()).permissions();
    // Read and execute stay, so the folder can still be listed and entered; without write no file
    // can be made, renamed or removed in it.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readOnly));
    // Restores the folder on each way out, a failed ASSERT included. The temporary folder could
    // not be emptied otherwise.
    const auto writableAgain = qScopeGuard([&] { QFile::setPermissions(dir.path(), writable); });
    const QString copy = dir.filePath("copy.dov");
    // The expected prompt names the folder as the cause and the run file as what could not be
    // saved, not a temporary file beside it.
    const auto retry = [&](const QString& file) {
        return dir.path() + " is read-only: you may not save " + QFileInfo(file).fileName() +
               " in it.\r\n\r\nDo you want to try again?";
    };
    const auto entry = [&](const char* name) { return window->findChild<QAction*>(name); };
    const std::vector<RefusedSave> saves = {
        {"Ctrl+S",
         [&] {
             prompter().answer(MsgAnswer::No);
             window->activateWindow();
             QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
         },
         {retry(path)},
         {}},
        {"Save As",
         [&] {
             prompter().chooseFile(copy).answer(MsgAnswer::No);
             entry("mnuFileSaveAs")->trigger();
         },
         {retry(copy)},
         {}},
        {"the save of Close",
         [&] {
             // Yes answers the question whether to save, No declines the retry after the save has
             // failed. The run then stays open.
             prompter().answer(MsgAnswer::Yes).answer(MsgAnswer::No);
             entry("mnuFileClose")->trigger();
         },
         {"Do you want to save the run changed before closing it?", retry(path)},
         {}},
        {"the save of the end",
         [&] {
             // At the end of the program one answer is enough: there is no retry prompt, and the
             // failure is reported instead.
             prompter().answer(MsgAnswer::Yes);
             EXPECT_FALSE(window->close());
         },
         {"Do you want to save the run changed?"},
         "Permission denied: " + path},
    };
    expectRefusedSaves(saves, shell, *window, path, bytes, files);
    window->currentRun()->SetIsDirty(false);
}

// A run file that its user may not change (mode 0444 in the user's own folder) is kept by every
// save: not a byte of it changes and no file appears beside it. The retry prompt says so first and
// offers Save As; the run stays open and changed. Root may change any file, so the test runs as a
// user without root.
TEST_F(MainWindowTest, ARunFileTheUserMayNotChangeIsKeptByEverySave)
{
    if (filetest::ranAsUserWithoutRoot())
        return;
    const QString path = runFile("Sums.dov");
    window->OpenRunCommand(path);
    changeCurrentRun("changed");
    // The folder stays writable, so the system would allow a new file to be renamed over this one.
    // The refusal therefore has to come from looking at the file's own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const QByteArray bytes = fileBytes(path);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const QString refused =
        path + " is read-only: you may not change it. Save the run under another name with Save As.";
    // Here the prompt has three answers, unlike the Yes and No offered for a folder without write
    // access, because saving under another name can succeed.
    const QString question = refused + "\r\n\r\nDo you want to try again?\r\nYes tries again, No saves the run as "
                                       "another file, Cancel saves nothing.";
    const auto entry = [&](const char* name) { return window->findChild<QAction*>(name); };
    const std::vector<RefusedSave> saves = {
        {"Run > Save",
         [&] {
             prompter().answer(MsgAnswer::Cancel);
             entry("mnuFileSave")->trigger();
         },
         {question},
         {}},
        {"the toolbar's Save, tried again",
         [&] {
             // Yes tries again and meets the same refusal, so the question appears twice before
             // Cancel ends it.
             prompter().answer(MsgAnswer::Yes).answer(MsgAnswer::Cancel);
             window->toolbarButton("Save")->trigger();
         },
         {question, question},
         {}},
        {"Ctrl+S",
         [&] {
             prompter().answer(MsgAnswer::Cancel);
             window->activateWindow();
             QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
         },
         {question},
         {}},
        {"Save As onto the file",
         [&] {
             prompter().chooseFile(path).answer(MsgAnswer::Cancel);
             entry("mnuFileSaveAs")->trigger();
         },
         {question},
         {}},
        {"the save of Close",
         [&] {
             prompter().answer(MsgAnswer::Yes).answer(MsgAnswer::Cancel);
             entry("mnuFileClose")->trigger();
         },
         {"Do you want to save the run changed before closing it?", question},
         {}},
        {"the save of the end",
         [&] {
             // The end of the program offers no Save As: the bare sentence goes to the error
             // handler under the default number 70.
             prompter().answer(MsgAnswer::Yes);
             EXPECT_FALSE(window->close());
         },
         {"Do you want to save the run changed?"},
         refused},
    };
    expectRefusedSaves(saves, shell, *window, path, bytes, files);
    EXPECT_EQ(modeOf(path), 0444u);

    // The prompt's No (Return) saves the run as another file, whose name the dialog proposes
    // beside it.
    const QString copy = dir.filePath("Sums (2).dov");
    // No leads on to the Save As dialog, so the file is queued right after the answer.
    prompter().answer(MsgAnswer::No).chooseFile(copy);
    entry("mnuFileSave")->trigger();
    ASSERT_EQ(prompter().prompts().size(), 2u);
    EXPECT_EQ(prompter().prompts()[0].message.text, question);
    EXPECT_EQ(prompter().prompts()[0].message.buttons, shell::MsgButtons::YesNoCancel);
    EXPECT_EQ(prompter().prompts()[0].message.icon, shell::MsgIcon::Critical);
    // The default answer is the one that loses nothing: Return opens Save As.
    EXPECT_EQ(prompter().prompts()[0].message.defaultAnswer, MsgAnswer::No);
    EXPECT_EQ(prompter().prompts()[1].file.title, "Save As");
    // The dialog proposes the first free name beside the protected file, here with the number 2.
    EXPECT_EQ(prompter().prompts()[1].file.fileName, copy);
    EXPECT_EQ(storedName(copy), "changed");
    EXPECT_EQ(window->currentRun()->OriginalPath(), copy);
    EXPECT_FALSE(window->currentRun()->IsDirty());
    EXPECT_EQ(statusPanel(2), "File: Sums (2).dov");
    EXPECT_EQ(fileBytes(path), bytes);

    // Save As onto the kept file: No shows the dialog again with a free name, and the run goes there.
    changeCurrentRun("again");
    const QString other = dir.filePath("Other.dov");
    prompter().clearPrompts();
    prompter().chooseFile(path).answer(MsgAnswer::No).chooseFile(other);
    entry("mnuFileSaveAs")->trigger();
    // The dialog, the refusal for the chosen file, and the dialog again.
    ASSERT_EQ(prompter().prompts().size(), 3u);
    EXPECT_EQ(prompter().prompts()[1].message.text, question);
    // "Sums (2).dov" exists since the step before, so the next free number is 3.
    EXPECT_EQ(prompter().prompts()[2].file.fileName, dir.filePath("Sums (3).dov"));
    EXPECT_EQ(storedName(other), "again");
    EXPECT_EQ(window->currentRun()->OriginalPath(), other);
    EXPECT_FALSE(window->currentRun()->IsDirty());
    EXPECT_EQ(fileBytes(path), bytes);
    EXPECT_TRUE(shell.errors().reports.empty());

    // A file that the user may write is saved over and keeps its mode.
    ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0604), 0);
    changeCurrentRun("kept mode");
    prompter().clearPrompts();
    entry("mnuFileSave")->trigger();
    EXPECT_TRUE(prompter().prompts().empty());
    EXPECT_EQ(storedName(other), "kept mode");
    // 0604 is a mode that a new file would hardly get by default, so finding it again shows that
    // the save carries the mode over.
    EXPECT_EQ(modeOf(other), 0604u);
}

// On a full disk every kind of save, the compacting Save included, names the run's file and the
// cause and offers to try again; nothing is lost: the run stays open and changed, its file as it
// was. Once there is room, Save writes it.
TEST_F(MainWindowTest, EverySaveOnAFullDiskSaysDiskFullForTheRunFile)
{
    shelltest::SmallFileSystem disk;
    // The small disk cannot be set up on each machine. The test is then skipped with the reason
    // and does not count as failed.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString path = disk.filePath("Sums.dov");
    testruns::createSmallRun(path)->Dispose(true);
    window->OpenRunCommand(path);
    changeCurrentRun("changed");
    // Filled last, since creating the run file on this disk needs room.
    disk.fill();
    const QByteArray bytes = fileBytes(path);
    // Listed after filling, so that whatever fill() may have put there counts as present before
    // the saves.
    const QStringList files = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
    const QString retry =
        path + ": Disk full\r\nYou are trying to save this Run to an invalid drive or a drive without enough "
               "space.\r\n\r\nDo you want to try again?";
    const auto entry = [&](const char* name) { return window->findChild<QAction*>(name); };
    const std::vector<RefusedSave> saves = {
        {"Run > Save",
         [&] {
             prompter().answer(MsgAnswer::No);
             entry("mnuFileSave")->trigger();
         },
         {retry},
         {}},
        {"the toolbar's Save, tried again",
         [&] {
             // Yes tries again on a disk that is still full, so the same prompt comes a second
             // time.
             prompter().answer(MsgAnswer::Yes).answer(MsgAnswer::No);
             window->toolbarButton("Save")->trigger();
         },
         {retry, retry},
         {}},
        {"Ctrl+S",
         [&] {
             prompter().answer(MsgAnswer::No);
             window->activateWindow();
             QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
         },
         {retry},
         {}},
        {"the save of Close",
         [&] {
             prompter().answer(MsgAnswer::Yes).answer(MsgAnswer::No);
             entry("mnuFileClose")->trigger();
         },
         {"Do you want to save the run changed before closing it?", retry},
         {}},
        {"Save As onto the file",
         [&] {
             prompter().chooseFile(path).answer(MsgAnswer::No);
             entry("mnuFileSaveAs")->trigger();
         },
         {retry},
         {}},
        {"the save of the end",
         [&] {
             // As with the other refusals at the end of the program, the failure is reported and
             // not prompted, here with number 61.
             prompter().answer(MsgAnswer::Yes);
             EXPECT_FALSE(window->close());
         },
         {"Do you want to save the run changed?"},
         "Disk full: " + path,
         61},
    };
    expectRefusedSaves(saves, shell, *window, path, bytes, files);

    // The same run and the same command succeed once there is room, so the refused saves left
    // nothing behind that blocks a later one.
    disk.giveRoomBack();
    entry("mnuFileSave")->trigger();
    EXPECT_TRUE(prompter().prompts().empty());
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_EQ(storedName(path), "changed");
    EXPECT_FALSE(window->currentRun()->IsDirty());
}

TEST_F(MainWindowTest, ARunningEvolutionKeepsTheWindowOpen)
{
    // While this is set, close() is refused with a message, before any question about saving.
    window->setEvolving(true);
    prompter().answer(MsgAnswer::OK);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompter().messages(), QStringList({"Stop all runs before exiting QEL"}));
    EXPECT_EQ(prompter().prompts()[0].message.icon, shell::MsgIcon::Critical);
    window->setEvolving(false);
}

TEST_F(MainWindowTest, AMinimisedExitKeepsThePlacement)
{
    shell::SettingsStore& store = shell.context().settings();
    // The stored placement is in twips; the sizes that the window reports are in pixels.
    store.write(settings::MainLeft, "3000");
    store.write(settings::MainTop, "2000");
    store.write(settings::MainWidth, "10500");
    store.write(settings::MainHeight, "8000");
    store.write(settings::Splitter, "3000");
    // The window made by SetUp has already read an empty store, so a new one is needed to pick up
    // these values.
    makeWindow();
    EXPECT_EQ(window->splitterLeft(), 3000);
    // 10500 twips at 15 to the pixel.
    EXPECT_EQ(window->width(), 700);
    // If the exit stored this size, the width would become 13500. The old 10500 below shows that a
    // minimised window leaves the placement alone.
    window->resize(900, 600);
    window->showMinimized();

    EXPECT_TRUE(window->close());

    EXPECT_EQ(store.read(settings::MainLeft), "3000");
    EXPECT_EQ(store.read(settings::MainWidth), "10500");
    EXPECT_EQ(store.read(settings::Splitter), "3000");
}

TEST_F(MainWindowTest, TheRunMenuFollowsTheCurrentRun)
{
    QMenu* menu = window->findChild<QMenu*>("mnuFile");
    const auto enabled = [&](const char* name) { return window->findChild<QAction*>(name)->isEnabled(); };
    // The entries are enabled or disabled when the menu is about to open, so the signal is sent by
    // hand before they are read.
    emit menu->aboutToShow();
    EXPECT_FALSE(enabled("mnuFileSave"));
    EXPECT_FALSE(enabled("mnuFileSaveAs"));
    EXPECT_FALSE(enabled("mnuFileClose"));
    EXPECT_TRUE(enabled("mnuFileOpen"));
    EXPECT_TRUE(enabled("mnuFileExit"));

    window->OpenRunCommand(runFile("Sums.dov"));
    emit menu->aboutToShow();
    EXPECT_TRUE(enabled("mnuFileSave"));
    EXPECT_TRUE(enabled("mnuFileSaveAs"));
    EXPECT_TRUE(enabled("mnuFileClose"));

    // The root node has no tag: nothing to close there.
    window->tvTreeView().setCurrentItem(window->tvTreeView().topLevelItem(0));
    // The root is selected now, while a run is still open. Close follows the selected node and not
    // merely the presence of a run.
    emit menu->aboutToShow();
    EXPECT_FALSE(enabled("mnuFileClose"));

    window->EnableRunMenus(false);
    EXPECT_FALSE(menu->menuAction()->isEnabled());
    EXPECT_FALSE(window->tvTreeView().isEnabled());
    window->EnableRunMenus(true);
    EXPECT_TRUE(menu->menuAction()->isEnabled());
}

TEST_F(MainWindowTest, TheRecentListKeepsCanonicalPathsThatOpenFromAnyWorkingFolder)
{
    QDir(dir.path()).mkpath("runs");
    const QString real = runFile("runs/Sums.dov");
    const QString link = dir.filePath("Linked.dov");
    ASSERT_TRUE(QFile::link(real, link));
    // Resolves links in the temporary folder's own path too, so that the comparison holds where
    // that folder is reached through a link.
    const QString canonical = QFileInfo(real).canonicalFilePath();
    const QString before = QDir::currentPath();
    // The tests after this one run in the folder it was started in, also when it fails.
    const auto backToBefore = qScopeGuard([&before] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // A path relative to the working folder and a link, two spellings of the same file, must both
    // be listed under its canonical path.
    for (const QString& given : {QStringLiteral("runs/Sums.dov"), link}) {
        SCOPED_TRACE(given.toStdString());
        window->OpenRunCommand(given);
        ASSERT_TRUE(window->currentRun());
        QString name;
        QString path;
        // GetNext goes on from where the last reading stopped. Reset takes it back to the newest
        // item, which is the run just opened.
        shell.context().mru().Reset();
        ASSERT_TRUE(shell.context().mru().GetNext(name, path));
        EXPECT_EQ(path, canonical);
        // Closed so that the second spelling opens the run anew instead of being refused as
        // already open.
        window->mnuFileClose_Click();
    }
    // From another folder the entry still opens its run.
    ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));
    // Entry 1 is the newest. With the root folder as the working folder, a stored relative path
    // would lead nowhere.
    window->mnuFileMRU_Click(1);
    QDir::setCurrent(before);
    ASSERT_TRUE(window->currentRun());
    EXPECT_EQ(window->currentRun()->OriginalPath(), canonical);
    EXPECT_TRUE(prompter().prompts().empty());
    EXPECT_TRUE(shell.errors().reports.empty());
}

// The file panel's tool tip shows a path as it stands, even one that looks like markup.
TEST_F(MainWindowTest, TheFilePanelToolTipShowsAMarkupLikePathLiterally)
{
    // The "/" in "</b>" separates folders as well, so this makes two nested ones.
    ASSERT_TRUE(QDir(dir.path()).mkpath("<b>x</b><a href=y>"));
    const QString path = runFile("<b>x</b><a href=y>/Sums.dov");
    window->OpenRunCommand(path);
    ASSERT_EQ(window->openRuns().count(), 1);
    const QString tip = window->findChild<QLabel*>(QStringLiteral("Panel2"))->toolTip();
    QTextDocument shown;
    // Reads the tip as rich text. The plain text equals the path only if the markup characters
    // were escaped; otherwise the tags would have vanished.
    shown.setHtml(tip);
    EXPECT_EQ(shown.toPlainText(), window->currentRun()->OriginalPath());
    EXPECT_TRUE(window->currentRun()->OriginalPath().contains("<b>x</b>"));
}

// A file name of 240 bytes does not widen the window to its own width: the status panel cuts it.
TEST_F(MainWindowTest, ALongFileNameDoesNotWidenTheWindow)
{
    // 236 letters and ".dov" make the 240 bytes, under the 255 that common Linux file systems
    // allow for a name.
    const QString name = QString(236, u'r') + QStringLiteral(".dov");
    window->OpenRunCommand(runFile(name));
    ASSERT_EQ(window->openRuns().count(), 1);
    const QLabel* panel = window->findChild<QLabel*>(QStringLiteral("Panel2"));
    // The label still holds the whole name; it is shortened only when drawn.
    EXPECT_EQ(panel->text(), QStringLiteral("File: ") + name);
    // Lets pending layout work finish, so that the size hint below takes the new text into
    // account.
    QCoreApplication::processEvents();
    // If the panel asked for room for its full text, the window's minimum width would be at least
    // the width of that text.
    EXPECT_LT(window->minimumSizeHint().width(), panel->fontMetrics().horizontalAdvance(panel->text()));
}
