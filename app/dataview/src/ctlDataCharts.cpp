// The data panel's charts: the distribution of one grid column and the scatter of one variable
// against the dependent variable, fed from the grid's rows in view.
#include "dataview/ctlData.h"

#include "results/ChartControl.h"
#include "results/ChartGridAdapter.h"

#include "grid/FlexGridView.h"

#include "shell/ControlBinding.h"
#include "shell/Hourglass.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/ShellContext.h"
#include "utilities/PassOver.h"

#include <datasets/IDataSet3.h>

#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace {

const QColor SamplesColour(0, 100, 250);

// pLast is one past the last row charted: 1 and 21 give "Rows 1 to 20".
QString rowsTip(int pFirst, int pLast)
{
    return QStringLiteral(" Rows %1 to %2 ").arg(pFirst).arg(pLast - 1);
}

}  // namespace

// Builds both chart columns, index 0 for the distribution and 1 for the scatter, each with a label
// and a list. The same index serves as the mode given to DrawCharts, so the two must stay in step.
void ctlData::createCharts()
{
    const char* const captions[2] = {"&Distribution:", "Sca&tter:"};
    for (int i = 0; i < 2; ++i) {
        chrtSamples[i] = new ChartControl(surface_);
        chrtSamples[i]->setObjectName(QStringLiteral("chrtSamples_%1").arg(i));
        // layOutCharts goes by this tag and not by isVisible, which is false for a child as long
        // as its parent is not shown.
        chrtSamples[i]->setProperty(shell::TagProperty, QStringLiteral("True"));
        lblChart[i] = new QLabel(QString::fromLatin1(captions[i]), surface_);
        lblChart[i]->setObjectName(QStringLiteral("lblChart_%1").arg(i));
        cmbChartView[i] = new QComboBox(surface_);
        cmbChartView[i]->setObjectName(QStringLiteral("cmbChartView_%1").arg(i));
        // The buddy makes the ampersand in the caption a shortcut that moves the focus to the
        // list.
        lblChart[i]->setBuddy(cmbChartView[i]);
        connect(cmbChartView[i], &QComboBox::currentIndexChanged, this, [this, i] { cmbChartView_Click(i); });
    }
    chrtSamples[0]->Data().SetShowLegend(false);
    chrtSamples[1]->Data().SetShowLegend(false);
    chrtSamples[1]->Data().SetChartType(ctXY2d);
    cmbFakeChartView = new QComboBox(surface_);
    cmbFakeChartView->setObjectName(QStringLiteral("cmbFakeChartView"));
    cmbFakeChartView->addItem(QStringLiteral("Time Series"));
    cmbFakeChartView->setVisible(false);
}

// The entries come from the training set, whichever set is shown.
void ctlData::BuildChartView(int pIndex)
{
    // Each entry carries its grid column as data, negative for the distribution and positive for
    // the scatter. A training set of 4 columns gives the first list d0 to d2 with -1 to -3 and the
    // dependent variable with -4, and the second list d0 to d2 with 1 to 3. With 1 column the
    // scatter's list stays empty.
    QComboBox& list = *cmbChartView[pIndex];
    list.clear();
    const int n = trainingSet_ ? trainingSet_->Columns() : 0;
    for (int i = 1; i < n; ++i) {
        if (pIndex == 0)
            list.addItem(QStringLiteral("Variable d%1").arg(i - 1), -i);
        else
            list.addItem(QStringLiteral("Variable d%1 vs D.V.").arg(i - 1), i);
    }
    if (pIndex == 0 && n > 0)
        list.addItem(QStringLiteral("Dependent Variable"), -n);
    if (list.count() > 0)
        list.setCurrentIndex(0);

    ChartData& chart = chrtSamples[pIndex]->Data();
    // The distribution has one series, while the scatter needs a column for each axis.
    chart.SetColumnCount(pIndex == 0 ? 1 : 2);
    for (int column = 1; column <= chart.ColumnCount(); ++column) {
        SeriesStyle style = chart.Series(column);
        style.penColor = SamplesColour;
        style.markerFill = SamplesColour;
        style.markerEdge = SamplesColour;
        // Twenty twips are one point.
        style.penWidthTwips = 20;
        // Markers without a line are the starting style; DrawCharts turns this round for the
        // distribution of a time series.
        style.lineShown = false;
        style.markersShown = true;
        chart.SetSeries(column, style);
    }
    chart.SetSeriesHidden(1, false);
}

// Modes 0 and 1 draw the distribution or the scatter, 2 draws both, and 3 draws grid column 1 as
// the distribution whatever the list says. A higher mode only sets the line or marker style. The
// rows come from the grid, so it has to be filled beforehand.
void ctlData::DrawCharts(int pMode)
{
    ChartData& distribution = chrtSamples[0]->Data();
    if (distribution.ColumnCount() >= 1) {
        SeriesStyle style = distribution.Series(1);
        style.lineShown = isTimeSeries();
        style.markersShown = !isTimeSeries();
        distribution.SetSeries(1, style);
    }
    if (pMode > 3)
        return;
    const ChartGridAdapter<FlexGridView> grid(*dgData);
    int first = 0;
    int last = 0;
    if (pMode == 0 || pMode == 2) {
        // The sign is turned back here: entry data -3 means grid column 3. An empty list gives 0.
        const int k = -cmbChartView[0]->currentData().toInt();
        fillers_.FillVariableChart(grid, distribution, k, first, last);
        chrtSamples[0]->SetToolTipText(rowsTip(first, last));
    }
    if (pMode == 1 || pMode == 2) {
        const int k = cmbChartView[1]->currentData().toInt();
        fillers_.FillAllVariablesChart(grid, chrtSamples[1]->Data(), k, first, last);
        chrtSamples[1]->SetToolTipText(rowsTip(first, last));
    }
    if (pMode == 3) {
        fillers_.FillVariableChart(grid, distribution, 1, first, last);
        // The row ranges of an earlier drawing would no longer fit, so both tips are emptied.
        chrtSamples[0]->SetToolTipText({});
        chrtSamples[1]->SetToolTipText({});
    }
}

void ctlData::RefreshCharts()
{
    // The testing set of a time series has no variable to choose, so it gets the fixed drawing of
    // mode 3; otherwise both charts are drawn.
    DrawCharts(isTimeSeries() && currentSet_ == 2 ? 3 : 2);
}

void ctlData::UpdateChartVisibility()
{
    passOver("showing the charts for the set: they keep their visibility", [&] {
        // Both charts are shown first, so that the scatter comes back when a set of several
        // columns follows one of a single column.
        SetChartVisible(0, true);
        SetChartVisible(1, true);
        const std::shared_ptr<IDataSet3> set = CurrentDataSet();
        const bool single = set && set->Columns() == 1;
        if (single) {
            SetChartVisible(1, false);
            cmbFakeChartView->setCurrentIndex(0);
        }
        cmbFakeChartView->setVisible(single);
    });
}

void ctlData::SetChartVisible(int pIndex, bool pVisible)
{
    passOver("showing or hiding a chart: it keeps its visibility", [&] {
        chrtSamples[pIndex]->setVisible(pVisible);
        // The tag has to change together with the visibility, since layOutCharts shares out the
        // width by it. A changed tag takes effect at the next layout.
        chrtSamples[pIndex]->setProperty(shell::TagProperty,
                                         pVisible ? QStringLiteral("True") : QStringLiteral("False"));
        cmbChartView[pIndex]->setVisible(pVisible);
        lblChart[pIndex]->setVisible(pVisible);
    });
}

void ctlData::cmbChartView_Click(int pIndex)
{
    // BuildChartView clears and fills the lists while a set is being loaded; each of those index
    // changes arrives here and must not draw.
    if (loading_)
        return;
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlData_cmbChartView_Click"),
                       shell::OnFailure::Clear, [&] {
                           const shell::Hourglass wait;
                           if (isTimeSeries() && currentSet_ == 2) {
                               cmbFakeChartView->setCurrentIndex(0);
                               cmbFakeChartView->setVisible(true);
                               DrawCharts(3);
                           } else {
                               cmbFakeChartView->setVisible(false);
                               // The list's index is also the drawing mode, so only the chart
                               // whose list changed is drawn again.
                               DrawCharts(pIndex);
                           }
                       });
}

void ctlData::layOutCharts(const QRect& pArea)
{
    // The charts tagged as shown share the width equally. In an area 600 wide, two charts get (600
    // - 8) / 2 = 296 each, the second starting 304 from the left; a single one gets all 600.
    std::vector<int> shown;
    for (int i = 0; i < 2; ++i)
        if (chrtSamples[i]->property(shell::TagProperty).toString() == QLatin1String("True"))
            shown.push_back(i);
    // Leaving here also keeps the division by the number of shown charts from dividing by zero.
    if (shown.empty())
        return;
    const int gap = 8;
    const int width = (pArea.width() - gap * static_cast<int>(shown.size() - 1)) / static_cast<int>(shown.size());
    const int rowHeight = cmbChartView[0]->sizeHint().height();
    for (std::size_t n = 0; n < shown.size(); ++n) {
        const int i = shown[n];
        const int left = pArea.left() + static_cast<int>(n) * (width + gap);
        const int labelWidth = lblChart[i]->sizeHint().width();
        lblChart[i]->setGeometry(left, pArea.top(), labelWidth, rowHeight);
        // The list takes what the label leaves, up to 260: at a width of 296 and a label of 60 it
        // gets 228. In a very narrow panel it shrinks to 0 and not below.
        const int listWidth = std::clamp(width - labelWidth - gap, 0, 260);
        cmbChartView[i]->setGeometry(left + labelWidth + gap, pArea.top(), listWidth, rowHeight);
        chrtSamples[i]->setGeometry(left, pArea.top() + rowHeight + gap / 2, width,
                                    std::max(0, pArea.height() - rowHeight - gap / 2));
    }
    cmbFakeChartView->setGeometry(cmbChartView[0]->geometry());
    cmbFakeChartView->raise();
}
