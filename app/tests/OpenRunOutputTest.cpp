// Outputs that the user aims at the file of an open run, by its own path, through a link or at the
// run's work file: each is refused with scoring's words, the file keeps its bytes and the run stays
// open.
#include "ProgramWindowFixture.h"

#include "platform/WorkFileLock.h"
#include "utilities/FileShared.h"
#include "utilities/OutputFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

namespace {

class OpenRunOutputTest : public ProgramWindowTest {
protected:
    // The code panel shown with the program of a language.
    QWidget& showCode()
    {
        click(nodeOf(QStringLiteral("CODE")));
        QWidget& panel = window->panelWidget(shell::PanelKind::ctlCode);
        auto* languages = panel.findChild<QComboBox*>(QStringLiteral("cmbLang"));
        languages->setCurrentIndex(languages->findText(QStringLiteral("Javascript")));
        return panel;
    }

    void saveCode(const QString& pTarget)
    {
        QWidget& panel = showCode();
        prompter().chooseFile(pTarget);
        panel.findChild<QPushButton*>(QStringLiteral("cmdSaveCode"))->click();
    }

    void printToPdf(const QString& pTarget)
    {
        showCode();
        prompter().printToPdf(pTarget, 1, QPageLayout::Portrait);
        window->mnuFilePrint_Click();
    }
};

}  // namespace

TEST_F(OpenRunOutputTest, SaveCodeAndPrintOntoAnOpenRunsFileAreRefused)
{
    openModelledRun(false);
    const std::shared_ptr<::Run> run = window->currentRun();
    ASSERT_TRUE(run);
    const QString runFile = run->OriginalPath();
    const QString link = dir.filePath(QStringLiteral("Linked.dov"));
    ASSERT_TRUE(QFile::link(runFile, link));
    // The panel's choices are in the run before any file is compared.
    showCode();

    struct Case {
        const char* name;
        bool print;
        QString target;
        QString file;
    };
    const Case cases[] = {
        {"Save Code onto the run file", false, runFile, runFile},
        {"Save Code through a link", false, link, runFile},
        {"Save Code onto the work file", false, run->Path(), run->Path()},
        {"print onto the run file", true, runFile, runFile},
        {"print through a link", true, link, runFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = bytesOf(c.file);
        ASSERT_FALSE(before.isEmpty());
        shell.errors().reports.clear();
        if (c.print)
            printToPdf(c.target);
        else
            saveCode(c.target);
        ASSERT_EQ(shell.errors().reports.size(), 1u);
        EXPECT_EQ(shell.errors().reports.front().description, OpenRunOutputRefusal);
        EXPECT_EQ(bytesOf(c.file), before);
        EXPECT_EQ(window->openRuns().count(), 1);
        EXPECT_EQ(window->currentRun(), run);
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // Another file is written as before.
    const QString other = dir.filePath(QStringLiteral("model.js"));
    shell.errors().reports.clear();
    saveCode(other);
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_TRUE(bytesOf(other).contains("function qelModel"));
}

// A run file that another running instance of the program has open, as its private folder says (the
// folder locked while that program runs, the file's mark among its files), is refused as the runs
// open here are; once that program has ended, the file is written as any other.
TEST_F(OpenRunOutputTest, SaveCodeOntoARunOpenInAnotherRunningInstanceIsRefused)
{
    // The mark is the one this program makes for the file: made here by opening it, and closed here.
    const QString shared = runFile(QStringLiteral("Shared.dov"));
    window->OpenRunCommand(shared);
    const QDir mine(FileShared().GetTemporaryPath());
    const QStringList marks = mine.entryList({QStringLiteral("open-*")}, QDir::Files);
    ASSERT_EQ(marks.size(), 1);
    QTemporaryDir otherInstance(QDir(QDir::tempPath()).filePath(QStringLiteral("QEL999999-XXXXXX")));
    ASSERT_TRUE(otherInstance.isValid());
    const QDir other(otherInstance.path());
    ASSERT_TRUE(QFile::copy(mine.filePath(marks[0]), other.filePath(marks[0])));
    const QString lock = other.filePath(QStringLiteral("session.lock"));
    ASSERT_TRUE(QFile(lock).open(QIODevice::WriteOnly));
    std::optional<platform::WorkFileLock> running(std::in_place, lock);
    ASSERT_TRUE(running->held());
    window->mnuFileClose_Click();
    ASSERT_EQ(window->openRuns().count(), 0);

    openModelledRun(false);
    const QByteArray before = bytesOf(shared);
    shell.errors().reports.clear();
    saveCode(shared);
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports.front().description, OpenRunOutputRefusal);
    EXPECT_EQ(bytesOf(shared), before);

    running.reset();
    shell.errors().reports.clear();
    saveCode(shared);
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_TRUE(bytesOf(shared).contains("function qelModel"));
}
