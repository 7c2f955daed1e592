// One run file open in this window and in another program that saves it first.
#include "MainWindowFixture.h"

#include "shell/WidgetPrompter.h"
#include "shell/core/RunFiles.h"
#include "shelltest/BoxUser.h"

#include "platform/Database.h"
#include "platform/WorkFileLock.h"
#include "utilities/FileShared.h"
#include "utilities/OutputFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

using shell::MsgAnswer;

namespace {

QString storedName(const QString& path)
{
    platform::Database db = platform::Database::openRunFile(path, platform::OpenMode::ReadOnly);
    return db.scalar("SELECT longtextvalue FROM RunParameters WHERE namespace = 'run_gen' AND element = 'RunName'")
        .toString();
}

// Another program opens the file, renames its run and saves it.
void savedElsewhere(const QString& path, const QString& name)
{
    const std::shared_ptr<Run> other = shell::OpenRunFile(FileShared(), path);
    other->SetName(name);
    ASSERT_TRUE(shell::SavePersistable(other.get(), other->Path(), 6));
    shell::SaveRunFile(*other, other->Path(), path, false);
    const QString work = other->Path();
    other->Dispose(true);
    QFile::remove(work);
}

// What another instance of the program writes over the file: an output of its own (Save Code,
// after its dialog's "replace?"), which replaces the file whole.
const QByteArray kTheirs = "function qelModel(d) {\r\n    return d[0];\r\n}\r\n";

void replacedElsewhere(const QString& path)
{
    writeOutputFile(QStringLiteral("ctlCode"), path, [](QIODevice& file) { file.write(kTheirs); });
}

QString saveBackQuestion(const QString& path, const QString& ending)
{
    return "The file " + path +
           " was changed by another program after the run sum of two was opened or last saved.\r\n\r\n"
           "Do you want to save the run sum of two into it again" +
           ending;
}

}  // namespace

// A run unchanged here whose file another program replaced: Close offers to save it back, and each
// answer does what it says; a file as this program left it asks nothing.
TEST_F(MainWindowTest, ClosingAnUnchangedRunWhoseFileAnotherProgramReplacedOffersToSaveItBack)
{
    const struct {
        MsgAnswer answer;
        bool closed;
        bool savedBack;
    } cases[] = {
        {MsgAnswer::Yes, true, true},
        {MsgAnswer::No, true, false},
        {MsgAnswer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        const QString path = runFile(QStringLiteral("Shared%1.dov").arg(static_cast<int>(c.answer)));
        window->OpenRunCommand(path);
        replacedElsewhere(path);

        prompter().clearPrompts();
        prompter().answer(c.answer, [&] { EXPECT_EQ(bytesOf(path), kTheirs); });
        window->mnuFileClose_Click();

        ASSERT_EQ(prompter().prompts().size(), 1u);
        const shell::MessageBoxRequest& asked = prompter().prompts()[0].message;
        EXPECT_EQ(asked.text, saveBackQuestion(path, " before closing it?\r\nYes replaces the file with the run, No "
                                                     "closes the run without saving it, Cancel keeps the run open."));
        EXPECT_EQ(asked.buttons, shell::MsgButtons::YesNoCancel);
        EXPECT_EQ(asked.icon, shell::MsgIcon::Exclamation);
        EXPECT_EQ(asked.defaultAnswer, MsgAnswer::Cancel);
        EXPECT_TRUE(shell.errors().reports.empty());
        EXPECT_EQ(window->openRuns().count(), c.closed ? 0 : 1);
        if (c.savedBack) {
            EXPECT_EQ(storedName(path), "sum of two");
        } else {
            EXPECT_EQ(bytesOf(path), kTheirs);
        }
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
        if (!c.closed) {
            prompter().answer(MsgAnswer::No);
            window->mnuFileClose_Click();
            ASSERT_EQ(window->openRuns().count(), 0);
        }
    }

    prompter().clearPrompts();
    const QString kept = runFile("Kept.dov");
    window->OpenRunCommand(kept);
    window->mnuFileClose_Click();
    EXPECT_TRUE(prompter().prompts().empty());
    EXPECT_EQ(window->openRuns().count(), 0);
}

TEST_F(MainWindowTest, ExitingWithAnUnchangedRunWhoseFileAnotherProgramReplacedOffersToSaveItBack)
{
    const QString path = runFile("Shared.dov");
    window->OpenRunCommand(path);
    replacedElsewhere(path);

    prompter().answer(MsgAnswer::Cancel);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(prompter().prompts().size(), 1u);
    EXPECT_EQ(prompter().prompts()[0].message.text,
              saveBackQuestion(path, "?\r\nYes replaces the file with the run, No leaves the file as it is, Cancel "
                                     "keeps the program open."));
    EXPECT_EQ(window->openRuns().count(), 1);
    EXPECT_EQ(bytesOf(path), kTheirs);

    prompter().answer(MsgAnswer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_EQ(storedName(path), "sum of two");
}

TEST_F(MainWindowTest, SavingOverChangesSavedElsewhereAsksAndEachAnswerDoesWhatItSays)
{
    const struct {
        MsgAnswer answer;
        const char* fileAfter;  // the run stored in the shared file
        bool savedAsOther;      // the run now lives in another file
        bool dirtyAfter;
    } cases[] = {
        {MsgAnswer::Yes, "mine", false, false},
        {MsgAnswer::No, "theirs", true, false},
        {MsgAnswer::Cancel, "theirs", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        const QString path = runFile(QStringLiteral("Shared%1.dov").arg(static_cast<int>(c.answer)));
        const QString other = dir.filePath(QStringLiteral("Mine%1.dov").arg(static_cast<int>(c.answer)));
        window->OpenRunCommand(path);
        changeCurrentRun("mine");
        savedElsewhere(path, "theirs");

        prompter().clearPrompts();
        // Nothing is replaced while the question is up.
        prompter().answer(c.answer, [&] { EXPECT_EQ(storedName(path), "theirs"); });
        if (c.answer == MsgAnswer::No)
            prompter().chooseFile(other);
        window->mnuFileSave_Click();

        ASSERT_GE(prompter().prompts().size(), 1u);
        const shell::MessageBoxRequest& asked = prompter().prompts()[0].message;
        EXPECT_EQ(asked.text, "The file " + path +
                                  " was changed by another program after the run mine was opened or last saved.\r\n\r\n"
                                  "Do you want to replace it with the run mine?\r\n"
                                  "Yes replaces the file, No saves the run as another file, Cancel saves nothing.");
        EXPECT_EQ(asked.buttons, shell::MsgButtons::YesNoCancel);
        EXPECT_EQ(asked.icon, shell::MsgIcon::Exclamation);
        EXPECT_TRUE(shell.errors().reports.empty());
        EXPECT_EQ(storedName(path), c.fileAfter);
        EXPECT_EQ(window->currentRun()->OriginalPath(), c.savedAsOther ? other : path);
        if (c.savedAsOther) {
            EXPECT_EQ(storedName(other), "mine");
            // The dialog proposed another name than the changed file's; the status bar names the
            // file the run now lives in.
            ASSERT_EQ(prompter().prompts().size(), 2u);
            EXPECT_EQ(prompter().prompts()[1].file.fileName,
                      dir.filePath(QStringLiteral("Shared%1 (2).dov").arg(static_cast<int>(c.answer))));
            EXPECT_EQ(statusPanel(2), QStringLiteral("File: Mine%1.dov").arg(static_cast<int>(c.answer)));
        }
        EXPECT_EQ(window->currentRun()->IsDirty(), c.dirtyAfter);
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());

        // What was saved here is known here: the next save asks nothing.
        if (!c.dirtyAfter) {
            prompter().clearPrompts();
            changeCurrentRun("mine again");
            window->mnuFileSave_Click();
            EXPECT_TRUE(prompter().prompts().empty());
            EXPECT_EQ(storedName(window->currentRun()->OriginalPath()), "mine again");
        }
        window->currentRun()->SetIsDirty(false);
        // The file holds the other program's run still: Close offers to save this one back.
        if (c.dirtyAfter)
            prompter().answer(MsgAnswer::No);
        window->mnuFileClose_Click();
        EXPECT_EQ(window->openRuns().count(), 0);
    }
}

TEST_F(MainWindowTest, ExitingWithASaveOverChangesSavedElsewhereCanBeCancelled)
{
    const QString path = runFile("Shared.dov");
    window->OpenRunCommand(path);
    changeCurrentRun("mine");
    savedElsewhere(path, "theirs");
    prompter().answer(MsgAnswer::Yes).answer(MsgAnswer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompter().prompts().size(), 2u);
    EXPECT_EQ(storedName(path), "theirs");
    ASSERT_TRUE(window->currentRun());
    EXPECT_TRUE(window->currentRun()->IsDirty());
    window->currentRun()->SetIsDirty(false);
}

// The question answered from the keyboard on the real box: Return saves the run as another file
// and Escape saves nothing, both keeping the other program's file byte for byte; only Yes (by its
// letter) replaces it.
TEST_F(MainWindowTest, ReturnAndEscapeKeepTheFileAnotherProgramSaved)
{
    const struct {
        const char* name;
        Qt::Key key;
        bool replaced;
        bool savedAsOther;
    } keys[] = {
        {"Return", Qt::Key_Return, false, true},
        {"Escape", Qt::Key_Escape, false, false},
        // The box takes the mnemonic letter of a button as its key.
        {"Y", Qt::Key_Y, true, false},
    };
    shell::WidgetPrompter real;
    prompter().showMessagesBy(&real);
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        const QString path = runFile(QStringLiteral("Shared%1.dov").arg(QLatin1String(key.name)));
        const QString other = dir.filePath(QStringLiteral("Mine%1.dov").arg(QLatin1String(key.name)));
        window->OpenRunCommand(path);
        changeCurrentRun("mine");
        savedElsewhere(path, "theirs");
        const QByteArray theirs = bytesOf(path);

        shelltest::BoxUser user(shelltest::BoxUser::LetterReading);
        user.press(key.key);
        if (key.savedAsOther)
            prompter().chooseFile(other);
        window->mnuFileSave_Click();

        ASSERT_EQ(user.seen().size(), 1);
        EXPECT_TRUE(user.seen()[0].startsWith("The file " + path + " was changed by another program"));
        if (key.replaced) {
            EXPECT_EQ(storedName(path), "mine");
        } else {
            EXPECT_TRUE(bytesOf(path) == theirs) << "the other program's file changed";
        }
        EXPECT_EQ(window->currentRun()->OriginalPath(), key.savedAsOther ? other : path);
        if (key.savedAsOther) {
            EXPECT_EQ(storedName(other), "mine");
        }
        EXPECT_EQ(window->currentRun()->IsDirty(), !key.replaced && !key.savedAsOther);
        window->currentRun()->SetIsDirty(false);
        // A file that holds the other program's run still: Close offers to save this one back.
        const bool theirsKept = !key.replaced && !key.savedAsOther;
        if (theirsKept)
            user.press(Qt::Key_N);
        window->mnuFileClose_Click();
        EXPECT_EQ(user.seen().size(), theirsKept ? 2 : 1);
        EXPECT_EQ(window->openRuns().count(), 0);
    }
    EXPECT_EQ(prompter().pendingAnswers(), 0u);
}

// The program ended with Return on each question: the run is saved, as another file, and the file
// that the other program saved stays as it was.
TEST_F(MainWindowTest, ExitingByReturnKeepsTheFileAnotherProgramSaved)
{
    const QString path = runFile("Shared.dov");
    const QString other = dir.filePath("Mine.dov");
    window->OpenRunCommand(path);
    changeCurrentRun("mine");
    savedElsewhere(path, "theirs");
    const QByteArray theirs = bytesOf(path);

    shell::WidgetPrompter real;
    prompter().showMessagesBy(&real);
    shelltest::BoxUser user(shelltest::BoxUser::LetterReading);
    user.press(Qt::Key_Return).press(Qt::Key_Return);
    prompter().chooseFile(other);
    EXPECT_TRUE(window->close());

    ASSERT_EQ(user.seen().size(), 2);
    EXPECT_EQ(user.seen()[0], "Do you want to save the run mine?");
    EXPECT_TRUE(user.seen()[1].startsWith("The file " + path + " was changed by another program"));
    EXPECT_TRUE(bytesOf(path) == theirs) << "the other program's file changed";
    EXPECT_EQ(storedName(other), "mine");
}

// Another running instance of the program is seen by its private folder: its lock held, and the
// mark of the file among its files.
TEST_F(MainWindowTest, OpeningAFileOpenInAnotherRunningInstanceSaysSoAndOpensIt)
{
    const QString path = runFile("Shared.dov");
    window->OpenRunCommand(path);
    const QDir mine(FileShared().GetTemporaryPath());
    const QStringList marks = mine.entryList({QStringLiteral("open-*")}, QDir::Files);
    ASSERT_EQ(marks.size(), 1);
    EXPECT_TRUE(prompter().prompts().empty()) << "open nowhere else";

    QTemporaryDir otherInstance(QDir(QDir::tempPath()).filePath(QStringLiteral("QEL999999-XXXXXX")));
    ASSERT_TRUE(otherInstance.isValid());
    ASSERT_TRUE(QFile::copy(mine.filePath(marks[0]), QDir(otherInstance.path()).filePath(marks[0])));
    const QString lock = QDir(otherInstance.path()).filePath(QStringLiteral("session.lock"));
    QFile(lock).open(QIODevice::WriteOnly);
    const platform::WorkFileLock running(lock);
    window->mnuFileClose_Click();
    EXPECT_TRUE(mine.entryList({QStringLiteral("open-*")}, QDir::Files).isEmpty()) << "closed here";

    prompter().answer(MsgAnswer::OK);
    window->OpenRunCommand(path);
    ASSERT_EQ(prompter().prompts().size(), 1u);
    EXPECT_EQ(
        prompter().prompts()[0].message.text,
        "The file " + path +
            " is also open in another running Solvenar 3.0.\r\n\r\nBefore a save replaces changes saved there, you are "
            "asked what to do.");
    EXPECT_EQ(prompter().prompts()[0].message.icon, shell::MsgIcon::Information);
    ASSERT_TRUE(window->currentRun());
    EXPECT_EQ(window->currentRun()->OriginalPath(), path);
}
