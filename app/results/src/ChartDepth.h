#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QList>
#include <QPointF>
#include <QStringList>

#include <vector>

class QChart;

// The 3-D line and area types, which the chart library has no series for: the series stand one
// behind the other, the first in front, and are seen at an oblique angle together with the walls,
// the floor, their grid and the axis labels; a line is a ribbon, an area a slab.
struct DepthSeries {
    // Runs of consecutive points, X the row number.
    std::vector<QList<QPointF>> pieces;
    QColor pen;
    QColor fill;
    // The value range the series is scaled by (its value axis).
    double low = 0;
    double high = 1;
};

// The value labels of an axis: their values and texts.
struct DepthTicks {
    std::vector<double> values;
    QStringList texts;
};

struct DepthScene {
    bool area = false;
    // The rows' span, and the rows of the floor's grid, labelled when the chart has row labels.
    double xLow = 0.5;
    double xHigh = 1.5;
    DepthTicks rows;
    // The primary axis's range and labels (on the left); the secondary axis's, when series use it.
    double yLow = 0;
    double yHigh = 1;
    DepthTicks values;
    DepthTicks secondaryValues;
    // In drawing order; the first stands in front.
    std::vector<DepthSeries> series;
    QFont font;
};

// Shows pScene in the plot area of pChart, in place of the item an earlier call added.
void ShowDepthScene(QChart& pChart, DepthScene pScene);
// Takes away the item of ShowDepthScene, if there is one.
void RemoveDepthScene(QChart& pChart);
