#pragma once

#include "results/ChartData.h"

#include <QString>

// The points of one chart column as text: values joined by blanks, "-" for a null point.
QString columnText(const ChartData& chart, int column);
