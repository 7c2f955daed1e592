// The time-series results panel's calculation and chart: the prediction (or testing) of the
// current model, the grid's set-up, the choice of what is shown and the chart's filling.
#include "results/ctlTimeSeriesRes.h"

#include "ResultsPanelSupport.h"
#include "TimeSeriesPanelSupport.h"

#include "results/ChartGridAdapter.h"
#include "results/EvolveFFTSeries.h"
#include "results/SharedRunStats.h"

#include "grid/FlexGridView.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"

#include "datasets/IDataSet3.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"
#include "utilities/PassOver.h"
#include "utilities/Twips.h"

#include <QComboBox>
#include <QLabel>

#include <cmath>

using results::timeseries::seriesSource;

namespace {

constexpr int kCalcRowNumberWidth = 550;  // twips
constexpr int kCalcCentred = 4;
constexpr int kShowPredicted = 3;  // the results item "Prediction" or "Testing"

struct ChartColumnStyle {
    int column;
    const char* label;
    QColor color;
    int order;
};

std::int32_t wholeParameter(const char* pKey, Run& pRun)
{
    return shell::toLong(shell::GetParameter(QLatin1String(pKey), pRun));
}

}  // namespace

// Runs one full pass: settings, an emptied grid, the model's values, the grid's rows, then the
// view with its chart. BoundRun must be set. ReadRunValues and ResetSamplePoints come before
// DrawDataGrid, which uses TrainingSet and fills nothing while SamplePointsReady is false. With no
// training samples the pass ends before either signal is emitted.
void ctlTimeSeriesRes::Calculate()
{
    Run& run = *BoundRun;
    const std::int32_t samples = wholeParameter("data#train_Samples", run);
    TrainingSamples = samples;
    SampleCount = 0;
    HasCalculationErrors = false;
    if (samples <= 0)
        return;
    ReadRunValues();
    ResetSamplePoints();
    InitGrid();
    emit BeforeCalculating();

    std::int32_t points = 0;
    if (IsPredicting()) {
        points = Predictions();
    } else {
        points = TestSamples();
        passOver("keeping the testing figures on the model: the model keeps its figures", [&] {
            // A testing that gives no figures leaves the model without a testing fitness and
            // R-square; its maximum stays.
            const std::shared_ptr<Model> model = run.RunModels()->CurrentModel();
            double fitness = shell::NoValue;
            double rSquare = shell::NoValue;
            double maxFitness = model->TestingFitnessMax();
            SharedRunStats::CalculateTimeSeriesTesting(run, fitness, rSquare, maxFitness);
            model->SetTestingFitness(fitness);
            model->SetTestingRSquare(rSquare);
            model->SetTestingFitnessMax(maxFitness);
        });
    }

    // Parallel arrays with one entry per grid row, the training rows first. With 100 training
    // samples and 5 points, entry 100 is the first row after the training. DrawDataGrid takes a
    // defined entry of 1 as a usable value.
    std::vector<double> values;
    std::vector<std::int32_t> defined;
    if (EvolveFFTSeries::PredictTimeSeries(run, points, values, defined)) {
        DrawDataGrid(values, defined);
        // Called directly to apply the chosen view to the new rows. It leads to the chart and the
        // statistics, which read the values and row states DrawDataGrid has just kept, so it
        // cannot come earlier.
        cmbResultsToShow_Click();
        PersistSettings();
    }
    // The grid's share of the height follows the calculation errors at once.
    layOut();
    emit FinishedCalculating();
}

void ctlTimeSeriesRes::ReadRunValues()
{
    Run& run = *BoundRun;
    TrainingSamples = shell::toLong(run.Parameters()->GetValue(QStringLiteral("data#train_Samples")).Value);
    ErrorTypeSetting = wholeParameter("set_ff#ErrorType", run);
    TerminalCount = wholeParameter("data#train_TerminalCount", run);
    TrainingSet = run.GetDataSet(dsTrainingSet);
    const QVariant testSamples = shell::GetParameter(QStringLiteral("set_gen#tsTestSamples"), run);
    // A parameter without text counts as no testing rows.
    TestSamplesSetting = testSamples.toString().isEmpty() ? 0 : shell::toLong(testSamples);
}

void ctlTimeSeriesRes::ResetSamplePoints()
{
    // This flag lets DrawDataGrid fill rows. A count of zero or less gives an empty vector and a
    // fill that does nothing.
    SamplePointsReady = TrainingSamples >= 1;
    SamplePoints.assign(SamplePointsReady ? static_cast<std::size_t>(TrainingSamples) : 0, SamplePoint{});
}

void ctlTimeSeriesRes::InitGrid()
{
    const std::int32_t samples =
        shell::toLong(BoundRun->Parameters()->GetValue(QStringLiteral("data#train_Samples")).Value);
    FlexGridModel& grid = dgData->gridModel();
    grid.SetColWidth(0, kCalcRowNumberWidth);
    grid.Clear();
    grid.SetCols(4);
    // Through one row, so that no row keeps the colour of an earlier fill.
    grid.SetRows(1);
    grid.SetRows(samples + 1);
    // The number column's width is taken off each third: a grid 9000 twips wide gives 9000 / 3 -
    // 550 = 2450 per column. At 1650 twips or less nothing positive is left, and the columns are
    // not resized.
    const int column = static_cast<int>(std::lround(twips::fromPixels(dgData->width()) / 3.0 - grid.ColWidth(0)));
    for (int col = 1; col <= 3; ++col) {
        if (column > 0)
            grid.SetColWidth(col, column);
        grid.SetColAlignment(col, kCalcCentred);
    }
    const std::int32_t errorType = wholeParameter("set_ff#ErrorType", *BoundRun);
    results::panel::WriteResultsGridHeader(grid, errorType);
    if (samples >= 1) {
        dgData->SetRow(1);
        dgData->SetCol(1);
    }
    // Dropped together with the rows they describe. If no prediction follows, the statistics find
    // no rows instead of counting the values of the previous pass.
    predicted_.clear();
    predictedValid_.clear();
    rowStates_.clear();
}

// Scrolls the grid to suit the chosen view, redraws the chart and shows the count of calculation
// errors. LastResultsIndex holds the view before this one, so the grid returns to row 1 only on
// leaving the prediction view; a change between other views keeps the scroll position.
void ctlTimeSeriesRes::cmbResultsToShow_Click()
{
    if (Initializing || !BoundRun)
        return;
    const int index = cmbResultsToShow->currentIndex();
    if (index == kShowPredicted) {
        passOver("putting the predictions at the grid's top: the grid stays where it is", [&] {
            try {
                // The first row after the training rows: with the header at row 0, 100 training
                // rows end at row 100 and this is 101. If the grid answers with an exception, the
                // last row is tried instead.
                dgData->SetTopRow(TrainingSet->Rows() + 1);
            } catch (...) {
                dgData->SetTopRow(dgData->Rows() - 1);
            }
        });
    } else if (LastResultsIndex == kShowPredicted && dgData->Rows() > 1) {
        dgData->SetTopRow(1);
    }
    LastResultsIndex = index;
    DrawChart();
    if (index == kShowPredicted) {
        passOver("showing the calculation errors: the label shows what it can", [&] {
            lblStats[4]->setText(QString::number(CalculationErrors));
            shell::SetParameter(QStringLiteral("results_status#test_CalcErrors"), CalculationErrors, *BoundRun);
        });
    } else {
        lblStats[4]->setText(QStringLiteral("0"));
    }
}

void ctlTimeSeriesRes::DrawChart()
{
    shell::runReported(context_.errObj(), seriesSource("DrawChart"), shell::OnFailure::Clear, [&] {
        if (Initializing || !BoundRun || cmbResultsToShow->currentIndex() < 0)
            return;
        // SetupChart unhides all three series, so it has to run before FillChart, which hides
        // those the view leaves out.
        SetupChart();
        FillChart();
        PersistSettings();
    });
}

void ctlTimeSeriesRes::SetupChart()
{
    ChartData& chart = chrtChart->Data();
    chart.SetLegendFontName(font().family());
    chart.SetChartType(cmbChartType->currentIndex() < 0 ? int{ctLine2d} : cmbChartType->currentData().toInt());
    chart.SetLegendLocation(llBottom);
    chart.SetColumnCount(3);
    if (chart.RowCount() < 1)
        chart.SetRowCount(1);
    const ChartColumnStyle columns[] = {
        {2, "Model", QColor(0, 128, 0), 1},
        {1, "Target", QColor(255, 0, 0), 2},
        {3, "", QColor(255, 0, 255), 0},
    };
    chart.SetRowLabelCount(0);
    for (const ChartColumnStyle& c : columns) {
        chart.SetColumnLabel(c.column, QLatin1String(c.label));
        // This is a copy: the changes take effect through SetSeries below, and style fields not
        // named here, such as the line and marker switches, keep their values.
        SeriesStyle style = chart.Series(c.column);
        style.secondaryAxis = false;
        style.hidden = false;
        style.penWidthTwips = 20;
        style.penColor = c.color;
        style.markerFill = c.color;
        style.markerEdge = c.color;
        style.order = c.order;
        chart.SetSeries(c.column, style);
    }
    // The name of column 3 depends on the mode, so it replaces the empty label given in the loop.
    chart.SetColumnLabel(3, IsPredicting() ? QStringLiteral("Prediction") : QStringLiteral("Testing"));
}

void ctlTimeSeriesRes::FillChart()
{
    const std::int32_t n = wholeParameter("data#train_Samples", *BoundRun);
    const bool predicting = IsPredicting();
    const std::int32_t points = predicting ? Predictions() : TestSamples();
    // The target series stops at n when predicting, since predicted rows hold "--" for a target.
    // Column 3 takes the model values of grid column 2 from n, the last training row: with n = 100
    // and 5 points it runs from 100 to 105.
    std::vector<ChartSeriesSpec> specs = {
        {1, 1, 1, predicting ? n : n + points, false},
        {2, 2, 1, n, false},
        {3, 2, n, n + points, false},
    };
    RowWindow window;
    const int index = cmbResultsToShow->currentIndex();
    // Chart columns count from 1 and the specs from 0, so the specs must stay in chart-column
    // order.
    const auto show = [&specs](std::initializer_list<int> columns) {
        for (const int column : columns)
            specs[static_cast<std::size_t>(column - 1)].Visible = true;
    };
    switch (index) {
    case 0:
        show({1, 2, 3});
        break;
    case 1:
        show({1});
        if (predicting)
            window = {1, n + 1};
        break;
    case 2:
        show({2, 3});
        break;
    // A testing has held-back targets to set beside the model's values, so the Target series shows
    // too; a prediction has none.
    default:
        if (predicting) {
            show({3});
        } else {
            show({1, 3});
        }
        window = {n + 1, n + points + 1};
        break;
    }
    // Testing statistics need known targets, so the last view of a predicting run shows the
    // training ones, as the other views do.
    if (index == kShowPredicted && !predicting)
        CalcTestingStats();
    else
        CalcTrainingStats();

    ChartData& chart = chrtChart->Data();
    for (const ChartSeriesSpec& spec : specs)
        chart.SetSeriesHidden(spec.ChartColumn, !spec.Visible);
    const ChartRows shown = fillers_.FillTimeSeriesChart(ChartGridAdapter<FlexGridView>(*dgData), chart, specs, window);
    SharedChartFunctions::SetValueAxisScale(chart);
    const QString caption = ChartRowsCaption(shown);
    if (caption != lblChartRows->text()) {
        lblChartRows->setText(caption);
        layOut();
    }
}

// Copies the cells of one grid column into one chart column, with the grid's row number as the
// chart's. A pStartAt of 101 and pRows of 5 cover rows 101 to 105. A cell of "--" becomes a point
// without a value. The chart is hidden while its points change.
void ctlTimeSeriesRes::AddToChart(std::int32_t pRows, std::int32_t pChartColumn, std::int32_t pDataGridColumn,
                                  std::int32_t pStartAt)
{
    try {
        HideChart();
        ChartData& chart = chrtChart->Data();
        for (std::int32_t row = pStartAt; row < pStartAt + pRows; ++row) {
            const QString text = dgData->TextMatrix(row, pDataGridColumn);
            chart.SetPoint(row, pChartColumn, text == QStringLiteral("--") ? std::nullopt : shell::numberOf(text));
        }
        chart.SetSeriesHidden(pChartColumn, false);
        SharedChartFunctions::SetValueAxisScale(chart);
    } catch (...) {
        auto [error, handled] = shell::reportCurrentError(context_.errObj(), seriesSource("AddToChart"));
        // Set before ShowChart, which then leaves the chart type box disabled. Showing the chart
        // comes before the rethrow, so a failure here does not leave it hidden.
        HasCalculationErrors = true;
        ShowChart();
        if (!handled)
            throw error;
        return;
    }
    ShowChart();
}

void ctlTimeSeriesRes::HideChart()
{
    chrtChart->setVisible(false);
    cmbChartType->setEnabled(false);
}

void ctlTimeSeriesRes::ShowChart()
{
    chrtChart->setVisible(true);
    cmbChartType->setEnabled(!HasCalculationErrors);
    layOut();
}
