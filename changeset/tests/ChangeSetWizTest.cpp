// The control as the data panel uses it: Replace and Create change the run after Finish, Cancel
// and a closed window change nothing, a refused series leaves run and file as they were, and
// failures reach the host's error handler.
#include "WizardFixtures.h"

#include "ChangeSetWiz.h"
#include "frmWizard.h"

#include "shell/core/RunSharedFunctions.h"

#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "utilities/NumberedError.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using culdanetest::Files;
using culdanetest::pathParameter;
using culdanetest::WindowView;
using Kind = culdanetest::Files::Kind;

namespace {

// The run file as it is on disk.
std::shared_ptr<::Run> reopened(const QString& path)
{
    // Loading into a new Run shows what was really saved, apart from the state of the run under
    // test. A failed load is recorded but the run is still returned, so the caller's later checks
    // run too.
    auto run = std::make_shared<Run>();
    EXPECT_TRUE(run->Load(path, true));
    return run;
}

bool waitWindowOpen()
{
    // A wait window that exists but is hidden does not count as open.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "frmWaitNoStop" && widget->isVisible())
            return true;
    return false;
}

// Each test gets a fresh fixture. The order of the members matters: the wizard is built with the
// shell's prompter, so the shell must be declared before it, and members are destroyed in reverse
// order, the wizard first.
class ChangeSetWizTest : public ::testing::Test {
protected:
    void SetUp() override { wizard.SetErrObj(shell.errors()); }

    // The user picks pPath on the text-file page, reaches the check page and presses Finish.
    void chooseAndFinish(const QString& path, const std::function<void(WindowView&)>& onCheckPage = {})
    {
        // This only registers the steps; they run later, inside Replace or Create, when the dialog
        // is shown. The captures are therefore copies, since references to the path and the hook
        // could be dead by then.
        shell.prompter().onModal([=](QDialog& dialog) {
            WindowView window(dialog);
            window.toTextFilePage(path);
            window.nav(3);
            // A text in this label shows that Next reached the check page and loaded the file.
            EXPECT_EQ(window.control<QLabel>("lblOverMax")->text().isEmpty(), false);
            if (onCheckPage)
                onCheckPage(window);
            // The hook may have closed the dialog, and Finish is pressed only while it is still
            // open.
            if (dialog.isVisible())
                window.nav(4);
            return dialog.result();
        });
    }

    Files files;
    shelltest::ShellTestContext shell;
    Culdane::ChangeSetWiz wizard{shell.prompter()};
};

}  // namespace

TEST_F(ChangeSetWizTest, ReplacingTheTestingSetChangesItAloneAndSavesTheParameters)
{
    // The run starts with 10 training and 5 testing rows, and the new file has 7, so each row
    // count tells which data a set holds.
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding, true);
    // Kept from before the change, to prove that the reloaded file still names the old training
    // data.
    const QString training = pathParameter(*run, "data#train_Path");
    const QString replacement = files.write("new-testing.txt", culdanetest::numberRows(7, 3));
    chooseAndFinish(replacement);
    EXPECT_TRUE(wizard.Replace(2, dsTestingSet, run));
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 7);
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), 10);
    EXPECT_EQ(pathParameter(*run, "data#test_Path"), replacement);

    // Replace has to save the run itself, so everything is checked again on a copy read from disk.
    const std::shared_ptr<::Run> saved = reopened(run->Path());
    EXPECT_EQ(pathParameter(*saved, "data#test_Path"), replacement);
    EXPECT_EQ(pathParameter(*saved, "data#train_Path"), training);
    EXPECT_EQ(shell::GetParameter("data#test_Samples", *saved).toInt(), 7);
    EXPECT_EQ(saved->GetDataSet(dsTestingSet)->Rows(), 7);
    EXPECT_EQ(saved->GetDataSet(dsTrainingSet)->Rows(), 10);
    // Column 0 of the last of the ten training rows: equal values show that the saved training
    // data was not cut or shifted.
    EXPECT_EQ(saved->GetDataSet(dsTrainingSet)->GetItem(0, 9), run->GetDataSet(dsTrainingSet)->GetItem(0, 9));
    saved->Disconnect(0);
}

TEST_F(ChangeSetWizTest, ASeriesReplacesBothSetsAndARefusedLayoutLeavesRunAndFileAsBefore)
{
    std::shared_ptr<::Run> run = files.run("series.qel", Kind::TimeSeries);
    const QString oldPath = pathParameter(*run, "data#train_Path");
    QByteArray values;
    // Forty values, from 0 to 19.5 in steps of 0.5, in the single column a series needs.
    for (int i = 0; i < 40; ++i)
        values += QByteArray::number(i * 0.5) + "\r\n";
    const QString series = files.write("new-series.txt", values);

    chooseAndFinish(series);
    EXPECT_TRUE(wizard.Replace(0, dsTestingSet, run));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor outlives the change";
    // The run embeds with dimension 3 and delay 1, so a row holds three past values and the one
    // that follows: 40 - 3 * 1 = 37 rows of 4 columns. The training set changes although the call
    // names the testing set.
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), 37);
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Columns(), 4);
    // The testing set holds the series as read, not embedded: 40 rows of one column.
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 40);
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Columns(), 1);
    // Both sets are replaced, but only the path of the set named in the call changes.
    EXPECT_EQ(pathParameter(*run, "data#test_Path"), series);
    EXPECT_EQ(pathParameter(*run, "data#train_Path"), oldPath);

    // The file is cut short between the check page and the change.
    const QString shortened = files.write("short.txt", values);
    // The check page has accepted 40 values when the file shrinks to two, too few for a single row
    // of dimension 3. The refusal therefore comes from the change itself and not from the page.
    chooseAndFinish(shortened, [&](WindowView&) { files.write("short.txt", "1\r\n2\r\n"); });
    // Starts as true so that the check below also fails if the message never appears and the
    // callback never runs.
    bool waitCursorOverMessage = true;
    shell.prompter().answer(shell::MsgAnswer::OK,
                            [&] { waitCursorOverMessage = QApplication::overrideCursor() != nullptr; });
    // The training set is named this time, so the unchanged training path below means something.
    EXPECT_FALSE(wizard.Replace(0, dsTrainingSet, run));
    EXPECT_EQ(shell.prompter().messages().back(), "Data transformation failed.Change the Time Series settings.");
    EXPECT_FALSE(waitCursorOverMessage);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(shell.prompter().prompts().back().message.icon, shell::MsgIcon::Critical);
    // A refused layout is told to the user in a message and is not reported as an error.
    EXPECT_TRUE(shell.errors().reports.empty());
    // The counts left by the first, accepted change must still stand, here and in the reloaded
    // file.
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), 37);
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 40);
    EXPECT_EQ(pathParameter(*run, "data#train_Path"), oldPath);
    const std::shared_ptr<::Run> saved = reopened(run->Path());
    EXPECT_EQ(saved->GetDataSet(dsTrainingSet)->Rows(), 37);
    EXPECT_EQ(saved->GetDataSet(dsTestingSet)->Rows(), 40);
    EXPECT_EQ(pathParameter(*saved, "data#train_Path"), oldPath);
    saved->Disconnect(0);
}

TEST_F(ChangeSetWizTest, CreatingATestingSetLeavesTheSaveToTheHost)
{
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    const QString testing = files.write("testing-new.txt", culdanetest::numberRows(4, 3));
    // Set against the run's real kind. Rows of three numbers would be refused as a series, so the
    // accepted file shows that the flag does not decide how Create reads it.
    wizard.SetIsTimeSeries(true);
    chooseAndFinish(testing);
    EXPECT_TRUE(wizard.Create(2, dsTestingSet, run));
    // An assertion that stops the test, because the next line dereferences the set.
    ASSERT_NE(run->GetDataSet(dsTestingSet), nullptr);
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 4);
    EXPECT_EQ(pathParameter(*run, "data#test_Path"), testing);
    // Create changes only the run in memory; the file on disk must not name the new data yet.
    const std::shared_ptr<::Run> saved = reopened(run->Path());
    EXPECT_NE(pathParameter(*saved, "data#test_Path"), testing);
    saved->Disconnect(0);
}

TEST_F(ChangeSetWizTest, CancellingOrClosingChangesNothingAndShowsNoWaitWindow)
{
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding, true);
    const QString replacement = files.write("new.txt", culdanetest::numberRows(7, 3));
    // 0 presses Cancel, 1 presses Escape and 2 closes the window.
    const auto ways = {0, 1, 2};
    for (int way : ways) {
        SCOPED_TRACE(way);
        bool waitSeen = false;
        // Capturing by reference works here because Replace runs the steps within the same pass of
        // the loop, while the locals are alive.
        shell.prompter().onModal([&](QDialog& dialog) {
            WindowView window(dialog);
            window.toTextFilePage(replacement);
            window.nav(3);
            window.nav(2);  // back to the text-file page after the check page was entered
            if (way == 0)
                window.nav(1);
            else if (way == 1)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
            // Looked up right after the dialog is left, while Replace is still running; the check
            // below looks again once it has returned.
            waitSeen = waitWindowOpen();
            return dialog.result();
        });
        EXPECT_FALSE(wizard.Replace(2, dsTestingSet, run));
        EXPECT_FALSE(waitSeen);
        EXPECT_FALSE(waitWindowOpen());
        // Five rows are what the fixture gave the testing set, not the seven of the replacement.
        EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 5);
        EXPECT_NE(pathParameter(*run, "data#test_Path"), replacement);
    }
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(ChangeSetWizTest, AFailureIsReportedOnceAndRaisedAs43000UnlessHandled)
{
    // One way to fail: which method is called, whether the host's handler says it dealt with the
    // error, the source the report must name, and the run's file name.
    struct Case {
        bool create;
        bool handled;
        const char* source;
        const char* run;
    };
    const Case cases[] = {
        {false, false, "Brevant_ctLWiz_Replace", "raised.qel"},
        {false, true, "Brevant_ctLWiz_Replace", "handled.qel"},
        {true, false, "Brevant_ctLWiz_Start2", "create.qel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Replace needs a testing set to replace, while Create starts without one.
        std::shared_ptr<::Run> run = files.run(c.run, Kind::FunctionFinding, !c.create);
        // The shell is shared by all passes of the loop, so old reports must go before exactly one
        // is expected.
        shell.errors().reports.clear();
        shell.errors().handled = c.handled;
        const QString changed = files.write("changed.txt", culdanetest::numberRows(6, 3));
        // The file is good when the check page reads it and gets a word among its numbers before
        // Finish, so the failure arises during the change.
        chooseAndFinish(changed, [&](WindowView&) { files.write("changed.txt", "1 2 3\r\n4 five 6\r\n"); });
        bool result = false;
        try {
            result = c.create ? wizard.Create(2, dsTestingSet, run) : wizard.Replace(2, dsTestingSet, run);
            // Reached only when nothing was thrown, which is right only if the handler took the
            // error.
            EXPECT_TRUE(c.handled) << "no error raised";
        } catch (const NumberedError& error) {
            EXPECT_FALSE(c.handled);
            EXPECT_EQ(error.number(), 43000);
        }
        // Holds both ways: a handled failure returns false, and a raised one leaves the initial
        // value.
        EXPECT_FALSE(result);
        ASSERT_EQ(shell.errors().reports.size(), 1u);
        EXPECT_EQ(shell.errors().reports[0].source, c.source);
        EXPECT_FALSE(waitWindowOpen());
        run->Disconnect(0);
    }
}

// Values are read by position: a file whose labels name the run's variables in another order is
// refused on Next, and the run, its sets and its file stay as they were; any other labels, or none,
// are read as ever.
TEST_F(ChangeSetWizTest, LabelsThatNameTheRunsVariablesInAnotherOrderAreRefused)
{
    // %1 takes the labels as the file gives them, %2 the moves of those that stand in the wrong
    // column.
    const QString refusal =
        "The labels of the data file name the run's variables in another order: %1, where the "
        "run reads \"x\", \"y\", \"z\". Moved: %2. Values are read by position: write the columns in the "
        "run's order.";
    struct Case {
        bool create;
        DataSetEnum set;
        QByteArray labels;  // "" for a file without labels, "Use Labels" unticked
        QString message;    // "" where the file is taken
    };
    // In "y x z" the label y is in column 1 but is the run's second variable, hence "from column 2
    // to 1". Case is ignored, and one displaced name is enough: in "Y w Z" only Y has moved, as w
    // names no variable and Z is in its place. "a b c" names none of them and is taken.
    const Case cases[] = {
        {false, dsTestingSet, "y x z",
         refusal.arg("\"y\", \"x\", \"z\"", "\"y\" from column 2 to 1, \"x\" from column 1 to 2")},
        {false, dsTrainingSet, "z y x",
         refusal.arg("\"z\", \"y\", \"x\"", "\"z\" from column 3 to 1, \"x\" from column 1 to 3")},
        {true, dsTestingSet, "\"y\" \"x\" \"z\"",
         refusal.arg("\"y\", \"x\", \"z\"", "\"y\" from column 2 to 1, \"x\" from column 1 to 2")},
        {false, dsTestingSet, "Y w Z", refusal.arg("\"Y\", \"w\", \"Z\"", "\"Y\" from column 2 to 1")},
        {false, dsTestingSet, "x y z", ""},
        {false, dsTestingSet, "X Y Z", ""},
        {false, dsTrainingSet, "a b c", ""},
        {false, dsTestingSet, "", ""},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.toStdString() + (c.set == dsTrainingSet ? " training" : " testing"));
        const QString name = QStringLiteral("run%1.qel").arg(++number);
        std::shared_ptr<::Run> run = files.run(name, Kind::FunctionFinding, !c.create, "x y z");
        const QString trainingPath = pathParameter(*run, "data#train_Path");
        const QString testingPath = pathParameter(*run, "data#test_Path");
        // Seven rows differ from the run's own ten and five, so an accepted file shows in the
        // count.
        const QString path = files.write("changed.txt", (c.labels.isEmpty() ? QByteArray() : c.labels + "\r\n") +
                                                            culdanetest::numberRows(7, 3));
        shell.prompter().clearPrompts();
        shell.prompter().onModal([&](QDialog& dialog) {
            WindowView window(dialog);
            window.toTextFilePage(path);
            auto* labels = window.control<QCheckBox>("chkLabels", 1);
            labels->setChecked(!c.labels.isEmpty());
            // The answer has to be ready before Next is pressed, because the message comes up
            // during that click.
            if (!c.message.isEmpty())
                shell.prompter().answer(shell::MsgAnswer::OK);
            window.nav(3);
            if (!c.message.isEmpty()) {
                // A refusal keeps the wizard on the text-file page, and Cancel then ends it.
                EXPECT_EQ(dynamic_cast<Culdane::frmWizard&>(dialog).CurrentStep(), Culdane::StepTextFile);
                window.nav(1);
            } else {
                window.nav(4);
            }
            return dialog.result();
        });
        const bool changed = c.create ? wizard.Create(2, c.set, run) : wizard.Replace(2, c.set, run);
        EXPECT_TRUE(shell.errors().reports.empty());
        // The whole list is compared, so a second message or an unexpected one fails too.
        EXPECT_EQ(shell.prompter().messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(changed, c.message.isEmpty());
        if (changed) {
            EXPECT_EQ(pathParameter(*run, c.set == dsTrainingSet ? "data#train_Path" : "data#test_Path"), path);
            EXPECT_EQ(run->GetDataSet(c.set)->Rows(), 7);
            run->Disconnect(0);
            continue;
        }
        EXPECT_EQ(shell.prompter().prompts().back().message.icon, shell::MsgIcon::Critical);
        const std::shared_ptr<::Run> saved = reopened(run->Path());
        // The run in memory and the one read back from disk must both be as they were before the
        // wizard.
        for (::Run* held : {run.get(), saved.get()}) {
            EXPECT_EQ(pathParameter(*held, "data#train_Path"), trainingPath);
            EXPECT_EQ(pathParameter(*held, "data#test_Path"), testingPath);
            EXPECT_EQ(held->GetDataSet(dsTrainingSet)->Rows(), 10);
            EXPECT_EQ(held->GetDataSet(dsTrainingSet)->GetLabel(0), "x");
            if (c.create)
                EXPECT_EQ(held->GetDataSet(dsTestingSet), nullptr);
            else
                EXPECT_EQ(held->GetDataSet(dsTestingSet)->Rows(), 5);
        }
        saved->Disconnect(0);
        run->Disconnect(0);
    }
}
