// The time-series results panel on time-series runs that the real engine predicts.
#include "TimeSeriesRuns.h"

#include "results/ctlTimeSeriesRes.h"

#include "grid/FlexGridView.h"
#include "shell/core/RunSharedFunctions.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ScopedLocale.h"
#include "shelltest/ShellTestContext.h"
#include "testruns/RunFixtures.h"

#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using tsruns::SeriesOptions;
using tsruns::Shape;

namespace {

// Stands in the model's testing fitness and R-square when a tested point has no value.
constexpr double kNoSeriesValue = -11111;
const QColor kPredicted(192, 192, 255);

class TimeSeriesPanelTest : public ::testing::Test {
protected:
    // The panel is really shown at a fixed size, because tests read visibility, geometry and the
    // scroll position, which need a laid-out window.
    TimeSeriesPanelTest()
    {
        panel.resize(900, 700);
        panel.show();
    }

    template <class Control>
    Control& control(const char* pName) const
    {
        auto* found = panel.findChild<Control*>(QLatin1String(pName));
        EXPECT_NE(found, nullptr) << pName;
        return *found;
    }
    // The statistics labels share one object name and differ only in their Index property, so a
    // lookup by name alone cannot tell them apart.
    QLabel& stat(int pIndex) const
    {
        for (QLabel* label : panel.findChildren<QLabel*>(QStringLiteral("lblStats")))
            if (label->property("Index").toInt() == pIndex)
                return *label;
        ADD_FAILURE() << "no lblStats " << pIndex;
        // Static, so the returned reference stays valid after the failure is recorded.
        static QLabel none;
        return none;
    }
    FlexGridView& grid() const { return control<FlexGridView>("dgData"); }
    // Target, model output and error of a row; column 0 is left out.
    QStringList row(int pRow) const
    {
        return {grid().TextMatrix(pRow, 1), grid().TextMatrix(pRow, 2), grid().TextMatrix(pRow, 3)};
    }
    QColor colour(int pRow) const { return grid().gridModel().CellBackColor(pRow, 2); }
    void screenshot(const char* pName)
    {
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        // The chart is drawn at once, then the window takes the drawing.
        QCoreApplication::processEvents();
        control<ChartControl>("chrtChart").DrawnChart();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel.grab().save(QStringLiteral(SCREENSHOT_DIR "/") + QLatin1String(pName)));
    }

    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    // Built from the shell and the host, so it must stay declared after both: members are
    // constructed in this order and destroyed in reverse.
    ctlTimeSeriesRes panel{shell.context(), host};
    tsruns::Runs runs;
};

TEST_F(TimeSeriesPanelTest, PredictionModeShowsTheTrainingRowsThenThePredictedPoints)
{
    const std::shared_ptr<::Run> run = runs.make({});
    QSignalSpy before(&panel, &ctlTimeSeriesRes::BeforeCalculating);
    QSignalSpy finished(&panel, &ctlTimeSeriesRes::FinishedCalculating);
    std::shared_ptr<::Run> data = run;
    panel.Restore(data, QStringLiteral("0"));

    // The box's "0" becomes one point; loading marks nothing changed.
    EXPECT_EQ(control<QLineEdit>("txtPrediction").text(), "1");
    // 24 values in windows of three give 21 training rows; the header and one predicted point make
    // 23.
    EXPECT_EQ(grid().Rows(), 23);
    EXPECT_FALSE(run->IsDirty());
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(finished.count(), 1);

    control<QLineEdit>("txtPrediction").setText(QStringLiteral("3"));
    QTest::mouseClick(&control<QPushButton>("cmdPredict"), Qt::LeftButton);
    // Header, 21 training rows and 3 predictions. The check stops the test here because the rows
    // read below must exist.
    ASSERT_EQ(grid().Rows(), 25);
    EXPECT_EQ(row(1), (QStringList{"14.5", "14.5", "0"}));
    EXPECT_EQ(colour(1), QColor(255, 255, 255));
    // Row r shows series value r + 2, since the first three values only serve as inputs. Row 22 is
    // therefore value 24, or 46, the first one beyond the series; with no target to compare,
    // target and error read "--".
    for (int r = 22; r <= 24; ++r) {
        EXPECT_EQ(row(r), (QStringList{"--", QString::number(tsruns::seriesValue(r + 2)), "--"})) << r;
        EXPECT_EQ(colour(r), kPredicted) << r;
    }
    EXPECT_EQ(grid().TextMatrix(0, 3), "Relative Error");
    // Predicting on request changes the run, unlike the prediction made while loading.
    EXPECT_TRUE(run->IsDirty());
    EXPECT_EQ(panel.Predictions(), 3);
    // Relative error: the outliers show, the correlation does not.
    EXPECT_FALSE(stat(15).isHidden());
    EXPECT_TRUE(stat(22).isHidden());
    EXPECT_EQ(stat(16).text(), "0");
    // Each of the 21 training rows is matched exactly and earns the full 100.
    EXPECT_EQ(run->RunModels()->CurrentModel()->TrainingFitness(), 21 * 100);
    EXPECT_EQ(valueOf(*run, "tsp_main#tsPredictions").toInt(), 3);
    screenshot("time-series-prediction.png");
    EXPECT_TRUE(shell.errors().reports.empty());
}

// A series longer than the chart's 1,000 rows: the line over the chart names the rows it draws and
// follows the grid as it scrolls; a series of fewer rows has no such line.
TEST_F(TimeSeriesPanelTest, TheChartOfALongSeriesNamesTheRowsItShows)
{
    // The caption groups its digits by locale, so the locale is fixed before the panel writes the
    // first one.
    const ScopedLocale english(pointLocale());
    const std::shared_ptr<::Run> run = runs.make({.values = 1203});
    std::shared_ptr<::Run> data = run;
    panel.Restore(data, QStringLiteral("0"));
    ASSERT_EQ(grid().Rows(), 1202);  // 1,200 samples and the predicted point under the header
    const QLabel& caption = control<QLabel>("lblChartRows");
    EXPECT_EQ(caption.text(), "rows 1-1,000 of 1,201; scroll the grid to move them");
    EXPECT_TRUE(caption.isVisible());
    // The line stands over the chart, whole.
    const QWidget& chart = control<ChartControl>("chrtChart");
    // Both rectangles are relative to their parent widget, so the comparison holds as long as the
    // label and the chart share one.
    EXPECT_LE(caption.geometry().bottom(), chart.geometry().top());
    EXPECT_GE(caption.width(), caption.fontMetrics().horizontalAdvance(caption.text()));

    // The scroll bar counts from 0 and the rows from 1, so 150 puts row 151 on top; 1,000 rows
    // from there end at 1,150.
    grid().verticalScrollBar()->setValue(150);
    EXPECT_EQ(grid().TopRow(), 151);
    EXPECT_EQ(caption.text(), "rows 151-1,150 of 1,201; scroll the grid to move them");
    // The top row at the end of the scroll range depends on how many rows fit on screen, so just
    // the end of the caption is compared.
    grid().verticalScrollBar()->setValue(grid().verticalScrollBar()->maximum());
    EXPECT_TRUE(caption.text().endsWith("-1,201 of 1,201; scroll the grid to move them"))
        << caption.text().toStdString();
    screenshot("time-series-long.png");

    // This run has 22 rows to show, far below the cap, so the caption left by the long series must
    // be cleared and hidden.
    const std::shared_ptr<::Run> shortRun = runs.make({});
    data = shortRun;
    panel.Restore(data, QStringLiteral("0"));
    EXPECT_EQ(caption.text(), "");
    EXPECT_FALSE(caption.isVisible());
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(TimeSeriesPanelTest, TestingModeScoresTheHeldBackPointsOntoTheModel)
{
    const std::shared_ptr<::Run> run = runs.make({.heldBack = true});
    std::shared_ptr<::Run> data = run;
    panel.Restore(data, QStringLiteral("TABLE2"));

    EXPECT_FALSE(control<QPushButton>("cmdPredict").isEnabled());
    EXPECT_FALSE(control<QLineEdit>("txtPrediction").isEnabled());
    // Testing mode predicts nothing beyond the series, whatever the disabled box holds.
    EXPECT_EQ(panel.Predictions(), 0);
    auto& results = control<QComboBox>("cmbResultsToShow");
    EXPECT_EQ(results.currentIndex(), 3);
    EXPECT_EQ(results.itemText(3), "Testing");
    // 17 training rows, then the four held-back values beside their predictions.
    ASSERT_EQ(grid().Rows(), 22);
    // Rows 18 to 21 are values 20 to 23, the last four of the series. Unlike plain predictions
    // they have targets, so the error column is filled.
    for (int r = 18; r <= 21; ++r) {
        EXPECT_EQ(row(r), (QStringList{QString::number(tsruns::seriesValue(r + 2)),
                                       QString::number(tsruns::seriesValue(r + 2)), "0"}))
            << r;
        EXPECT_EQ(colour(r), kPredicted) << r;
    }
    const Model& model = *run->RunModels()->CurrentModel();
    // Four points predicted exactly, at 100 each.
    EXPECT_EQ(model.TestingFitness(), 400);
    EXPECT_EQ(model.TestingRSquare(), 1);
    EXPECT_EQ(model.TestingFitnessMax(), 400);
    EXPECT_TRUE(model.IsTested(dsTestingSet));
    EXPECT_EQ(stat(15).text(), "0");
    EXPECT_EQ(valueOf(*run, "results_status#test_MSE").toString(), stat(16).text());
    // Scoring writes to the model and the run's results but does not count as a change by the
    // user.
    EXPECT_FALSE(run->IsDirty());
    screenshot("time-series-testing.png");
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(TimeSeriesPanelTest, CalculationErrorsAreCountedShownAndGiveTheGridTheWholeHeight)
{
    // A cube of the newest value overflows at the fourth tested point.
    const std::shared_ptr<::Run> run = runs.make({.heldBack = true, .shape = Shape::Cube});
    // The count of 0 here and the maximum of 55 below are planted, so the later checks for 1 and
    // 400 prove that scoring replaced them.
    putValue(*run, "results_status", "test_CalcErrors", 0, vbLong);
    Model& model = *run->RunModels()->CurrentModel();
    model.SetTestingFitnessMax(55);
    panel.Init(run, QStringLiteral("TABLE2"));

    // The first tested row is on view, as near the top as the grid can put it.
    EXPECT_LE(grid().TopRow(), 18);
    EXPECT_FALSE(grid().CellRect(18, 1).isEmpty());
    EXPECT_EQ(stat(4).text(), "1");
    EXPECT_EQ(valueOf(*run, "results_status#test_CalcErrors").toInt(), 1);
    // A point without a value shows only its number.
    EXPECT_EQ(row(21), (QStringList{"", "", ""}));
    // One point without a value voids the fitness and the R-square of the whole set, while the
    // maximum, which depends on the number of points, is still set.
    EXPECT_EQ(model.TestingFitness(), kNoSeriesValue);
    EXPECT_EQ(model.TestingRSquare(), kNoSeriesValue);
    EXPECT_EQ(model.TestingFitnessMax(), 400);
    // The testing statistics have no value; the grid takes the height below the top strip.
    EXPECT_EQ(stat(16).text(), "--");
    EXPECT_GT(grid().height(), panel.height() * 2 / 3);
    // The chart is moved below the panel's lower edge, out of view, rather than checked for being
    // hidden.
    EXPECT_GE(control<ChartControl>("chrtChart").y(), panel.height());

    // Switching to the first item must undo what testing left behind: the error count returns to 0
    // and the grid to its first row.
    control<QComboBox>("cmbResultsToShow").setCurrentIndex(0);
    EXPECT_EQ(stat(4).text(), "0");
    EXPECT_EQ(grid().TopRow(), 1);
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(TimeSeriesPanelTest, TheStatusChoosesTheResultsShown)
{
    // The run has no held-back values, yet "TABLE2" still selects the testing item: the status
    // alone decides.
    const struct {
        const char* status;
        int item;
    } cases[] = {{"TABLE2", 3}, {"TABLE1", 0}, {"0", 0}};
    const std::shared_ptr<::Run> run = runs.make({});
    for (const auto& c : cases) {
        panel.Init(run, QString::fromLatin1(c.status));
        EXPECT_EQ(control<QComboBox>("cmbResultsToShow").currentIndex(), c.item) << c.status;
    }
    // Without a status the choice stored in the run stays.
    control<QComboBox>("cmbResultsToShow").setCurrentIndex(2);
    panel.Init(run);
    EXPECT_EQ(control<QComboBox>("cmbResultsToShow").currentIndex(), 2);
}

TEST_F(TimeSeriesPanelTest, SavesTheGridThroughThePrompterAndPassesOnTheChartsRightButton)
{
    const std::shared_ptr<::Run> run = runs.make({});
    panel.Init(run);
    const QString path = runs.dir.filePath(QStringLiteral("grid.txt"));
    // The answer is prepared before the click, because the panel asks for the file while the click
    // is handled.
    shell.prompter().chooseFile(path);
    QTest::mouseClick(&control<QPushButton>("cmdSave"), Qt::LeftButton);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read in binary mode and split at the line feed, so the carriage return of each
    // line end stays in the expected text.
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines[0], "Target\tModel\tRelative Error\r");
    EXPECT_EQ(lines[1], "14.5\t14.5\t0\r");

    // A chart view is a scroll area and receives its mouse events through its viewport, so the
    // press is sent there.
    QWidget* viewport = control<ChartControl>("chrtChart").findChild<QChartView*>()->viewport();
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, QPoint(30, 20));
    const shelltest::PanelEvent down = host.last(QStringLiteral("MouseDown"));
    EXPECT_EQ(down.button, 2);
    // The host gets the position in panel coordinates, so the expected point is mapped up from the
    // viewport.
    const QPoint at = viewport->mapTo(&panel, QPoint(30, 20));
    EXPECT_DOUBLE_EQ(down.x, at.x());
    EXPECT_DOUBLE_EQ(down.y, at.y());
    EXPECT_TRUE(shell.errors().reports.empty());
}

}  // namespace
