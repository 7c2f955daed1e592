// The wizard control as the host uses it: Start shows the wizard, a finished wizard leaves a run
// file that the engine can evolve, a cancelled one leaves nothing, and failures reach the host's
// error handler once and then the host as error 43000.
#include "WizardFixtures.h"

#include "startwiz/ctLWiz.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Run.h"

#include "filetest/FileSizeLimit.h"
#include "filetest/UserWithoutRoot.h"
#include "shelltest/SmallFileSystem.h"
#include "shelltest/WorkFiles.h"

#include "datasets/IDataSet3.h"
#include "platform/EngineLibrary.h"
#include "utilities/FileShared.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"
#include "utilities/SessionFolders.h"

#include "EvolveFF/EngineApi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Brevant;
using wizardtest::DataFiles;
using wizardtest::ProgramFolder;

namespace {

// Drives the whole wizard through Start and judges it by what it leaves: the run file, the
// template path and the reports to the error handler. Start runs a modal dialog, so each test
// first hands the prompter a script with onModal; the script presses the buttons while Start is
// running and returns the dialog's result. Tests of a failing Finish share finishAgainAfter, which
// breaks something for the first press and mends it before the second. Runs that were built are
// loaded again from their file and checked. The error handler and the prompter must be set before
// Start.
QVariant parameter(::Run& run, const char* key)
{
    return run.Parameters()->GetValue(QString::fromLatin1(key)).Value;
}

// The dialogs that still exist.
int openDialogs()
{
    int count = 0;
    // Hidden dialogs count too, so a wizard that was closed but never deleted is found.
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<QDialog*>(widget) != nullptr ? 1 : 0;
    return count;
}

// Evolves the run file for a few generations with the plain engine; the engine's result.
int32_t evolve(const QString& runPath, const QString& bestModels)
{
    const auto evolveMain =
        platform::engineFunction<EngineExports::Plain::EvolveMainFF>("libOstrel.so", "EvolveMainFF");
    // An engine that can't be loaded gives -1, which fails the caller's comparison with 0 instead
    // of crashing on a null call.
    if (evolveMain == nullptr)
        return -1;
    // Both byte arrays are named variables because the engine gets bare pointers into them, which
    // must stay valid during the call.
    const QByteArray run = runPath.toUtf8();
    const QByteArray best = bestModels.toUtf8();
    int32_t count = 0;
    return evolveMain(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 20, 0, 0, -1, 0, run.constData(),
                      best.constData(), nullptr, 0, &count);
}

// The run that the wizard left holds the training set of rows rows; it goes with its file.
void expectBuiltRun(const ctLWiz& wizard, int rows)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(QFileInfo(wizard.TempRunPath()).isFile());
    auto run = std::make_shared<::Run>();
    ASSERT_TRUE(run->Load(wizard.TempRunPath(), true));
    ASSERT_NE(run->GetDataSet(dsTrainingSet), nullptr);
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), rows);
    // The run is disposed of before its file is removed. Removing the file lets a caller that
    // loops start its next pass without the last run.
    run->Dispose(true);
    QFile::remove(wizard.TempRunPath());
}

// The scripted wizard: a training file, the check step, Finish between fail() and mend(), then
// Finish again. The first Finish is told with `told`, leaves no work file behind, and keeps the
// wizard open on the check step with Finish enabled.
void finishAgainAfter(shelltest::ShellTestContext& shell, const QString& training, std::function<void()> fail,
                      std::function<void()> mend, const QString& told)
{
    // The script runs later, inside Start, when this function has already returned. Its arguments
    // are therefore captured by value; only the shell is held by reference and must outlive Start.
    shell.prompter().onModal([&shell, training, fail, mend, told](QDialog& dialog) {
        const wizardtest::WizardWindowView window(dialog);
        window.toTextFileStep();
        window.setTextFile(1, training, 0, false);
        window.nav(3);
        // Listed after the check step has been reached and before the failure, so that the
        // comparison below finds only what the failed Finish left.
        const QStringList before = shelltest::workFiles();
        // The failure starts only now, so the check of the data has passed and Finish alone meets
        // it. It is mended straight after the press, before the expectations run.
        fail();
        window.nav(4);
        mend();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(window.form->CurrentStep(), StepCheckData);
        EXPECT_TRUE(window.form->FinishEnabled());
        EXPECT_EQ(shelltest::workFiles(), before);
        EXPECT_EQ(shell.errors().reports.size(), 1u);
        // EXPECT doesn't stop the script, so an empty list must not be indexed.
        if (!shell.errors().reports.empty()) {
            EXPECT_EQ(shell.errors().reports[0].description, told);
            EXPECT_EQ(shell.errors().reports[0].source, "Brevant_ctLWiz_Start");
        }
        // The same window, with nothing entered again, must now build the run and close.
        window.nav(4);
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
}

class ctLWizTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wizard.SetErrObj(&shell.errors());
        wizard.SetPrompter(&shell.prompter());
    }

    // Made and filled with templates while the fixture is constructed, before the wizard member
    // exists.
    std::unique_ptr<ProgramFolder> folder = [] {
        auto made = std::make_unique<ProgramFolder>();
        made->addStandardTemplates();
        return made;
    }();
    DataFiles files;
    shelltest::ShellTestContext shell;
    // Declared last and so destroyed first, while the error handler and prompter it was given in
    // SetUp still exist.
    ctLWiz wizard;
};

}  // namespace

TEST_F(ctLWizTest, CancellingOrClosingBuildsNothingAndReportsNothing)
{
    // Way 0 presses Cancel, 1 the Escape key and 2 closes the window. One wizard object serves all
    // three, so each Start must also work after a cancelled one.
    for (int way = 0; way < 3; ++way) {
        shell.prompter().onModal([way](QDialog& dialog) {
            const wizardtest::WizardWindowView window(dialog);
            // Moves off the first page, so that a wizard already under way is cancelled.
            window.nav(3);
            if (way == 0)
                window.nav(1);
            else if (way == 1)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
            return dialog.result();
        });
        wizard.Start();
        EXPECT_EQ(wizard.TempRunPath(), "");
        EXPECT_EQ(wizard.TemplatePath(), "");
    }
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_TRUE(openDialogs() == 0);
}

TEST_F(ctLWizTest, AFileThatNoLongerParsesAtTheBuildIsReportedOnceAndRaisedAs43000)
{
    const QString training = files.write("training.txt", wizardtest::numberRows(6, 3));
    // The handler's answer decides how Start ends: unhandled, the error is raised to the host;
    // handled, Start returns normally. The report and the missing run file are the same in both
    // cases.
    for (bool handled : {false, true}) {
        // The shell lives through both passes, so the first pass's report would spoil the count of
        // the second.
        shell.errors().reports.clear();
        shell.errors().handled = handled;
        shell.prompter().onModal([&](QDialog& dialog) {
            const wizardtest::WizardWindowView window(dialog);
            window.toTextFileStep();
            window.setTextFile(1, training, 0, false);
            window.nav(3);
            // The file changes after the check.
            files.write("training.txt", "1 2 3\r\n4 five 6\r\n");
            // Finish reads the file again and meets "five", the second value of the second row,
            // although the check step had accepted the earlier contents.
            window.nav(4);
            return dialog.result();
        });
        if (!handled) {
            // Caught by hand rather than with EXPECT_THROW, because the number and the text of the
            // error are compared as well.
            try {
                wizard.Start();
                ADD_FAILURE() << "Start did not raise";
            } catch (const NumberedError& error) {
                EXPECT_EQ(error.number(), 43000);
                EXPECT_EQ(error.description(), "Sample 2 in row 2 is invalid: five");
            }
        } else {
            wizard.Start();
        }
        ASSERT_EQ(shell.errors().reports.size(), 1u);
        EXPECT_EQ(shell.errors().reports[0].source, "Brevant_ctLWiz_Start");
        EXPECT_EQ(shell.errors().reports[0].description, "Sample 2 in row 2 is invalid: five");
        EXPECT_EQ(wizard.TempRunPath(), "");
        EXPECT_TRUE(openDialogs() == 0);
        // Puts the good file back; otherwise the next pass would be stopped at the check step and
        // never reach Finish.
        files.write("training.txt", wizardtest::numberRows(6, 3));
    }
}

TEST_F(ctLWizTest, NoTemplateForTheNumberOfVariablesIsReported)
{
    const QString training = files.write("training.txt", wizardtest::numberRows(6, 3));
    // The data has three columns, so two independent variables. With this template gone, the check
    // step still passes and only Finish finds that none fits.
    QFile::remove(folder->templatesFolder() + "/FF_1_1000.tpl");
    shell.errors().handled = false;
    shell.prompter().onModal([&](QDialog& dialog) {
        const wizardtest::WizardWindowView window(dialog);
        window.toTextFileStep();
        window.setTextFile(1, training, 0, false);
        window.nav(3);
        window.nav(4);
        return dialog.result();
    });
    EXPECT_THROW(wizard.Start(), NumberedError);
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    // The report carries the failure's own number, 53, not the 43000 that the test above finds on
    // the error raised to the host.
    EXPECT_EQ(shell.errors().reports[0].number, 53);
    EXPECT_EQ(shell.errors().reports[0].description,
              "No run template fits a Function Finding run with 2 independent variables.");
}

// On the program folder's own run templates.
TEST(ctLWizNewRunTest, ANewUserMakesARunFromTwoTextFiles)
{
    DataFiles files;
    shelltest::ShellTestContext shell;
    ctLWiz wizard;
    wizard.SetErrObj(&shell.errors());
    wizard.SetPrompter(&shell.prompter());

    // The target is the sum of the two inputs, as in 2 + 0.5 = 2.5. The blanks around the label y
    // are there to be trimmed, while the one inside "x value" must stay.
    const QString training =
        files.write("training.csv", "x value, y ,target\r\n1,0,1\r\n2,0.5,2.5\r\n3,1,4\r\n4,1.5,5.5\r\n"
                                    "5,2,7\r\n6,2.5,8.5\r\n7,3,10\r\n8,3.5,11.5\r\n9,4,13\r\n10,4.5,14.5\r\n");
    const QString testing = files.write("testing.csv", "x value,y,target\r\n11,5,16\r\n12,5.5,17.5\r\n13,6,19\r\n");
    // The answers are queued in the order the path buttons are clicked below: training first, then
    // testing.
    shell.prompter().chooseFile(training).chooseFile(testing);
    shell.prompter().onModal([&](QDialog& dialog) {
        const wizardtest::WizardWindowView window(dialog);
        window.nav(3);
        window.type("txtRunName", "Sum of two");
        window.control<QComboBox>("cmbCategoria")->setCurrentIndex(0);
        EXPECT_EQ(window.control<QLabel>("lblTemplateDescription")->text(),
                  "Complexity 1: head size 5, 1 genes, 30 chromosomes.");
        EXPECT_EQ(window.control<QSlider>("slrTemplates")->maximum(), 9);
        window.screenshot("wizard-run-name.png");
        window.nav(3);
        EXPECT_TRUE(window.control<QRadioButton>("optDataSource", 0)->isChecked());
        window.nav(3);
        window.click(window.control<QPushButton>("cmdGetPath", 1));
        // Entry 2 is the comma; the same number is later read back from the run as
        // data#train_Separator.
        window.control<QComboBox>("cmbSeparator", 1)->setCurrentIndex(2);
        window.click(window.control<QCheckBox>("chkLabels", 1));
        window.useTestingSet();
        window.click(window.control<QPushButton>("cmdGetPath", 2));
        window.control<QComboBox>("cmbSeparator", 2)->setCurrentIndex(2);
        window.click(window.control<QCheckBox>("chkLabels", 2));
        window.nav(3);
        // The file has eleven lines; the labels row is not a sample.
        EXPECT_EQ(window.control<QLabel>("lblOverMax")->text(), "Loaded 10 samples; showing 10 samples.");
        window.screenshot("wizard-check.png");
        window.nav(4);
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    wizard.Start();

    EXPECT_TRUE(shell.errors().reports.empty());
    // The first digit is the index of the chosen category and the last the complexity, here 1
    // because the slider was not moved.
    EXPECT_TRUE(wizard.TemplatePath().endsWith("0RunTemplate1.tpl"));
    ASSERT_TRUE(QFileInfo(wizard.TempRunPath()).isFile());

    auto run = std::make_shared<::Run>();
    // Read back from disk by a new object, so everything below was really saved in the file.
    ASSERT_TRUE(run->Load(wizard.TempRunPath(), true));
    EXPECT_EQ(parameter(*run, "run_gen#RunName").toString(), "Sum of two");
    EXPECT_EQ(run->ProblemCategory(), FunctionFinding);
    EXPECT_EQ(parameter(*run, "data#train_Path").toString(), training);
    EXPECT_EQ(parameter(*run, "data#test_Path").toString(), testing);
    EXPECT_EQ(parameter(*run, "data#train_Name").toString(), "training.csv");
    EXPECT_EQ(parameter(*run, "data#train_Separator").toInt(), 2);
    EXPECT_EQ(parameter(*run, "data#train_Labels").toInt(), 1);
    EXPECT_EQ(parameter(*run, "data#train_Samples").toInt(), 10);
    ASSERT_NE(run->GetDataSet(dsTrainingSet), nullptr);
    ASSERT_NE(run->GetDataSet(dsTestingSet), nullptr);
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), 10);
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 3);
    // The labels row is cut by the separator: a label keeps its inner blank.
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->GetLabel(0), "x value");
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->GetLabel(1), "y");
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->GetLabel(0), "x value");
    EXPECT_EQ(run->FunctionSet()->FunctionsCount(), 9);
    EXPECT_EQ(run->FunctionSet()->GetItemFromSymbol("Sqrt").Weight, 1);
    EXPECT_EQ(parameter(*run, "set_gen#Head").toInt(), 7);
    QString notReady;
    EXPECT_TRUE(run->IsReadyToRun(notReady)) << notReady.toStdString();
    // The run is disconnected before evolve passes the same path to the engine.
    run->Disconnect(0);

    // The final proof that the file is usable: the engine's result must be 0.
    EXPECT_EQ(evolve(wizard.TempRunPath(), files.path("best.bin")), 0);
}

TEST(ctLWizNewRunTest, ANewUserMakesARunFromATimeSeries)
{
    DataFiles files;
    shelltest::ShellTestContext shell;
    ctLWiz wizard;
    wizard.SetErrObj(&shell.errors());
    wizard.SetPrompter(&shell.prompter());

    QByteArray values;
    // A rise of 0.02 a step with a pattern that repeats every 12 values: the first is 10, and the
    // one at index 13 is 10 + 0.5 + 0.26 = 10.76.
    for (int i = 0; i < 200; ++i)
        values += QByteArray::number(10 + (i % 12) * 0.5 + i / 50.0) + "\r\n";
    const QString path = files.write("series.txt", values);
    shell.prompter().chooseFile(path);
    shell.prompter().onModal([&](QDialog& dialog) {
        const wizardtest::WizardWindowView window(dialog);
        window.nav(3);
        window.type("txtRunName", "Sales");
        // The third category makes the route a time series, so Next after the text file leads to
        // the series page instead of the check step: 0, 1, 2, 3, 7, 8.
        window.control<QComboBox>("cmbCategoria")->setCurrentIndex(2);
        window.nav(3);
        window.nav(3);
        window.click(window.control<QPushButton>("cmdGetPath", 1));
        window.nav(3);
        window.type("txtEmbeddDim", "5");
        window.nav(3);
        EXPECT_EQ(window.form->CurrentStep(), StepCheckData);
        window.nav(4);
        return dialog.result();
    });
    wizard.Start();

    EXPECT_TRUE(shell.errors().reports.empty());
    // The complexity proposed for a series is left open; only the category digit 2 is fixed.
    EXPECT_TRUE(wizard.TemplatePath().contains(QRegularExpression("/2RunTemplate[1-9]\\.tpl$")))
        << wizard.TemplatePath().toStdString();
    auto run = std::make_shared<::Run>();
    ASSERT_TRUE(run->Load(wizard.TempRunPath(), true));
    EXPECT_EQ(run->ProblemCategory(), TimeSeries);
    EXPECT_EQ(parameter(*run, "set_gen#tsEmbeddDim").toInt(), 5);
    EXPECT_EQ(parameter(*run, "set_gen#tsDelayTime").toInt(), 1);
    EXPECT_EQ(parameter(*run, "set_gen#tsTestSamples").toInt(), 0);
    EXPECT_EQ(parameter(*run, "set_gen#tsIsTesting").toInt(), 0);
    EXPECT_EQ(parameter(*run, "data#train_Path").toString(), path);
    const std::shared_ptr<IDataSet3> training = run->GetDataSet(dsTrainingSet);
    const std::shared_ptr<IDataSet3> testing = run->GetDataSet(dsTestingSet);
    ASSERT_NE(training, nullptr);
    ASSERT_NE(testing, nullptr);
    // Each row holds 5 past values and the one to predict, so there are 6 columns. With a delay of
    // 1 the first 5 values have no full past, which leaves 200 - 5 = 195 rows.
    EXPECT_EQ(training->Rows(), 195);
    EXPECT_EQ(training->Columns(), 6);
    // The testing set holds the series itself, all 200 values in one column, not cut into rows of
    // inputs.
    EXPECT_EQ(testing->Rows(), 200);
    EXPECT_EQ(testing->Columns(), 1);
    QString notReady;
    EXPECT_TRUE(run->IsReadyToRun(notReady)) << notReady.toStdString();
    run->Disconnect(0);
}

// Finish under a file size limit (ulimit -f) that the run's work file cannot pass, at the copy of
// the template or later at the data: told with the temporary folder and the cause, and the wizard
// stays on its last page, so that Finish makes the run once the limit is gone.
TEST_F(ctLWizTest, FinishPastTheFileSizeLimitIsToldAndMayBePressedAgain)
{
    const QString training = files.write("training.txt", wizardtest::numberRows(2000, 3));
    const auto templateSize = static_cast<rlim_t>(QFileInfo(folder->templatesFolder() + "/FF_1_1000.tpl").size());
    const QString temporary = QDir::cleanPath(FileShared().GetTemporaryPath());
    // At 1024 bytes the copy of the template is cut short. At exactly the template's size the copy
    // just fits, and the first byte added to it fails.
    for (const rlim_t limit : {rlim_t{1024}, templateSize}) {
        SCOPED_TRACE(limit);
        shell.errors().reports.clear();
        // Empty until the script sets the limit. It is declared here because two lambdas share it
        // and it must live until Start has returned.
        std::optional<filetest::FileSizeLimit> limited;
        finishAgainAfter(
            shell, training, [&limited, limit] { limited.emplace(limit); }, [&limited] { limited.reset(); },
            "File too large: the temporary folder " + temporary);
        wizard.Start();
        // Still one: the second Finish succeeded and reported nothing.
        EXPECT_EQ(shell.errors().reports.size(), 1u);
        expectBuiltRun(wizard, 2000);
    }
}

// Finish with the temporary folder on a full disk, or on one with room for the template alone: told
// with that folder, not the template's, and the wizard stays on its last page, so that Finish makes
// the run once there is room. The test runs alone in a process of its own, whose private folder is
// made on that disk; mounting it needs root.
TEST(ctLWizFullDiskTest, FinishOnAFullDiskIsToldAndMayBePressedAgain)
{
    // True in the process that started the separate one; the test has already run there, so
    // nothing is left to do here.
    if (filetest::ranInProcessOfItsOwn())
        return;
    // Templates and training file are made before the small disk exists, so filling it can't harm
    // them and only the work file runs out of room.
    ProgramFolder folder;
    folder.addStandardTemplates();
    DataFiles files;
    const QString training = files.write("training.txt", wizardtest::numberRows(2000, 3));
    shelltest::SmallFileSystem disk(4 << 20);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QByteArray kept = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(disk.path()));
    const QString temporary = QDir::cleanPath(FileShared().GetTemporaryPath());
    // If the temporary folder were elsewhere, a full disk would not touch Finish and the test
    // would prove nothing.
    ASSERT_TRUE(temporary.startsWith(disk.path() + '/')) << temporary.toStdString();
    shelltest::ShellTestContext shell;
    ctLWiz wizard;
    wizard.SetErrObj(&shell.errors());
    wizard.SetPrompter(&shell.prompter());
    const qint64 templateSize = QFileInfo(folder.templatesFolder() + "/FF_1_1000.tpl").size();
    // With no room the copy of the template fails. With 8192 bytes beyond the template the copy
    // succeeds, and the 2000 rows of data then run out of space.
    for (const qint64 room : {qint64{0}, templateSize + 8192}) {
        SCOPED_TRACE(room);
        shell.errors().reports.clear();
        // Room for a file of that size is left when the disk is filled.
        const QString spare = disk.filePath("spare");
        QFile spareFile(spare);
        ASSERT_TRUE(spareFile.open(QIODevice::WriteOnly));
        ASSERT_EQ(spareFile.write(QByteArray(room, 's')), room);
        // Closing flushes the bytes, so the room is really taken before the disk is filled.
        spareFile.close();
        // The order in the first lambda matters: the disk is filled while the spare file holds its
        // place, and deleting that file then frees just its size. Deleted first, its room would be
        // filled as well.
        finishAgainAfter(
            shell, training,
            [&disk, spare] {
                disk.fill();
                QFile::remove(spare);
            },
            [&disk] { disk.giveRoomBack(); }, "Disk full: the temporary folder " + temporary);
        wizard.Start();
        EXPECT_EQ(shell.errors().reports.size(), 1u);
        expectBuiltRun(wizard, 2000);
    }
    // The private folder goes before its disk.
    sessionfolders::RemoveOwnSessionFolder();
    // Restored only once the private folder is gone, so nothing later in this process looks for
    // temporary files on the small disk.
    qputenv("TMPDIR", kept);
}
