// Edit > Change Seed through the program's own seed dialog: the new model shows the fitness the
// dialog computed in the History and the Run panel, and keeps it in the saved run.
#include "ProgramWindowFixture.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "objectmodel/Run.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

// x * y in the first gene, x - x in the two others.
const QString kProductSeed =
    QStringLiteral("*.d0.d1.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0\n+\n-.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0\n+\n"
                   "-.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0");

class ChangeSeedFiguresTest : public ProgramWindowTest {
protected:
    // A run with a testing set and two models with figures on both sets, Model 2 current.
    QString runWithTwoModels()
    {
        const QString path = dir.filePath("seeded.dov");
        const std::shared_ptr<::Run> run = testruns::createSmallRun(path, {.testingSet = true});
        for (int id = 1; id <= 2; ++id) {
            const std::shared_ptr<Model> model = makeModel(run, std::vector<int32_t>(39, -1));
            model->SetId(id);
            model->SetTrainingFitness(700 + 100 * id);
            model->SetTrainingRSquare(0.7);
            model->SetTrainingFitnessMax(1000);
            model->SetTestingFitness(300 + 100 * id);
            model->SetTestingRSquare(0.6);
            model->SetTestingFitnessMax(500);
            run->RunModels()->Add(model);
        }
        run->RunModels()->SetModelCurrent(2);
        EXPECT_TRUE(run->Save(path, pwAll));
        run->Dispose(true);
        return path;
    }

    // The History's row of the model: training fitness, testing fitness, training R-square and
    // testing R-square.
    QStringList historyRow(int pRow)
    {
        click(nodeOf(QStringLiteral("HISTORY")));
        const QTreeWidgetItem* row = shownPanel()->findChild<QTreeWidget*>("lstModels")->topLevelItem(pRow - 1);
        return {row->text(2), row->text(3), row->text(4), row->text(5)};
    }

    // The Run panel's texts of the current model: the live fitness and R-square, and the report's
    // training and testing fitness and R-square.
    QStringList runPanelFigures()
    {
        click(nodeOf(QStringLiteral("RUN")));
        QWidget& panel = *shownPanel();
        QString live;
        for (QLabel* value : panel.findChildren<QLabel*>("lblVal"))
            if (value->property("index").toInt() == 1)
                live = value->text().trimmed();
        const auto text = [&panel](const char* pName) { return panel.findChild<QLabel*>(pName)->text().trimmed(); };
        return {live, text("lblTrainFitness"), text("lblTrainRsquare"), text("lblTestFitness"), text("lblTestRsquare")};
    }
};

}  // namespace

TEST_F(ChangeSeedFiguresTest, TheNewModelShowsTheDialogsFitnessAndNoFigureItWasNotTestedFor)
{
    const QString path = runWithTwoModels();
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());
    click(nodeOf(QStringLiteral("HISTORY")));

    QString outcome;
    prompter().onModal([&](QDialog& dialog) {
        dialog.findChild<QPlainTextEdit*>("txtModel")->setPlainText(kProductSeed);
        dialog.findChild<QPushButton*>("OKButton")->click();
        outcome = dialog.findChild<QLabel*>("lblError")->text();
        return dialog.result();
    });
    window->mnuChangeSeed_Click();
    ASSERT_TRUE(outcome.startsWith("Seed is correct. Fitness: ")) << outcome.toStdString();
    const QString fitness = outcome.mid(QStringLiteral("Seed is correct. Fitness: ").size());
    ASSERT_NE(fitness, "900");

    // The History: the seed's own training fitness, nothing it was not tested for; Model 1 as it was.
    const QStringList seedRow{fitness, "--", "--", "--"};
    EXPECT_EQ(historyRow(2), seedRow);
    EXPECT_EQ(historyRow(1), (QStringList{"800", "400", "0.7", "0.6"}));
    // The Run panel: the same, live and in its report.
    const QStringList runFigures{fitness, fitness, "--", "--", "--"};
    EXPECT_EQ(runPanelFigures(), runFigures);
    EXPECT_EQ(window->currentRun()->RunModels()->CurrentModel()->TrainingFitnessMax(), 1000);
    EXPECT_EQ(window->currentRun()->RunModels()->CurrentModel()->TestingFitnessMax(), 500);

    // Saved and opened again: the same.
    window->mnuFileSave_Click();
    EXPECT_FALSE(window->currentRun()->IsDirty());
    window->close();
    makeWindow();
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());
    EXPECT_EQ(historyRow(2), seedRow);
    EXPECT_EQ(runPanelFigures(), runFigures);
    for (const shelltest::ErrorReport& report : shell.errors().reports)
        ADD_FAILURE() << report.number << " " << report.source.toStdString() << " " << report.description.toStdString();
}
