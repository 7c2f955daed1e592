// Edit > Change Seed through the program's own seed dialog: the new model shows the fitness the
// dialog computed in the History and the Run panel, and keeps it in the saved run.
#include "ProgramWindowFixture.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "objectmodel/Run.h"
#include "shell/core/RunSharedFunctions.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <utility>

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

    // The generation the History shows in the row.
    QString historyGeneration(int pRow)
    {
        click(nodeOf(QStringLiteral("HISTORY")));
        return shownPanel()->findChild<QTreeWidget*>("lstModels")->topLevelItem(pRow - 1)->text(1);
    }

    // The seed typed into the program's seed dialog and taken with OK.
    void changeSeed(const QString& pSeed)
    {
        prompter().onModal([=](QDialog& dialog) {
            dialog.findChild<QPlainTextEdit*>("txtModel")->setPlainText(pSeed);
            dialog.findChild<QPushButton*>("OKButton")->click();
            return dialog.result();
        });
        window->mnuChangeSeed_Click();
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
    // No evolution found the seed: it has no generation.
    EXPECT_EQ(historyGeneration(2), "--");
    EXPECT_EQ(historyGeneration(1), "0");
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
    EXPECT_EQ(historyGeneration(2), "--");
    EXPECT_EQ(window->currentRun()->RunModels()->CurrentModel()->Generations(), shell::NoGeneration);
    EXPECT_EQ(runPanelFigures(), runFigures);
    for (const shelltest::ErrorReport& report : shell.errors().reports)
        ADD_FAILURE() << report.number << " " << report.source.toStdString() << " " << report.description.toStdString();
}

// A seed of other genes stays alone in the history: the Run panel does not head it as the best of
// the last evolution, whose own figures it shows beside it with a line that says whose they are;
// the same once the run is saved and opened again.
TEST_F(ChangeSeedFiguresTest, ASeedOfOtherGenesIsNoBestOfTheLastEvolution)
{
    const QString path = dir.filePath("evolved.dov");
    testruns::createSmallRun(path, {.inexactTarget = true})->Dispose(true);
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());
    evolveCurrentRun(10);
    click(nodeOf(QStringLiteral("RUN")));
    const auto shown = [this] {
        QWidget& panel = *shownPanel();
        QStringList texts;
        for (const auto& [name, index] : {std::pair{"Label1", 1}, std::pair{"lblReportTitles", 7},
                                          std::pair{"lblReportTitles", 8}, std::pair{"lblVal", 7}})
            for (QLabel* label : panel.findChildren<QLabel*>(QLatin1String(name)))
                if (label->property("index").toInt() == index)
                    texts << label->text().trimmed();
        texts << panel.findChild<QLabel*>("lblRunNote")->text();
        return texts;
    };
    const QString average = shown()[3];
    ASSERT_EQ(shown(), (QStringList{"Best Fitness:", "Best of Run - Training", "Best of Run - Testing", average, ""}));

    prompter().answer(shell::MsgAnswer::Yes);
    changeSeed(QStringLiteral("*.d0.d1.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0\n+\n-.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0"));
    ASSERT_EQ(prompter().pendingAnswers(), 0U);
    ASSERT_EQ(window->currentRun()->RunModels()->count(), 1);
    const QStringList seedShown{"Fitness:", "Model 1 - Training", "Model 1 - Testing", average,
                                "Fitness and R-square are those of Model 1; the other figures, of the last "
                                "evolution."};
    click(nodeOf(QStringLiteral("RUN")));
    EXPECT_EQ(shown(), seedShown);
    EXPECT_EQ(historyGeneration(1), "--");

    window->mnuFileSave_Click();
    window->mnuFileClose_Click();
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());
    click(nodeOf(QStringLiteral("RUN")));
    EXPECT_EQ(shown(), seedShown);
    EXPECT_EQ(historyGeneration(1), "--");
    for (const shelltest::ErrorReport& report : shell.errors().reports)
        ADD_FAILURE() << report.number << " " << report.source.toStdString() << " " << report.description.toStdString();
}
