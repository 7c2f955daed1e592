// The Run panel says whose figures it shows: after Change Training Data the last evolution's own
// figures were scored on the former data and give way, and the current model's figure is not
// headed the best while other models have none on the new data; in the saved run as well.
#include "ProgramWindowFixture.h"

#include "WizardFixtures.h"

#include "runcontrol/Chart.h"
#include "runcontrol/RunTexts.h"

#include "objectmodel/Run.h"
#include "shell/core/RunSharedFunctions.h"

#include <QLabel>
#include <QTest>
#include <QTreeWidget>

namespace {

class RunPanelFiguresTest : public ProgramWindowTest {
protected:
    // What the Run panel shows: the figures of the " Run " frame by index, the captions, the note
    // and the chart.
    struct RunView {
        QStringList values;    // lblVal 0 (generation), 7 (average), 1 (fitness), 6 (maximum), 4, 5
        QStringList captions;  // Label1(1), lblReportTitles(7) and (8)
        QString note;
        int chartPoints = 0;
        QString chartMaximum;
    };

    RunView runPanel()
    {
        click(nodeOf(QStringLiteral("RUN")));
        QWidget& panel = *shownPanel();
        const auto indexed = [&panel](const char* pName, int pIndex) {
            for (QLabel* label : panel.findChildren<QLabel*>(QLatin1String(pName)))
                if (label->property("index").toInt() == pIndex)
                    return label->text().trimmed();
            return QStringLiteral("no %1(%2)").arg(QLatin1String(pName)).arg(pIndex);
        };
        RunView view;
        for (const int index : {0, 7, 1, 6, 4, 5})
            view.values << indexed("lblVal", index);
        view.captions << indexed("Label1", 1) << indexed("lblReportTitles", 7) << indexed("lblReportTitles", 8);
        view.note = panel.findChild<QLabel*>(QStringLiteral("lblRunNote"))->text();
        const auto* chart = panel.findChild<runcontrol::Chart*>(QStringLiteral("rtChart"));
        view.chartPoints = chart->DrawPoints();
        view.chartMaximum = chart->LeftAxisMaxValue();
        return view;
    }

    QString resultsCaption()
    {
        click(nodeOf(QStringLiteral("RESULTS")));
        for (QLabel* label : shownPanel()->findChildren<QLabel*>(QStringLiteral("lblStatsNames")))
            if (label->property("Index").toInt() == 1)
                return label->text();
        return QStringLiteral("no lblStatsNames 1");
    }

    // The History's Refresh All, then its best model on training made current by a click on its row.
    void refreshAllAndTakeTheBest()
    {
        click(nodeOf(QStringLiteral("HISTORY")));
        QWidget& history = *shownPanel();
        for (QPushButton* button : history.findChildren<QPushButton*>(QStringLiteral("cmdResAction")))
            if (button->property("Index").toInt() == 2)
                button->click();
        QString best;
        for (QLabel* label : history.findChildren<QLabel*>(QStringLiteral("lblFitness")))
            if (label->property("Index").toInt() == 1)
                best = label->text().trimmed();
        ASSERT_TRUE(best.startsWith(u"Model ")) << best.toStdString();
        const int row = best.mid(6, best.indexOf(u':') - 6).toInt();
        auto& list = *history.findChild<QTreeWidget*>(QStringLiteral("lstModels"));
        QTreeWidgetItem* item = list.topLevelItem(row - 1);
        list.scrollToItem(item);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
        ASSERT_EQ(window->currentRun()->RunModels()->CurrentModelIndex(), row);
    }
};

}  // namespace

TEST_F(RunPanelFiguresTest, AfterChangeTrainingDataTheLastEvolutionsFiguresGiveWay)
{
    const QString path = dir.filePath(QStringLiteral("sum.dov"));
    testruns::createSmallRun(path, {.inexactTarget = true})->Dispose(true);
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());
    evolveCurrentRun(20);
    const RunView evolved = runPanel();
    ASSERT_GT(evolved.chartPoints, 0);
    ASSERT_EQ(evolved.values[3], "1000");
    ASSERT_EQ(evolved.captions, (QStringList{"Best Fitness:", "Best of Run - Training", "Best of Run - Testing"}));

    // Twelve samples laid out as the run's own (y = (x - 1) / 2) with a target near x + y: a maximum
    // of 1200.
    QByteArray rows;
    for (int x = 1; x <= 12; ++x)
        rows += QByteArray::number(x) + ' ' + QByteArray::number((x - 1) / 2.0) + ' ' +
                QByteArray::number(1.5 * x - 0.5 + 0.1 * (x % 3)) + "\r\n";
    const QString twelve = writeFile("twelve.txt", rows);
    prompter().onModal([=](QDialog& dialog) { return culdanetest::WindowView(dialog).finishOnTextFile(twelve); });
    window->mnuEditChangeData_Click(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(window->currentRun()->MaxFitness(dsTrainingSet), 1200);
    const int current = window->currentRun()->RunModels()->CurrentModelIndex();
    const QString fitness =
        shell::ValueText(runcontrol::NumberText(window->currentRun()->RunModels()->CurrentModel()->TrainingFitness()));

    const QString note =
        QStringLiteral("The data, the fitness function or a user function changed after the last evolution: its "
                       "figures and chart are not shown. Fitness and R-square are those of Model "
                       "%1 on the current data.")
            .arg(current);
    const auto expectChanged = [&](const RunView& view) {
        EXPECT_EQ(view.values, (QStringList{"--", "--", fitness, "1200", "--", "--"}));
        EXPECT_EQ(view.captions, (QStringList{"Fitness:", QStringLiteral("Model %1 - Training").arg(current),
                                              QStringLiteral("Model %1 - Testing").arg(current)}));
        EXPECT_EQ(view.note, note);
        EXPECT_EQ(view.chartPoints, 0);
        EXPECT_EQ(view.chartMaximum, "1200");
    };
    expectChanged(runPanel());
    EXPECT_EQ(resultsCaption(), "Fitness:");

    // Saved, closed and opened again: the same.
    window->mnuFileSave_Click();
    window->mnuFileClose_Click();
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());
    expectChanged(runPanel());
    EXPECT_EQ(resultsCaption(), "Fitness:");

    // Every model scored on the new data: the best of them is headed so, and the Run panel names the
    // evolution's model the best of the run; the last evolution's figures stay out.
    refreshAllAndTakeTheBest();
    EXPECT_EQ(resultsCaption(), "Best Fitness:");
    const RunView best = runPanel();
    EXPECT_EQ(best.captions, (QStringList{"Best Fitness:", "Best of Run - Training", "Best of Run - Testing"}));
    EXPECT_EQ(best.values[1], "--");
    EXPECT_EQ(best.chartPoints, 0);

    // A new evolution shows its own figures again.
    evolveOn(*shownPanel(), 5);
    const RunView again = runPanel();
    EXPECT_NE(again.values[1], "--");
    EXPECT_GT(again.chartPoints, 0);
    EXPECT_EQ(again.chartMaximum, "1200");
    EXPECT_FALSE(again.note.startsWith(u"The data, the fitness function or a user function changed"));
    for (const shelltest::ErrorReport& report : shell.errors().reports)
        ADD_FAILURE() << report.number << " " << report.source.toStdString() << " " << report.description.toStdString();
}
