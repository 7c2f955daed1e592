#pragma once

#include <QString>

class IDictionary;

namespace shell {

class IChartDataGrid;

// A chart's data as the text the control binding keeps in a run parameter:
//   <chart columns='C'  rows='R'><labels><label ix='1'>...</label>...</labels>
//   <col id='1' hidden='False'><r>1.5</r>...</col>...</chart>
// Readers take the attributes by position. Labels are escaped; values are written with "." and
// read with "." or ",".

// The point value that stands for "no point": it is left out when written.
inline constexpr double ChartMissingValue = -3200000;
// A chart shows at most this many rows; longer stored series are thinned evenly.
inline constexpr int ChartMaxRows = 500;

QString ChartDataToXml(const IChartDataGrid& chart);

// Restores column count, labels, hidden flags of every stored series, and the points of the first
// three series: from R stored rows, every step-th (step 1 up to 500 rows, else R / 500 + 1 rounded
// half to even), so that at most 500 rows remain; the row count becomes the rows filled. An empty
// text or one that is not such a chart leaves the chart as it was.
void ChartDataFromXml(const QString& text, IChartDataGrid& chart);
// The same with the value of the dictionary's current entry.
void ChartDataFromXml(IDictionary& parameters, IChartDataGrid& chart);

}  // namespace shell
