// The results panel's grid and chart: filling them from an evaluation, paging the chart, saving
// the grid, and the run values and control states they need.
#include "results/ctlResults.h"

#include "ResultsPanelSupport.h"

#include "results/IChartGrid.h"
#include "results/ResultRows.h"

#include "grid/FlexGridView.h"
#include "runcontrol/EngineBinding.h"
#include "shell/GridFunctions.h"
#include "shell/Hourglass.h"
#include "shell/IPanelHost.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/PathFunctions.h"
#include "shell/core/Prompter.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"

#include "datasets/IDataSet3.h"
#include "datasets/LocaleNumber.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"
#include "utilities/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using results::panel::FlagScope;
using results::panel::source;

namespace {

constexpr int kRowNumberWidth = 550;  // twips
constexpr int kCentred = 4;           // the grid's centre-centre alignment
const QColor kModelColor(0, 128, 0);
const QColor kTargetColor(255, 0, 0);

// The grid as the chart reads it, its page starting at the row the page scroll bar names (the
// grid cannot put its last rows at its top, and it is hidden while the chart shows).
class PagedGrid final : public IChartGrid {
public:
    // Holds the grid by reference, so the view must not outlive it; DrawChart makes one for the
    // length of a single call.
    PagedGrid(const FlexGridView& grid, int topRow) : grid_(grid), topRow_(topRow) {}

    int Rows() const override { return grid_.Rows(); }
    int Cols() const override { return grid_.Cols(); }
    int FixedRows() const override { return grid_.FixedRows(); }
    int TopRow() const override
    {
        // Keeps the top row on a data row: with 1 fixed row and 11 rows, 50 becomes 10 and 0
        // becomes 1. The inner max matters for a grid with just its header, where Rows() - 1 is 0
        // and std::clamp would otherwise get an upper bound below the lower one.
        return std::clamp(topRow_, grid_.FixedRows(), std::max(grid_.FixedRows(), Rows() - 1));
    }
    QString TextMatrix(int row, int col) const override { return grid_.TextMatrix(row, col); }

private:
    const FlexGridView& grid_;
    int topRow_;
};

double doubleParameter(const QString& key, Run& run)
{
    // A parameter that does not read as a number counts as 0.
    return shell::numberOf(shell::GetParameter(key, run)).value_or(0.0);
}

QString samplesKey(DataSetEnum set)
{
    return set == dsTrainingSet ? QStringLiteral("data#train_Samples") : QStringLiteral("data#test_Samples");
}

}  // namespace

// Fills one grid row per sample with number, target, model value and error, and colours it by its
// status. pCollected says how many samples the engine delivered; rows after that are marked as not
// evaluated. pHasErrors is raised when a row has no model value.
void ctlResults::DrawDataGrid(bool pReset, std::int32_t pSamples, const std::vector<SamplePoint>& pModelValues,
                              IDataSet3* pDataset, bool& pHasErrors, std::int32_t pCollected)
{
    shell::runReported(context_.errObj(), source("DrawDataGrid"), shell::OnFailure::Raise, [&] {
        // Before ResetSamplePoints has run there is nothing to draw, and both the grid and
        // pHasErrors stay as they were.
        if (!SamplePointsReady)
            return;
        Run& run = *BoundRun;
        const ProblemCategoryEnum category = run.ProblemCategory();
        pHasErrors = false;
        ErrorType = run.ErrorType();
        const ResultRowSettings settings{ErrorType, doubleParameter(QStringLiteral("set_ff#SelectionRange"), run),
                                         doubleParameter(QStringLiteral("set_ff#Precision"), run),
                                         category == Classification};
        TerminalCount = shell::toLong(shell::GetParameter(QStringLiteral("data#train_TerminalCount"), run));

        {
            // filling_ is held for the row count and scroll changes of this block and is let go
            // before the rows are filled.
            const FlagScope filling(filling_);
            // One row more than there are samples, for the header.
            dgData->SetRows(pSamples + 1);
            if (pSamples >= 1)
                dgData->SetTopRow(1);
            if (pReset)
                InitGrid();
            // The scroll bar and chartTopRow_ name the same page and are set together; DrawChart
            // reads chartTopRow_, not the bar.
            hScroll->setValue(1);
            chartTopRow_ = 1;
        }
        // Checked after the grid was reset, so a missing data set leaves an empty grid rather than
        // the rows of an earlier evaluation.
        if (pDataset == nullptr)
            throw NumberedError(91, source("DrawDataGrid"),
                                QStringLiteral("Object variable or With block variable not set"));

        const ResultRowRule rule(runcontrol::PlainCalculateError(), settings);
        const LocaleNumber number;
        FlexGridModel& grid = dgData->gridModel();
        // InitGrid sizes the grid from the run's parameter, which may differ from pSamples. With
        // 100 samples passed but 80 in the parameter the grid has 81 rows, and filling stops at
        // row 80.
        const std::int32_t rows = std::min(pSamples, dgData->Rows() - 1);
        for (std::int32_t i = 1; i <= rows; ++i) {
            // The target is the value at index TerminalCount. Grid rows count from 1 and samples
            // from 0, so row 1 shows sample 0.
            const double target = pDataset->GetItem(TerminalCount, i - 1);
            grid.SetTextMatrix(i, 0, QString::number(i));
            grid.SetTextMatrix(i, 1, number.write(target));
            const auto sample = static_cast<std::size_t>(i - 1);
            // Both tests are needed: pCollected also counts samples that arrived after the slots
            // had run out, so it can be larger than the vector.
            const ResultRow row = i <= pCollected && sample < pModelValues.size() ? rule(target, pModelValues[sample])
                                                                                  : ResultRowRule::NotEvaluated();
            if (row.status == rsNoModelValue)
                pHasErrors = true;
            grid.SetTextMatrix(i, 2, row.model);
            grid.SetTextMatrix(i, 3, row.error);
            shell::ColorGridRow(i, row.status, *dgData);
        }
        UpdateScrollBar();
    });
}

// Redraws the page of the grid that starts at chartTopRow_. SetupChart makes both series visible
// again, so the choice of series has to be applied after it.
void ctlResults::DrawChart()
{
    shell::runReported(context_.errObj(), source("DrawChart"), shell::OnFailure::Raise, [&] {
        SetupChart();
        ChartData& chart = chrtChart->Data();
        int first = 0;
        int last = 0;
        // Grid column 1, the target, goes to chart series 2, and grid column 2, the model, to
        // series 1. first and last come back as the rows shown, for the tool tip.
        fillers_.FillResultsChart(PagedGrid(*dgData, chartTopRow_), chart, {1, 2}, {2, 1}, first, last);
        chrtChart->SetToolTipText(QStringLiteral(" Rows %1 to %2 ").arg(first).arg(last));
        switch (cmbResultsToShow->currentIndex()) {
        case 0:
            chart.SetSeriesHidden(2, false);
            chart.SetSeriesHidden(1, false);
            break;
        // Entry 1 leaves the model alone in the chart and entry 2 the target; with nothing
        // selected both stay visible.
        case 1:
            chart.SetSeriesHidden(2, true);
            chart.SetSeriesHidden(1, false);
            break;
        case 2:
            chart.SetSeriesHidden(2, false);
            chart.SetSeriesHidden(1, true);
            break;
        default:
            break;
        }
        ValueScale scale = chart.Scale(ValueAxisId::Primary);
        scale.autoScale = false;
        if (BoundRun && BoundRun->ProblemCategory() == Classification) {
            // The range reaches a little past 0 and 1, so that points lying exactly on those
            // values are not on the chart's edge.
            scale.maximum = 1.002;
            scale.minimum = -0.002;
            chart.SetScale(ValueAxisId::Primary, scale);
        } else {
            // The automatic scale has to be off in the chart before the shared function sets the
            // range.
            chart.SetScale(ValueAxisId::Primary, scale);
            SharedChartFunctions::SetValueAxisScale(chart);
        }
    });
}

// Empties the grid and gives it its header, columns and one row per sample of the chosen set, as
// counted in the run's parameters. It needs a bound run.
void ctlResults::InitGrid()
{
    const FlagScope filling(filling_);
    const DataSetEnum set = chosenSet();
    const std::int32_t samples = shell::toLong(shell::GetParameter(samplesKey(set), *BoundRun));
    FlexGridModel& grid = dgData->gridModel();
    grid.SetColWidth(0, kRowNumberWidth);
    grid.Clear();
    grid.SetCols(4);
    // Through one row, so that no row keeps the colour of an earlier evaluation.
    grid.SetRows(1);
    // A set without samples still keeps the header row.
    grid.SetRows(std::max(1, samples + 1));
    const double gridWidth = twips::fromPixels(width()) - 50;
    // A third of the width less the row number column: 9600 twips with a number column of 550
    // gives 3200 - 550 = 2650. On a very narrow panel the result is not positive, and the columns
    // keep the width they have.
    const int column = static_cast<int>(std::lround(gridWidth / 3 - grid.ColWidth(0)));
    for (int col = 1; col <= 3; ++col) {
        if (column > 0)
            grid.SetColWidth(col, column);
        grid.SetColAlignment(col, kCentred);
    }
    // The current cell can be set only when there is a data row to put it on.
    if (samples >= 1) {
        dgData->SetRow(1);
        dgData->SetCol(1);
    }
    const std::int32_t errorType = shell::toLong(shell::GetParameter(QStringLiteral("set_ff#ErrorType"), *BoundRun));
    results::panel::WriteResultsGridHeader(grid, errorType);
    layOut();
}

// Sets the chart's look, not its values. Refresh calls it before the evaluation and DrawChart
// before each fill.
void ctlResults::SetupChart()
{
    ChartData& chart = chrtChart->Data();
    chart.SetLegendFontName(font().family());
    // Without a selected entry there is no chart type to read, so this raises an error instead of
    // passing on an empty value.
    if (cmbChartType->currentIndex() < 0)
        throw NumberedError(381, source("SetupChart"), QStringLiteral("Invalid property array index"));
    chart.SetChartType(cmbChartType->currentData().toInt());
    chart.SetLegendLocation(llBottom);
    chart.SetColumnCount(2);
    const bool scaleShown = !(BoundRun && BoundRun->ProblemCategory() == Classification);
    for (const ValueAxisId axis : {ValueAxisId::Primary, ValueAxisId::Secondary}) {
        // Works on a copy of the scale, which takes effect only once it is handed back; the fields
        // not named here keep their values.
        ValueScale scale = chart.Scale(axis);
        scale.scaleShown = scaleShown;
        chart.SetScale(axis, scale);
    }
    chart.SetRowLabelCount(0);
    const auto series = [&chart](int column, const QString& label, const QColor& color) {
        chart.SetColumnLabel(column, label);
        SeriesStyle style = chart.Series(column);
        // Undoes the hiding left by an earlier choice in cmbResultsToShow.
        style.hidden = false;
        style.secondaryAxis = false;
        style.penWidthTwips = 20;
        style.penColor = color;
        style.markerFill = color;
        style.markerEdge = color;
        chart.SetSeries(column, style);
    };
    series(1, QStringLiteral("Model"), kModelColor);
    series(2, QStringLiteral("Target"), kTargetColor);
}

// Locks the panel while an evaluation runs; EnableControls is the counterpart and must follow on
// the paths where the panel still has a run.
void ctlResults::DisableControls()
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{cmdRefresh, cmdSave, frSetSel, frMiddle, cmbChartType, cmbResultsToShow})
        control->setEnabled(false);
    chrtChart->setVisible(false);
}

void ctlResults::EnableControls()
{
    cmdRefresh->setEnabled(true);
    // Without a testing set there is nothing to choose between, so the selection stays locked.
    frSetSel->setEnabled(BoundRun && BoundRun->GetDataSet(dsTestingSet) != nullptr);
    frMiddle->setEnabled(true);
    // Mode 1 shows the chart, other modes the grid. Saving writes the grid and is therefore off
    // while the chart shows.
    const bool chart = Mode() == 1;
    chrtChart->setVisible(chart);
    cmbChartType->setEnabled(chart);
    cmbResultsToShow->setEnabled(chart);
    dgData->setVisible(!chart);
    cmdSave->setEnabled(!chart);
    // Handlers may run in here and change the binding, which is why Refresh checks its state again
    // after this call.
    QApplication::processEvents();
    UpdateScrollBar();
}

void ctlResults::ReadRunValues()
{
    ReadSetSamples();
    ErrorType = shell::toLong(shell::GetParameter(QStringLiteral("set_ff#ErrorType"), *BoundRun));
    TerminalCount = shell::toLong(shell::GetParameter(QStringLiteral("data#train_TerminalCount"), *BoundRun));
    DataSet = BoundRun->GetDataSet(chosenSet());
}

void ctlResults::ReadSetSamples()
{
    IDictionary& parameters = *BoundRun->Parameters();
    // FindOrdinal moves the dictionary to the entry and Value reads the entry found. When the key
    // is missing SetSamples is left alone, so a caller that needs a fresh count must clear it
    // first.
    if (parameters.FindOrdinal(samplesKey(chosenSet())))
        SetSamples = shell::toLong(parameters.Value().Value);
    // The page scroll bar reaches every sample.
    const FlagScope filling(filling_);
    // At least 1, so the bar keeps a valid row even for an empty set; one page is as many samples
    // as the chart can show.
    hScroll->setMaximum(std::max(1, SetSamples));
    hScroll->setPageStep(fillers_.MaxDataChartItems());
}

void ctlResults::cmdSave_Click()
{
    // A failure, such as a file that cannot be written, is reported and ends here instead of
    // leaving the click handler.
    shell::runReported(context_.errObj(), source("cmdSave_Click"), shell::OnFailure::Clear,
                       [&] { results::panel::SaveGridAs(context_, *dgData, host_.OpenRunPaths()); });
}
