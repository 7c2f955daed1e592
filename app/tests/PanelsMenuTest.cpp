// The Panels menu's data entries and Edit > Change Training Data bring up the real data panel on
// the set they name.
#include "ProgramWindowFixture.h"

#include "WizardFixtures.h"

#include "dataview/ctlData.h"

#include "datasets/IDataSet3.h"
#include "objectmodel/Run.h"
#include "testruns/SmallRun.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>

// Three signs must agree for each set: the panel's Status, its selected tab and the row count in
// the samples box, which tells the sets apart because they differ in size.
TEST_F(ProgramWindowTest, PanelsTrainingAndTestingDataOpenTheirSets)
{
    const QString path = dir.filePath("sets.dov");
    // The run is disposed of before the window opens the path, so what the panel shows comes from
    // the file.
    testruns::createSmallRun(path, {.testingSet = true})->Dispose(true);
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());

    const struct {
        int entry;
        const char* status;
        const char* samples;  // ten training rows, five testing rows
    } cases[] = {{3, "2", "5"}, {2, "1", "10"}, {3, "2", "5"}};
    // The testing set comes first, then the training set, then testing again, so both switches are
    // also made with the data panel already showing the other set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        QAction* action = nullptr;
        // The menu entries share one object name, so the Index property picks the one wanted.
        for (QAction* candidate : window->findChildren<QAction*>("mnuPanelsSel"))
            if (candidate->property("Index").toInt() == c.entry)
                action = candidate;
        ASSERT_NE(action, nullptr);
        // A disabled QAction ignores trigger(), so without this check the failure would only
        // surface later, at the panel.
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        QCoreApplication::processEvents();

        auto* data = dynamic_cast<ctlData*>(shownPanel());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Status(), c.status);
        // Status counts from one and the tab index from zero: status "2" goes with tab index 1.
        EXPECT_EQ(data->tabs()->currentIndex() + 1, QString(c.status).toInt());
        EXPECT_EQ(data->samplesBox()->text(), c.samples);
    }
    EXPECT_TRUE(shell.errors().reports.empty());
    // Looking at the data must not mark the run as changed.
    EXPECT_FALSE(window->currentRun()->IsDirty());
}

// Edit > Change Training Data with the run's own node selected: the data panel shows, titled after
// its node, whether the wizard is cancelled or finished with a new set.
TEST_F(ProgramWindowTest, ChangeTrainingDataTitlesTheDataPanelAfterCancelAndFinish)
{
    window->OpenRunCommand(sampleCopy(QStringLiteral("Var1_01")));
    ASSERT_TRUE(window->currentRun());
    QTreeWidgetItem* samples = nodeOf(QStringLiteral("DATA"));
    ASSERT_NE(samples, nullptr);
    QTreeWidgetItem* runNode = samples->parent();
    const QString replacement = writeFile("twelve.txt", culdanetest::numberRows(12, 2));

    // Cancel goes first, while the run still has its own training set; Finish then replaces it in
    // the same open run.
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "Finish" : "Cancel");
        // Going back to the run's node takes the data panel off the screen, so the second pass
        // cannot succeed on what the first left showing.
        click(runNode);
        ASSERT_EQ(panelTitle(), u' ' + runNode->text(0) + QStringLiteral(" - Report"));
        // The handler has to be in place before the menu command, which brings up the wizard; its
        // return value is the dialog's result.
        prompter().onModal([&](QDialog& dialog) {
            if (!finish)
                return int(QDialog::Rejected);
            return culdanetest::WindowView(dialog).finishOnTextFile(replacement);
        });
        window->mnuEditChangeData_Click(1);
        QCoreApplication::processEvents();

        EXPECT_NE(dynamic_cast<ctlData*>(shownPanel()), nullptr);
        EXPECT_EQ(window->tvTreeView().currentItem(), samples);
        EXPECT_EQ(panelTitle(), u' ' + runNode->text(0) + QStringLiteral(" - ") + samples->text(0));
        if (finish) {
            EXPECT_EQ(window->currentRun()->GetDataSet(dsTrainingSet)->Rows(), 12);
        }
    }
    // Each report is printed in full, so a failure says which error was raised and where.
    for (const shelltest::ErrorReport& report : shell.errors().reports)
        ADD_FAILURE() << report.number << " " << report.source.toStdString() << " " << report.description.toStdString();
}
