/*
 * Copies a grid, a data set or a list view to the clipboard as text, and a chart as a picture. The
 * text copies share one course: size a ClipboardText from the row and column counts, open a line
 * before its cells, and hand the result over with put at the end.
 */
#include "shell/ClipboardFunctions.h"

#include "shell/ClipboardText.h"

#include <grid/FlexGridView.h>

#include <datasets/IDataSet3.h>
#include <datasets/LocaleNumber.h>
#include <utilities/NumberedError.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTreeWidget>

namespace shell {

namespace {

// A guess of the text's length: cells of about 12 characters.
qsizetype expectedLength(qint64 rows, qint64 cols)
{
    // 1000 rows of 10 columns give 120,000 characters; the cap of 2^28 takes over from 22,369,622
    // cells on.
    constexpr qint64 CellLength = 12;
    constexpr qint64 MostReserved = qint64{1} << 28;
    return static_cast<qsizetype>(std::min(rows * cols * CellLength, MostReserved));
}

}  // namespace

// Rows start at 0, so fixed rows are copied as well, while the fixed columns are left out.
void CopyGridToClipboard(const FlexGridView& pGrid)
{
    const int rows = pGrid.Rows();
    const int cols = pGrid.Cols();
    ClipboardText text(expectedLength(rows, cols));
    for (int row = 0; row < rows; ++row) {
        text.line();
        for (int col = pGrid.FixedCols(); col < cols; ++col)
            text.cell(pGrid.TextMatrix(row, col));
    }
    text.put();
}

// Falls back to a made-up header when there are no labels or reading one throws a NumberedError.
// With three columns these are d0, d1 and pLastHeader; a single column gets pLastHeader.
QString DataSetHeader(IDataSet3& pDataSet, std::int32_t pColumn, const QString& pLastHeader)
{
    if (pDataSet.HasLabels()) {
        try {
            return pDataSet.GetLabel(pColumn);
        } catch (const NumberedError&) {
        }
    }
    return pColumn + 1 < pDataSet.Columns() ? QStringLiteral("d%1").arg(pColumn) : pLastHeader;
}

void CopyDataSetToClipboard(IDataSet3& pDataSet, const QString& pLastHeader)
{
    const std::int32_t rows = pDataSet.Rows();
    const std::int32_t columns = pDataSet.Columns();
    // The extra row is the header line; widening before the addition keeps it from overflowing an
    // int32.
    ClipboardText text(expectedLength(qint64{rows} + 1, columns));
    text.line();
    for (std::int32_t col = 0; col < columns; ++col)
        text.cell(DataSetHeader(pDataSet, col, pLastHeader));
    const LocaleNumber number;
    for (std::int32_t row = 0; row < rows; ++row) {
        text.line();
        for (std::int32_t col = 0; col < columns; ++col)
            text.cell(number.write(pDataSet.GetItem(col, row)));
    }
    text.put();
}

void CopyListViewToClipboard(const QTreeWidget& pListView)
{
    const int columns = pListView.columnCount();
    const int items = pListView.topLevelItemCount();
    ClipboardText text(expectedLength(qint64{items} + 1, columns));
    text.line();
    for (int col = 0; col < columns; ++col)
        text.cell(pListView.headerItem()->text(col));
    // Walks top-level items alone; children nested under them are not copied.
    for (int i = 0; i < items; ++i) {
        const QTreeWidgetItem* item = pListView.topLevelItem(i);
        text.line();
        for (int col = 0; col < columns; ++col)
            text.cell(item->text(col));
    }
    text.put();
}

void CopyChartToClipboard(QWidget& pChart)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setPixmap(pChart.grab());
}

}  // namespace shell
