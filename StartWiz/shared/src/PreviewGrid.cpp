/*
 * Shows the first rows of a data set in a read-only table and prepares what goes with it.
 * PreviewColumnsOf gathers the column headings and count that FillPreviewGrid then uses, together
 * with the number of rows to show. FirstColumnCountsRows tells whether the first column merely
 * numbers the rows.
 */
#include "wizardshared/PreviewGrid.h"

#include "datasets/IDataSet3.h"
#include "datasets/RowNumbers.h"
#include "datasets/SetLabels.h"
#include "utilities/Twips.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

namespace wizardshared {

namespace {

constexpr int kRowNumberWidth = 700;    // twips
// At 1440 twips to the inch this is about 1.39 inches, or some 133 pixels at 96 dpi.
constexpr int kDataColumnWidth = 2000;  // twips

}  // namespace

QTableWidget* MakePreviewGrid(const QString& pName)
{
    auto* grid = new QTableWidget;
    grid->setObjectName(pName);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + twips::toPixels(90));
    grid->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return grid;
}

// pShown must not exceed the rows of the set, nor pColumns.columns its columns, as both serve
// directly as loop bounds. A grid can be filled again: the old contents go first.
void FillPreviewGrid(QTableWidget& pGrid, IDataSet3& pSet, int32_t pShown, const PreviewColumns& pColumns,
                     bool pEmptyRow)
{
    const int32_t columns = pColumns.columns;
    // Painting is off until the grid is full, so it is not redrawn for each cell.
    pGrid.setUpdatesEnabled(false);
    pGrid.clear();
    pGrid.setRowCount(0);
    // Every column gets the default width as it is made; setting widths or heading texts one
    // section at a time costs a pass over all sections each.
    pGrid.setColumnCount(0);
    pGrid.horizontalHeader()->setDefaultSectionSize(twips::toPixels(kDataColumnWidth));
    pGrid.setColumnCount(columns);
    pGrid.verticalHeader()->setFixedWidth(twips::toPixels(kRowNumberWidth));

    const QStringList headings = PreviewHeadings(pColumns);
    for (int32_t k = 0; k < columns; ++k) {
        auto* item = new QTableWidgetItem(headings.at(k));
        item->setToolTip(headings.at(k));
        pGrid.setHorizontalHeaderItem(k, item);
    }

    // With 20 rows shown and pEmptyRow set, the grid has 21 rows, the last one without items.
    pGrid.setRowCount(pShown + (pEmptyRow ? 1 : 0));
    QStringList numbers;
    for (int32_t r = 0; r < pShown; ++r) {
        numbers.append(QString::number(r + 1));
        for (int32_t k = 0; k < columns; ++k) {
            // A value wider than its column shows whole in the cell's tooltip.
            const QString text = pSet.GetItemString(k, r);
            auto* item = new QTableWidgetItem(text);
            item->setToolTip(text);
            pGrid.setItem(r, k, item);
        }
    }
    // Without this blank label the empty row would show Qt's default heading, its own row number.
    if (pEmptyRow)
        numbers.append(QString());
    pGrid.setVerticalHeaderLabels(numbers);
    pGrid.setUpdatesEnabled(true);
    pGrid.scrollToTop();
    pGrid.horizontalScrollBar()->setValue(0);
}

PreviewColumns PreviewColumnsOf(IDataSet3& pSet, const QString& pLastHeading, const QString& pDependentMark)
{
    return {SetLabels(pSet), pSet.Columns(), pLastHeading, pDependentMark};
}

// Reads the whole first column, not just the rows shown in a preview. A set without columns gives
// false, and a missing label is passed on as no value.
bool FirstColumnCountsRows(IDataSet3& pSet)
{
    if (pSet.Columns() < 1)
        return false;
    QStringList texts;
    for (int32_t r = 0; r < pSet.Rows(); ++r)
        texts << pSet.GetItemString(0, r);
    const QStringList labels = SetLabels(pSet);
    // The views point into texts, which therefore has to outlive this call.
    return datafile::holdsRowNumbers(labels.isEmpty() ? std::nullopt : std::optional<QString>(labels.front()),
                                     QList<QStringView>(texts.begin(), texts.end()));
}

QString PreviewCaption(int32_t pRows, int32_t pShown)
{
    return QStringLiteral("Loaded %1 samples; showing %2 samples.").arg(pRows).arg(pShown);
}

}  // namespace wizardshared
