/*
 * Checks what ChartControl draws from its ChartData, looking at the result in three ways: the
 * series and axes of the Qt chart, the visible legend entries, and pixel counts in a rendered
 * picture. Shared helpers fill a two-series chart with a gap, whose row numbers and value range
 * the expectations rely on. A test sets the data first and then asks for DrawnChart or Picture,
 * which reflect it at once. A chart already fetched shows a later change only after the event loop
 * has run.
 */
#include "results/ChartControl.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

#include <map>

namespace {

const QColor green(0, 128, 0);
const QColor red(255, 0, 0);

void styleColumn(ChartData& data, int column, const QString& label, const QColor& color)
{
    data.SetColumnLabel(column, label);
    // The style is a copy, so it has to be put back with SetSeries; fields not set here keep their
    // values.
    SeriesStyle style = data.Series(column);
    style.penColor = color;
    style.markerFill = color;
    style.markerEdge = color;
    style.penWidthTwips = 20;
    data.SetSeries(column, style);
}

// Two series over 12 rows: "Model" with a gap at rows 5 and 6, "Target" without one.
void fillTwoSeries(ChartData& data, int chartType)
{
    data.SetChartType(chartType);
    data.SetColumnCount(2);
    data.SetRowCount(12);
    styleColumn(data, 1, "Model", green);
    styleColumn(data, 2, "Target", red);
    for (int row = 1; row <= 12; ++row) {
        // Target stays within 5 - 4 = 1 and 5 + 4 = 9, and Model lies 0.8 higher, so at most at
        // 9.8. ValueAxisFollowsItsScale uses these limits for the automatic scale.
        const double target = 5 + 4 * std::sin(row / 2.0);
        data.SetPoint(row, 2, target);
        data.SetPoint(row, 1, row == 5 || row == 6 ? std::nullopt : std::optional<double>(target + 0.8));
    }
}

// The drawn pieces of a series: the points of each line or area series carrying its name.
std::vector<QList<QPointF>> piecesNamed(QChart* chart, const QString& name)
{
    std::vector<QList<QPointF>> pieces;
    for (QAbstractSeries* series : chart->series()) {
        if (series->name() != name)
            continue;
        // An area series has no points of its own; its upper edge carries the values. Series of
        // other kinds, such as scatter, are left out.
        if (auto* area = qobject_cast<QAreaSeries*>(series))
            pieces.push_back(area->upperSeries()->points());
        else if (series->type() == QAbstractSeries::SeriesTypeLine)
            pieces.push_back(static_cast<QLineSeries*>(series)->points());
    }
    return pieces;
}

// The legend's entries as a user sees them, once the chart on screen is laid out.
QStringList legendEntries(QChart* chart)
{
    QStringList names;
    QCoreApplication::processEvents();
    // A series with a gap is drawn in several pieces under one name but must show a single entry,
    // so markers that are not visible are skipped.
    for (QLegendMarker* marker : chart->legend()->markers())
        if (marker->isVisible())
            names.append(marker->label());
    return names;
}

// Counts pixels that differ by less than 40 in each channel, so that blended edges of a line count
// as well. For the green used here, that accepts a green channel from 89 to 167 with red and blue
// up to 39.
int pixelsNear(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
                std::abs(c.blue() - color.blue()) < 40)
                ++count;
        }
    return count;
}

// The parameter is the chart type code.
class ChartTypes : public testing::TestWithParam<int> {};

TEST_P(ChartTypes, DrawEachSeriesInPiecesBetweenNullPoints)
{
    ChartControl control;
    control.resize(600, 400);
    control.show();
    fillTwoSeries(control.Data(), GetParam());
    QChart* chart = control.DrawnChart();

    // The 3-D types paint their series themselves; the chart keeps only their legend entries.
    if (GetParam() == ctLine2d || GetParam() == ctArea2d) {
        // The gap at rows 5 and 6 splits Model into rows 1 to 4 and rows 7 to 12: 4 points ending
        // at x = 4, then 6 points starting at x = 7. Target has no gap and stays in one piece.
        const std::vector<QList<QPointF>> model = piecesNamed(chart, "Model");
        ASSERT_EQ(model.size(), 2u);
        EXPECT_EQ(model[0].size(), 4);
        EXPECT_EQ(model[0].back().x(), 4);
        EXPECT_EQ(model[1].size(), 6);
        EXPECT_EQ(model[1].front().x(), 7);
        EXPECT_EQ(piecesNamed(chart, "Target").size(), 1u);
    }
    EXPECT_EQ(legendEntries(chart), QStringList({"Model", "Target"}));

    // The picture is checked for every type, and for the 3-D ones it is the only proof that the
    // series themselves are painted.
    const QImage picture = control.Picture();
    EXPECT_GT(pixelsNear(picture, green), 50);
    EXPECT_GT(pixelsNear(picture, red), 50);
}

INSTANTIATE_TEST_SUITE_P(Codes, ChartTypes, testing::Values(ctLine3d, ctLine2d, ctArea3d, ctArea2d));

TEST(ChartControl, TheThreeDimensionalTypesAreDrawnInDepthWithTheFrontSeriesOverTheOthers)
{
    // Each picture comes from a new control of the same size, so two pictures differ only by the
    // type and the colour of the Target series.
    const auto picture = [](int type, const QColor& back) {
        ChartControl control;
        control.resize(600, 400);
        fillTwoSeries(control.Data(), type);
        styleColumn(control.Data(), 2, "Target", back);
        return control.Picture();
    };
    const QColor blue(0, 0, 255);
    const int types[] = {ctLine2d, ctArea2d, ctLine3d, ctArea3d};
    std::map<int, QImage> pictures;
    for (const int type : types) {
        pictures[type] = picture(type, red);
        EXPECT_TRUE(pictures[type].save(QDir::current().filePath(QStringLiteral("chart_type_%1.png").arg(type))));
    }
    // Compares pixel by pixel over the size of the first picture, so both must have the same size.
    const auto difference = [](const QImage& a, const QImage& b) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                count += a.pixel(x, y) != b.pixel(x, y);
        return count;
    };
    // Each type its own picture; the depth changes a large part of it.
    const int area = pictures[ctLine2d].width() * pictures[ctLine2d].height();
    // For a picture of 600 by 400 pixels the area is 240000, so a flat type and its deep one must
    // differ in more than 24000 pixels, and the two deep types in more than 12000.
    for (const auto& [flat, deep] : {std::pair{ctLine2d, ctLine3d}, std::pair{ctArea2d, ctArea3d}})
        EXPECT_GT(difference(pictures[flat], pictures[deep]), area / 10) << flat;
    EXPECT_GT(difference(pictures[ctLine3d], pictures[ctArea3d]), area / 20);

    for (const int deep : {ctLine3d, ctArea3d}) {
        SCOPED_TRACE(deep);
        // Both series show; the one behind, whatever its colour, covers none of the front one.
        const int front = pixelsNear(pictures[deep], green);
        EXPECT_GT(front, 300);
        EXPECT_GT(pixelsNear(pictures[deep], red), 100);
        // Only the series behind changes from red to blue. If it covered part of the front one,
        // the green count could shift with the colour; the allowed difference is a fiftieth of the
        // count, so 20 for 1000 pixels.
        const QImage recoloured = picture(deep, blue);
        EXPECT_NEAR(pixelsNear(recoloured, green), front, front / 50);
        EXPECT_GT(pixelsNear(recoloured, blue), 100);
    }
}

TEST(ChartControl, HiddenSeriesAreNotDrawnAndHaveNoLegendEntry)
{
    ChartControl control;
    control.show();
    fillTwoSeries(control.Data(), ctLine2d);
    control.Data().SetSeriesHidden(2, true);
    QChart* chart = control.DrawnChart();
    EXPECT_TRUE(piecesNamed(chart, "Target").empty());
    EXPECT_EQ(legendEntries(chart), QStringList({"Model"}));
}

TEST(ChartControl, MarkersAndScatterShowThePointsOnly)
{
    ChartControl control;
    ChartData& data = control.Data();
    data.SetChartType(ctXY2d);
    data.SetColumnCount(2);
    data.SetRowCount(4);
    // For this type column 1 gives the x values and column 2 the y values. Row 2 lacks its y and
    // row 3 its x, so only (1, 10) and (4, 40) are left to draw.
    const std::vector<std::optional<double>> x{1, 2, std::nullopt, 4};
    const std::vector<std::optional<double>> y{10, std::nullopt, 30, 40};
    for (int row = 1; row <= 4; ++row) {
        data.SetPoint(row, 1, x[row - 1]);
        data.SetPoint(row, 2, y[row - 1]);
    }
    // Hiding the x column must not take the points away: the one series expected below is that of
    // column 2.
    data.SetSeriesHidden(1, true);
    SeriesStyle style = data.Series(2);
    style.lineShown = false;
    style.markersShown = true;
    data.SetSeries(2, style);

    QChart* chart = control.DrawnChart();
    ASSERT_EQ(chart->series().size(), 1);
    auto* points = qobject_cast<QScatterSeries*>(chart->series().front());
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->points(), QList<QPointF>({{1, 10}, {4, 40}}));
}

TEST(ChartControl, ValueAxisFollowsItsScale)
{
    struct Case {
        bool autoScale;
        double minimum;
        double maximum;
        bool expectExact;
    };
    // The first two ranges must be used exactly as given. A manual range from 0 to 0 has no
    // extent, so the axis only has to end up with a minimum below its maximum, as in the automatic
    // case.
    for (const Case& c : {Case{false, 1.8, 11, true}, Case{false, -0.002, 1.002, true}, Case{false, 0, 0, false},
                          Case{true, 0, 0, false}}) {
        ChartControl control;
        fillTwoSeries(control.Data(), ctLine2d);
        control.Data().SetScale(ValueAxisId::Primary, {c.autoScale, c.minimum, c.maximum, true});
        auto* axis = qobject_cast<QValueAxis*>(control.DrawnChart()->axes(Qt::Vertical).front());
        ASSERT_NE(axis, nullptr);
        if (c.expectExact) {
            EXPECT_DOUBLE_EQ(axis->min(), c.minimum);
            EXPECT_DOUBLE_EQ(axis->max(), c.maximum);
        } else {
            EXPECT_LT(axis->min(), axis->max());
        }
        // The automatic axis must enclose the data of fillTwoSeries, from 1 to 9.8.
        if (c.autoScale) {
            EXPECT_LE(axis->min(), 1.0);
            EXPECT_GE(axis->max(), 9.8);
        }
    }
}

// A chart of a small window shows its axis labels whole (Qt Charts would show "..." for them).
TEST(ChartControl, ASmallChartShowsItsAxisLabelsWhole)
{
    ChartControl control;
    control.resize(400, 110);
    fillTwoSeries(control.Data(), ctLine2d);
    // Limits with four digits and decimals make for long labels, which a chart 110 pixels high has
    // little room for.
    control.Data().SetScale(ValueAxisId::Primary, {false, 1000.25, 9000.75, true});
    control.show();
    // Whether labels are truncated is known only after layout, so the window has to be on screen
    // and its events handled before the check.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    QChart* chart = control.DrawnChart();
    QCoreApplication::processEvents();
    for (QAbstractAxis* axis : chart->axes())
        EXPECT_FALSE(axis->labelsTruncated()) << axis->orientation();
}

TEST(ChartControl, ChangesAreDrawnOnceControlReturnsToTheEventLoop)
{
    ChartControl control;
    fillTwoSeries(control.Data(), ctLine2d);
    QChart* chart = control.DrawnChart();
    control.Data().SetSeriesHidden(1, true);
    // The chart fetched before the change still shows the old series. DrawnChart is not called
    // again here, since it would bring the chart up to date itself and hide the delay under test.
    EXPECT_FALSE(piecesNamed(chart, "Model").empty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(piecesNamed(chart, "Model").empty());
}

TEST(ChartControl, EditCopyPutsThePictureOnTheClipboard)
{
    ChartControl control;
    control.resize(500, 300);
    fillTwoSeries(control.Data(), ctLine2d);
    // Emptied first, so that a picture left from earlier cannot pass the test. The control is
    // never shown, so copying must work without a window on screen.
    QApplication::clipboard()->clear();
    control.EditCopy();
    const QImage image = QApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(pixelsNear(image, green), 50);
}

TEST(ChartControl, ScreenshotOfTwoSeriesWithAGap)
{
    ChartControl control;
    control.resize(700, 420);
    fillTwoSeries(control.Data(), ctLine2d);
    control.Data().SetSeriesMarkersShown(1, true);
    // The blanks at both ends are deliberate: the last check expects the text back untrimmed.
    control.SetToolTipText(" Rows 1 to 12 ");
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    QTest::qWait(50);
    const QString path = QDir::current().filePath("chart_two_series_gap.png");
    ASSERT_TRUE(control.grab().save(path));
    EXPECT_EQ(control.DrawnChart()->toolTip(), " Rows 1 to 12 ");
}

TEST(ChartControl, MousePressesArePassedOn)
{
    ChartControl control;
    control.resize(400, 300);
    control.show();
    QSignalSpy spy(&control, &ChartControl::MouseDown);
    // The press goes to the chart view's viewport, the widget that gets the mouse, and must come
    // out as the control's own signal.
    QWidget* viewport = control.findChild<QChartView*>()->viewport();
    QTest::mousePress(viewport, Qt::RightButton, Qt::ShiftModifier, QPoint(20, 10));
    ASSERT_EQ(spy.size(), 1);
    const QList<QVariant> args = spy.front();
    // The signal carries button, shift state, x and y. The right button arrives as 2 and the Shift
    // key as 1.
    EXPECT_EQ(args[0].toInt(), 2);
    EXPECT_EQ(args[1].toInt(), 1);
    // Positions are relative to the control, not the viewport, and in twips at 15 per pixel: a
    // point 20 pixels from the control's left edge gives 300.
    const QPoint at = viewport->mapTo(&control, QPoint(20, 10));
    EXPECT_EQ(args[2].toDouble(), at.x() * 15);
    EXPECT_EQ(args[3].toDouble(), at.y() * 15);
}

}  // namespace
