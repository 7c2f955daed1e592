/*
 * Turns chart data into Qt Charts series, axes and a legend. BuildChart empties the chart, cuts
 * the shown series into runs of valid points, gathers the value ranges of those runs and makes the
 * axes from them. Then the series go in: flat types as Qt series attached to the axes, 3-D types
 * as a depth scene beside point-less series that only feed the legend. The order matters: the
 * ranges must be known before the axes are made, and the axes must be in the chart before a series
 * is attached to them.
 */
#include "ChartScene.h"

#include "ChartDepth.h"

#include "results/ChartData.h"

#include "datasets/LocaleNumber.h"
#include "utilities/Twips.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qreal MarkerSize = 7;

// The span of a set of values.
struct Range {
    // Starting from inverted infinities makes the first added value set both ends: adding 3 gives
    // 3 to 3. Until then low lies above high, which is how empty() tells that nothing was added.
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();

    bool empty() const { return low > high; }
    void add(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    void add(const Range& r)
    {
        // An empty range has to be skipped, since adding its two infinities would stretch this
        // range without bounds.
        if (!r.empty()) {
            add(r.low);
            add(r.high);
        }
    }
};

// One series as it is drawn: its column, its X column (0: the row number), and its runs of
// consecutive points.
struct DrawnSeries {
    int column;
    int xColumn;
    std::vector<QList<QPointF>> pieces;
};

// The filled types; for them a series is drawn even when its line is switched off.
bool isArea(int type)
{
    return type == ctArea2d || type == ctArea3d;
}

// Cuts a column into runs at each row whose X or Y is null or not finite. The values 4, 7, null, 5
// give the pieces (1,4), (2,7) and (4,5). Several bad rows in a row add no empty piece, and a
// column without a valid point gives no piece.
std::vector<QList<QPointF>> piecesOf(const ChartData& data, int column, int xColumn)
{
    std::vector<QList<QPointF>> pieces;
    QList<QPointF> current;
    for (int row = 1; row <= data.RowCount(); ++row) {
        const std::optional<double> y = data.Point(row, column);
        // Without an X column the row number is the X value, which matches the positions on
        // rowAxis.
        const std::optional<double> x = xColumn > 0 ? data.Point(row, xColumn) : std::optional<double>(row);
        if (x && y && std::isfinite(*x) && std::isfinite(*y)) {
            current.append(QPointF(*x, *y));
        } else if (!current.isEmpty()) {
            pieces.push_back(std::move(current));
            // The list was moved from, so it is set to a known empty state before the next run
            // starts.
            current = {};
        }
    }
    // The last run has no bad row after it to close it.
    if (!current.isEmpty())
        pieces.push_back(std::move(current));
    return pieces;
}

// The series to draw, in drawing order.
std::vector<DrawnSeries> drawnSeries(const ChartData& data)
{
    const bool xy = data.ChartType() == ctXY2d;
    std::vector<DrawnSeries> drawn;
    // XY data comes in column pairs, X before Y: columns 1 and 2, then 3 and 4. The loop steps
    // over the Y columns, so with five columns it draws 2 and 4 and leaves the unpaired fifth out.
    for (int column = xy ? 2 : 1; column <= data.ColumnCount(); column += xy ? 2 : 1) {
        if (data.Series(column).hidden)
            continue;
        const int xColumn = xy ? column - 1 : 0;
        drawn.push_back({column, xColumn, piecesOf(data, column, xColumn)});
    }
    // A stable sort keeps series of equal order in column order.
    std::stable_sort(drawn.begin(), drawn.end(), [&](const DrawnSeries& a, const DrawnSeries& b) {
        return data.Series(a.column).order < data.Series(b.column).order;
    });
    return drawn;
}

// The span of the X or Y values over all pieces; it stays empty for a series without points.
Range valuesOf(const DrawnSeries& s, bool x)
{
    Range r;
    for (const QList<QPointF>& piece : s.pieces)
        for (const QPointF& p : piece)
            r.add(x ? p.x() : p.y());
    return r;
}

// A range that can be drawn: never empty, never a single value.
Range drawable(Range r)
{
    // With no values there is nothing to fit, so the axis runs from 0 to 1.
    if (r.empty())
        return {0, 1};
    if (r.low == r.high) {
        // A single value gets a tenth of its size on either side: 50 gives 45 to 55, and -20 gives
        // -22 to -18. For 0 that margin would be 0 too, so it takes 1 and gives -1 to 1.
        const double margin = r.low == 0 ? 1 : std::abs(r.low) * 0.1;
        return {r.low - margin, r.high + margin};
    }
    return r;
}

// Makes a value axis either fitted to the values or fixed by the scale's own limits. The new axis
// has no owner until the caller adds it to the chart.
QValueAxis* valueAxis(const ChartData& data, ValueAxisId id, const Range& values)
{
    const ValueScale& scale = data.Scale(id);
    auto* axis = new QValueAxis;
    if (scale.autoScale) {
        const Range r = drawable(values);
        axis->setRange(r.low, r.high);
        // Widens the fitted range to round tick values; a range fixed by the scale is left exactly
        // as given.
        axis->applyNiceNumbers();
    } else {
        // Limits given in reverse order are swapped, and equal limits are spread by drawable, so
        // the axis always gets a low end below its high end.
        const Range r = drawable({std::min(scale.minimum, scale.maximum), std::max(scale.minimum, scale.maximum)});
        axis->setRange(r.low, r.high);
    }
    axis->setLabelsVisible(scale.scaleShown);
    return axis;
}

// The X axis of line and area charts: the chart rows, each in the middle of its own slot,
// numbered when the chart has row labels.
QValueAxis* rowAxis(const ChartData& data)
{
    auto* axis = new QValueAxis;
    const int rows = data.RowCount();
    // Half a slot is added on either side of the rows: five rows span 0.5 to 5.5. A chart without
    // rows still gets the slot of row 1.
    axis->setRange(0.5, std::max(rows, 1) + 0.5);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTickType(QValueAxis::TicksDynamic);
    // Ticks are counted from row 1 and not from the axis start at 0.5, so they fall on whole rows.
    axis->setTickAnchor(1);
    // Aims at about eight intervals and rounds their length up to 1, 2 or 5 times a power of ten.
    // For 100 rows the rough length is 12.5 and the step 10, so the interval is 20 with ticks at
    // 1, 21, 41, 61 and 81. The lower bound of 1 keeps ticks from falling between rows.
    const double rough = std::max(1.0, rows / 8.0);
    const double step = std::pow(10.0, std::floor(std::log10(rough)));
    const double interval = rough <= step       ? step
                            : rough <= 2 * step ? 2 * step
                            : rough <= 5 * step ? 5 * step
                                                : 10 * step;
    axis->setTickInterval(interval);
    axis->setLabelsVisible(data.RowLabelCount() > 0);
    return axis;
}

// 0 and 2 share the top with llTop; a location without a case of its own puts the legend at the
// bottom.
Qt::Alignment legendAlignment(int location)
{
    switch (location) {
    case 0:
    case llTop:
    case 2:
        return Qt::AlignTop;
    case llLeft:
        return Qt::AlignLeft;
    case llRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignBottom;
    }
}

QPen penOf(const SeriesStyle& style)
{
    QPen pen(style.penColor);
    // A width that comes out below one pixel is drawn one pixel wide.
    pen.setWidth(std::max(1, twips::toPixels(style.penWidthTwips)));
    return pen;
}

// The line is returned without a parent; the caller has to hand it to the chart or to an area
// series.
QLineSeries* lineOf(const QList<QPointF>& points)
{
    auto* line = new QLineSeries;
    line->replace(points);
    return line;
}

// Adds the drawn items of one series; the first carries its legend entry.
void addSeries(QChart& chart, const ChartData& data, const DrawnSeries& s, QAbstractAxis* x, QAbstractAxis* y,
               double baseline)
{
    const SeriesStyle& style = data.Series(s.column);
    const QString name = data.ColumnLabel(s.column);
    std::vector<QAbstractSeries*> items;
    const bool area = isArea(data.ChartType());

    if (style.lineShown || area) {
        for (const QList<QPointF>& piece : s.pieces) {
            if (area) {
                auto* series = new QAreaSeries;
                QLineSeries* upper = lineOf(piece);
                QList<QPointF> base;
                base.reserve(piece.size());
                // The lower edge repeats the X positions of the piece at the height of the
                // baseline, so the fill covers exactly the width of the piece.
                for (const QPointF& p : piece)
                    base.append(QPointF(p.x(), baseline));
                QLineSeries* lower = lineOf(base);
                // As children of the area series, both edge lines are deleted together with it.
                upper->setParent(series);
                lower->setParent(series);
                series->setUpperSeries(upper);
                series->setLowerSeries(lower);
                series->setPen(penOf(style));
                QColor fill = style.markerFill.isValid() ? style.markerFill : style.penColor;
                // About two thirds opaque, so that a series drawn earlier still shows through.
                fill.setAlpha(170);
                series->setBrush(fill);
                items.push_back(series);
            } else {
                QLineSeries* line = lineOf(piece);
                line->setPen(penOf(style));
                items.push_back(line);
            }
        }
    }
    if (style.markersShown) {
        // One scatter series takes all pieces, because markers are not joined and a gap needs no
        // separate item.
        auto* markers = new QScatterSeries;
        for (const QList<QPointF>& piece : s.pieces)
            markers->append(piece);
        markers->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        markers->setMarkerSize(MarkerSize);
        markers->setColor(style.markerFill.isValid() ? style.markerFill : style.penColor);
        markers->setBorderColor(style.markerEdge.isValid() ? style.markerEdge : style.penColor);
        items.push_back(markers);
    }
    // Reached when neither line nor markers are shown, or when a line or area series has no points
    // and no markers. With markers on, the scatter series is there even when it is empty.
    if (items.empty()) {
        // A series without a point keeps its legend entry.
        auto* line = new QLineSeries;
        line->setPen(penOf(style));
        items.push_back(line);
    }

    for (size_t i = 0; i < items.size(); ++i) {
        QAbstractSeries* item = items[i];
        item->setName(name);
        // The chart takes ownership here. This has to come before attachAxis, which needs series
        // and axis in the same chart, and before the lookup of the legend markers, which exist
        // only for added series.
        chart.addSeries(item);
        item->attachAxis(x);
        item->attachAxis(y);
        // A line in three pieces with markers makes four items under one name; hiding the entries
        // of the last three leaves one in the legend.
        const bool carriesLegend = i == 0;
        for (QLegendMarker* marker : chart.legend()->markers(item))
            marker->setVisible(carriesLegend);
    }
}

bool inDepth(int type)
{
    return type == ctLine3d || type == ctArea3d;
}

// Gives evenly spaced values from the axis minimum to its maximum with their texts: 0 to 10 with
// five ticks gives 0, 2.5, 5, 7.5 and 10. Counting at least two ticks keeps the division by count
// - 1 valid.
DepthTicks ticksOf(const QValueAxis& axis, const QLocale& locale)
{
    DepthTicks ticks;
    const int count = std::max(2, axis.tickCount());
    for (int i = 0; i < count; ++i) {
        const double value = axis.min() + (axis.max() - axis.min()) * i / (count - 1);
        ticks.values.push_back(value);
        ticks.texts << locale.toString(value, 'g', 6);
    }
    return ticks;
}

// The row axis's grid positions, from its first row by its interval; numbered when it shows labels.
DepthTicks rowTicksOf(const QValueAxis& axis, int rows)
{
    DepthTicks ticks;
    // An interval below 1 is raised to 1, so the loop always advances and stays on whole rows.
    const double interval = std::max(1.0, axis.tickInterval());
    for (double row = 1; row <= rows; row += interval) {
        ticks.values.push_back(row);
        if (axis.labelsVisible())
            ticks.texts << QString::number(row, 'f', 0);
    }
    return ticks;
}

// The 3-D types: the axes give their ranges and labels to the depth scene and are not drawn
// themselves; each series keeps a legend entry of its colours.
void addInDepth(QChart& chart, const ChartData& data, const std::vector<DrawnSeries>& drawn, QValueAxis* x,
                QValueAxis* y, QValueAxis* y2)
{
    DepthScene scene;
    scene.area = data.ChartType() == ctArea3d;
    scene.xLow = x->min();
    scene.xHigh = x->max();
    scene.rows = rowTicksOf(*x, data.RowCount());
    scene.yLow = y->min();
    scene.yHigh = y->max();
    const QLocale locale = chart.locale();
    // With the primary scale switched off the scene still gets the tick positions, only without
    // texts. A secondary scale that is switched off passes on neither.
    if (data.Scale(ValueAxisId::Primary).scaleShown)
        scene.values = ticksOf(*y, locale);
    else
        scene.values.values = ticksOf(*y, locale).values;
    if (y2 != nullptr && data.Scale(ValueAxisId::Secondary).scaleShown)
        scene.secondaryValues = ticksOf(*y2, locale);
    scene.font = chart.legend()->font();
    for (const DrawnSeries& s : drawn) {
        const SeriesStyle& style = data.Series(s.column);
        // Each series carries the range of its own axis, because the scene's yLow and yHigh
        // describe the primary axis alone.
        const QValueAxis* axis = style.secondaryAxis && y2 != nullptr ? y2 : y;
        DepthSeries series;
        series.pieces = s.pieces;
        series.pen = style.penColor;
        series.fill = style.markerFill.isValid() ? style.markerFill : style.penColor;
        series.low = axis->min();
        series.high = axis->max();
        scene.series.push_back(std::move(series));

        // This series has no points: it exists for its name and colours in the legend, while the
        // scene draws the data.
        QAbstractSeries* entry = nullptr;
        if (scene.area) {
            auto* upper = new QLineSeries;
            auto* area = new QAreaSeries(upper);
            upper->setParent(area);
            area->setPen(penOf(style));
            area->setBrush(scene.series.back().fill);
            entry = area;
        } else {
            auto* line = new QLineSeries;
            line->setPen(penOf(style));
            entry = line;
        }
        entry->setName(data.ColumnLabel(s.column));
        chart.addSeries(entry);
        // The primary axis serves here even for a series of the secondary one; without points the
        // choice changes nothing in the drawing.
        entry->attachAxis(x);
        entry->attachAxis(y);
    }
    for (QValueAxis* axis : {x, y, y2})
        if (axis != nullptr)
            axis->setVisible(false);
    ShowDepthScene(chart, std::move(scene));
}

}  // namespace

void BuildChart(const ChartData& data, QChart& chart)
{
    // Taken away on each build, so that a change from a 3-D to a flat type leaves no old scene
    // behind.
    RemoveDepthScene(chart);
    chart.removeAllSeries();
    // Axis numbers as the user writes numbers, like every other figure beside the chart.
    chart.setLocale(LocaleNumber::ungrouped());
    // Axis labels follow the chart's locale only while this is on.
    chart.setLocalizeNumbers(true);
    for (QAbstractAxis* axis : chart.axes()) {
        // Removing an axis hands its ownership back to the caller, hence the delete.
        chart.removeAxis(axis);
        delete axis;
    }

    const bool xy = data.ChartType() == ctXY2d;
    const std::vector<DrawnSeries> drawn = drawnSeries(data);
    Range primaryValues;
    Range secondaryValues;
    Range xValues;
    bool secondary = false;
    // Each drawn series widens the range of the value axis it belongs to, while all share one X
    // range. Hidden series are not in the list and so do not influence the axes.
    for (const DrawnSeries& s : drawn) {
        const bool onSecondary = data.Series(s.column).secondaryAxis;
        secondary = secondary || onSecondary;
        (onSecondary ? secondaryValues : primaryValues).add(valuesOf(s, false));
        xValues.add(valuesOf(s, true));
    }

    QValueAxis* y = nullptr;
    QValueAxis* x = nullptr;
    // Uniform XY axes share one range made from the X values and the primary Y values: X from 0 to
    // 8 and Y from 2 to 20 are fitted as 0 to 20.
    if (xy && data.UniformAxis()) {
        Range both = xValues;
        both.add(primaryValues);
        y = valueAxis(data, ValueAxisId::Primary, both);
        x = new QValueAxis;
        // Copied from the finished Y axis, so that its rounding or fixed limits hold for X as
        // well.
        x->setRange(y->min(), y->max());
    } else {
        y = valueAxis(data, ValueAxisId::Primary, primaryValues);
        if (xy) {
            x = new QValueAxis;
            const Range r = drawable(xValues);
            x->setRange(r.low, r.high);
            x->applyNiceNumbers();
        } else {
            x = rowAxis(data);
        }
    }
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    QValueAxis* y2 = nullptr;
    // The right axis exists only when a drawn series uses it; otherwise y2 stays null.
    if (secondary) {
        y2 = valueAxis(data, ValueAxisId::Secondary, secondaryValues);
        chart.addAxis(y2, Qt::AlignRight);
    }

    if (inDepth(data.ChartType())) {
        addInDepth(chart, data, drawn, x, y, y2);
    } else {
        for (const DrawnSeries& s : drawn) {
            QValueAxis* axis = data.Series(s.column).secondaryAxis ? y2 : y;
            // Areas are filled down to zero where the axis shows it, otherwise to the nearest end:
            // 5 to 20 fills from 5, and -8 to -3 fills from -3.
            const double baseline = std::clamp(0.0, axis->min(), axis->max());
            addSeries(chart, data, s, x, axis, baseline);
        }
    }

    // Labels whole: Qt Charts shows "..." for a label that finds little room, as every chart of a
    // small window would.
    for (QAbstractAxis* axis : chart.axes())
        axis->setTruncateLabels(false);

    QLegend* legend = chart.legend();
    legend->setAlignment(legendAlignment(data.LegendLocation()));
    // Only the family is replaced, and only when the data names one; size and style stay as the
    // legend has them.
    QFont font = legend->font();
    if (!data.LegendFontName().isEmpty())
        font.setFamily(data.LegendFontName());
    legend->setFont(font);
    legend->setVisible(data.ShowLegend());
}
