// Outputs that the user aims at the file of an open run, by its own path, through a link or at the
// run's work file: each is refused with scoring's words, the file keeps its bytes and the run stays
// open.
#include "ProgramWindowFixture.h"

#include "utilities/OutputFiles.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPushButton>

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
