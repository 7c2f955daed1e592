// The main window with the program's own components: an old run file converted by the converter
// library, and the new-run wizard library started and cancelled.
#include "Components.h"

#include "MainWindowFixture.h"

#include "datasets/IDataSet3.h"

#include "OldRunWriter.h"

#include <QDialog>

namespace {

// The main window made with the program's components.
class ProgramComponentsTest : public MainWindowTest {
protected:
    // The components are set before the window is made, because the window is built with them.
    void SetUp() override
    {
        components = programComponents();
        makeWindow();
    }
};

}  // namespace

TEST_F(ProgramComponentsTest, OldRunFilesOfBothVersionsAreConvertedAndOpened)
{
    // The version 1 run is kept in a variable because the expected name and row count are read
    // from it; the version 2 run is a temporary, so its values are spelled out.
    oldruns::OldRunV1 first;
    const struct {
        QString file;
        QByteArray bytes;
        QString name;
        int trainingRows;
    } cases[] = {
        {"Version2.dov", oldruns::writeVersion2(oldruns::OldRun{}), "Old run", 4},
        {"Version1.dov", oldruns::writeVersion1(first), first.name, static_cast<int>(first.training.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString old = writeFile(c.file, c.bytes);
        const QString converted = dir.filePath("Converted " + c.file);
        // The target is chosen in advance, since opening an old file asks where to put the
        // converted run.
        prompter().chooseFile(converted);
        window->OpenRunCommand(old);

        const std::shared_ptr<::Run> run = window->currentRun();
        ASSERT_TRUE(run);
        EXPECT_EQ(run->Name(), c.name);
        // The open run belongs to the converted file, not to the old one it was made from.
        EXPECT_EQ(run->OriginalPath(), converted);
        ASSERT_NE(run->GetDataSet(dsTrainingSet), nullptr);
        EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), c.trainingRows);
        EXPECT_TRUE(QFile::exists(converted));
        EXPECT_TRUE(shell.errors().reports.empty());
    }
    // Nothing is closed between the passes, so both converted runs are still open.
    EXPECT_EQ(window->openRuns().count(), 2);
}

TEST_F(ProgramComponentsTest, TheNewRunWizardCancelledMakesNothing)
{
    // This stays empty if no dialog appears, so the name check below also proves that the wizard
    // was started.
    QString shown;
    prompter().onModal([&](QDialog& dialog) {
        shown = dialog.objectName();
        return static_cast<int>(QDialog::Rejected);
    });
    window->mnuFileNew_Click();
    EXPECT_EQ(shown, "frmWizard");
    EXPECT_EQ(window->openRuns().count(), 0);
    EXPECT_TRUE(shell.errors().reports.empty());
}
