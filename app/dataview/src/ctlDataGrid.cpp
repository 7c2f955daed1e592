// The data panel's grid and lay-out: the samples in use of the current set, cells read from the
// set on demand, column widths from the texts of the rows in view.
#include "dataview/ctlData.h"

#include "utilities/PassOver.h"

#include "grid/DataSetCellSource.h"
#include "grid/FlexGridModel.h"
#include "grid/FlexGridView.h"

#include "shell/ClipboardFunctions.h"
#include "shell/core/AppSettings.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/ShellContext.h"

#include <datasets/IDataSet3.h>
#include <objectmodel/Run.h>
#include <utilities/Twips.h>

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <cmath>

void ctlData::Clear()
{
    passOver("clearing the grid: what is left is replaced at the next fill", [&] {
        FlexGridModel& model = dgData->gridModel();
        // The cell source goes first, so that no cell is read from the former set while the grid
        // shrinks to a single cell.
        model.SetCellSource(nullptr);
        model.Clear();
        dgData->SetRows(1);
        dgData->SetCols(1);
        txtSamples->setText(QStringLiteral("0"));
    });
}

QString ctlData::lastHeader() const
{
    // Names the last column only: in the testing set of a time series it holds the series itself,
    // otherwise the dependent variable.
    return isTimeSeries() && currentSet_ == 2 ? QStringLiteral("Time Series") : QStringLiteral("D.V.");
}

// Shows at most pRows samples of the set and sizes the columns by the rows in view. Without a set
// the grid stays as it is. It runs on each layout and each handled scroll, so it must stay cheap
// for large sets.
void ctlData::FillGrid(const std::shared_ptr<IDataSet3>& pDataSet, std::int32_t pRows)
{
    if (!pDataSet)
        return;
    // Not drawn while it is filled, and drawn again however the fill ends; hiding it would take
    // the focus from it on every scroll.
    dgData->setUpdatesEnabled(false);
    passOver("filling the grid: it is drawn again however the fill ends", [&] {
        const int c = pDataSet->Columns();
        const int m = fillers_.MaxDataChartItems();
        // The count comes from the panel and may not fit the set: a negative one becomes 0, and
        // one beyond the set's rows is cut to them.
        const int rows = std::clamp<std::int32_t>(pRows, 0, pDataSet->Rows());
        FlexGridModel& model = dgData->gridModel();
        model.SetCellSource(nullptr);
        model.Clear();
        dgData->SetCols(c + 1);
        // Row 0 holds the headers and one further row follows the last sample: 100 samples make
        // 102 rows.
        dgData->SetRows(rows + 2);
        model.SetCellSource(std::make_shared<DataSetCellSource>(pDataSet, rows));
        model.SetColWidth(0, 1000);

        // One width in characters, at least 12, serves all the columns. Only rows near the view
        // are measured: with the top row at 50, a chart limit of 20 and 200 samples, rows 50 to 71
        // are read. Longer texts further down count once they are scrolled to.
        int w = 12;
        const int t = dgData->TopRow();
        const int e = std::min(t + m + 1, rows);
        // Starts at 1 at the earliest, since row 0 holds headers and not samples.
        for (int r = std::max(t, 1); r <= e; ++r)
            for (int k = 1; k <= c; ++k)
                w = std::max(w, static_cast<int>(model.TextMatrix(r, k).size()));

        const QFontMetrics metrics(dgData->font());
        for (int k = 1; k <= c; ++k) {
            model.SetTextMatrix(0, k, shell::DataSetHeader(*pDataSet, k - 1, lastHeader()));
            // The other columns are measured by the wide letter M. The last one is measured by a
            // digit with a tenth added, which keeps it closer to the numbers it holds.
            const int pixels =
                k < c ? metrics.horizontalAdvance(QString(w, QLatin1Char('M')))
                      : static_cast<int>(std::lround(1.1 * metrics.horizontalAdvance(QString(w, QLatin1Char('2')))));
            model.SetColWidth(k, twips::fromPixels(pixels));
        }
    });
    dgData->setUpdatesEnabled(true);
}

void ctlData::RefreshGrid()
{
    const std::shared_ptr<IDataSet3> set = CurrentDataSet();
    // samplesCount_ must belong to the current set; InstallChangedSet renews it after each change.
    FillGrid(set, samplesCount_);
}

// A scroll refills the grid because the column widths depend on the rows in view. Nothing happens
// while a set is loading or before the first fill.
void ctlData::dgData_Scroll()
{
    if (scrolling_ || loading_ || !filled_)
        return;
    // Filling sets the grid's rows and columns, which can scroll it again; the flag stops that
    // second call from starting another fill.
    scrolling_ = true;
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlData_dgData_Scroll"),
                       shell::OnFailure::Clear, [&] {
                           RefreshGrid();
                           // A grid with fewer rows than the charts can take keeps its charts as
                           // they are; only a longer one has them redrawn for the rows now in
                           // view.
                           if (dgData->Rows() >= fillers_.MaxDataChartItems())
                               RefreshCharts();
                       });
    scrolling_ = false;
}

// Places the controls from top to bottom, each strip starting from the geometry of the one before,
// so the order of the steps matters. It ends by refilling the grid, and ChangeDataSet relies on
// that.
void ctlData::layOut()
{
    passOver("laying out the panel: the layout keeps what it had", [&] {
        const int margin = 8;
        const int width = surface_->width();
        const int rowHeight = txtSamples->sizeHint().height();

        // Top strip: the samples frame, the buttons and the change frame side by side.
        const int labelWidth = std::max(lblData[0]->sizeHint().width(), lblData[1]->sizeHint().width());
        // Label, field of 90 and three margins: a label 80 wide gives 80 + 90 + 24 = 194.
        const int generalWidth = labelWidth + 90 + 3 * margin;
        frGeneral->setGeometry(margin, margin, generalWidth, 2 * rowHeight + 3 * margin);
        lblData[0]->setGeometry(margin, margin, labelWidth, rowHeight);
        txtSamples->setGeometry(2 * margin + labelWidth, margin, 90, rowHeight);
        lblData[1]->setGeometry(margin, 2 * margin + rowHeight, labelWidth, rowHeight);
        txtTerminalCount->setGeometry(2 * margin + labelWidth, 2 * margin + rowHeight, 90, rowHeight);

        const int buttonWidth = std::max(cmdReset->sizeHint().width(), cmdRefresh->sizeHint().width()) + margin;
        frControls->setGeometry(frGeneral->geometry().right() + margin, margin, buttonWidth + 2 * margin,
                                frGeneral->height());
        cmdReset->setGeometry(margin, margin, buttonWidth, rowHeight);
        cmdRefresh->setGeometry(margin, 2 * margin + rowHeight, buttonWidth, rowHeight);

        const int changeLeft = frControls->geometry().right() + margin;
        // The change frame takes the rest of the width; in a narrow panel it is cut to 0 rather
        // than going negative.
        frChangeSet->setGeometry(changeLeft, margin, std::max(0, width - changeLeft - margin), frGeneral->height());
        const QSize change = cmdChangeSet->sizeHint() + QSize(2 * margin, 0);
        cmdChangeSet->setGeometry((frChangeSet->width() - change.width()) / 2,
                                  (frChangeSet->height() - change.height()) / 2, change.width(), change.height());

        // The tab strip and its grid in the upper half left, the charts' place below.
        const int top = frGeneral->geometry().bottom() + margin;
        const int tabsWidth = std::max(0, width - 2 * margin);
        tsData->setGeometry(margin, top, tabsWidth, tsData->sizeHint().height());
        const int gridTop = tsData->geometry().bottom();
        // The grid ends halfway between its top and the panel's bottom, but is at least 60 high.
        // With the top at 100, a panel 600 high puts the line at 350, and one 150 high puts it at
        // 160 instead of 125.
        const int lower = std::max(gridTop + 60, (surface_->height() + gridTop) / 2);
        dgData->setGeometry(margin, gridTop, tabsWidth, lower - gridTop);
        layOutCharts(QRect(margin, lower + margin, tabsWidth, std::max(0, surface_->height() - lower - 2 * margin)));
    });
    RefreshGrid();
}
