#pragma once

#include <QString>

#include <cstdint>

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
// The header of column pColumn (from 0) of a set: its label when it has labels, else "d" and the
// column number, pLastHeader for the last column. A column the set has no label for (the embedded
// columns of a transformed series carry only the series' label) is headed as in a set without labels.
QString DataSetHeader(IDataSet3& pDataSet, std::int32_t pColumn, const QString& pLastHeader);
// A header line (DataSetHeader of every column), then one line per sample with the values as the
// user reads numbers.
void CopyDataSetToClipboard(IDataSet3& pDataSet, const QString& pLastHeader);
// The column headers, then per item its text and the texts of its other columns.
void CopyListViewToClipboard(const QTreeWidget& pListView);
// The chart's picture.
void CopyChartToClipboard(QWidget& pChart);

}  // namespace shell
