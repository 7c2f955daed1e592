#pragma once

class ChartData;

#include <QtCharts/QChart>

// Replaces the series and axes of a drawn chart by those that show the data. A line or area is
// drawn in pieces between null points, never joined across one; every shown series has one legend
// entry, a hidden series none.
void BuildChart(const ChartData& data, QChart& chart);
