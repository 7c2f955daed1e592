#pragma once

#include <QString>

class FlexGridView;
class IDataSet3;
class QTreeWidget;
class QWidget;

// Copies of grids, data sets, list views and charts to the clipboard: text with TAB between cells
// and CR LF between lines (none after the last), or the picture of a chart. The clipboard is
// cleared first; failures reach the caller.
namespace shell {

// Every row, fixed ones included; the columns from the first non-fixed one.
void CopyGridToClipboard(const FlexGridView& pGrid);
// A header line (the set's labels, or "d0", "d1", ... and pLastHeader for the last column), then
// one line per sample with the values as the user reads numbers.
void CopyDataSetToClipboard(IDataSet3& pDataSet, const QString& pLastHeader);
// The column headers, then per item its text and the texts of its other columns.
void CopyListViewToClipboard(const QTreeWidget& pListView);
// The chart's picture.
void CopyChartToClipboard(QWidget& pChart);

}  // namespace shell
