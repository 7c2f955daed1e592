// The live chart: its drawing, its members and its picture on the clipboard.
#include "runcontrol/Chart.h"
#include "runcontrol/SharedClipBoardFunctions.h"

#include "testruns/ErrorMatchers.h"

#include "ChartFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include <cmath>

using namespace runcontrol;

namespace {

// The same three colours as kRed, kBlue and kGreen, in the form in which the pixels of a grabbed
// picture are compared.
const QColor kRedPixel(255, 0, 0);
const QColor kBluePixel(0, 0, 255);
const QColor kGreenPixel(0, 128, 0);

class ChartTest : public ChartFixture {
protected:
    // Series 0 red with maximum 1000, visible, the chart laid out.
    void setUpOneSeries()
    {
        chart.Init();
        chart.SetLeftAxisMaxValue("1000");
        chart.SetSeriesColor(0, kRed);
        chart.SetSeriesVisibility(0, true);
        chart.SetSeriesMaxValue(0, 1000);
        chart.SetSeriesName(0, "Best Fitness");
    }
};

}  // namespace

// A value lands at its share of the maximum, counted from the bottom row: with a maximum of 1000,
// the value 1000 is on row 0, 500 halfway and 0 on the last row.
TEST_F(ChartTest, ValuesLandOnTheRowsOfTheirShareOfTheMaximum)
{
    chart.Init();
    chart.SetLeftAxisMaxValue("1000");
    // The fourth colour is yellow (red and green full, blue 0). Its value of 1500 lies above the
    // maximum.
    const uint32_t colours[] = {kRed, kBlue, kGreen, 0x00FFFF};
    const float values[] = {1000, 500, 0, 1500};
    for (int32_t i = 0; i < 4; ++i) {
        chart.SetSeriesColor(i, colours[i]);
        chart.SetSeriesVisibility(i, true);
        chart.SetSeriesMaxValue(i, 1000);
    }
    chart.Redraw();
    for (int32_t i = 0; i < 4; ++i)
        chart.AddPoint(i, values[i]);

    const QImage image = plot();
    const int bottom = image.height() - 1;
    ASSERT_GT(bottom, 100);
    EXPECT_EQ(image.pixelColor(0, 0), kRedPixel);
    EXPECT_EQ(image.pixelColor(0, static_cast<int>(std::lround(bottom / 2.0))), kBluePixel);
    EXPECT_EQ(image.pixelColor(0, bottom), kGreenPixel);
    // Looks at the whole chart, not just the plot, so a point above the maximum may not spill over
    // the frame either.
    EXPECT_EQ(pixelsOf(chart.grab().toImage(), QColor(255, 255, 0)), 0);
    // Three pixels in all: one dot for each of the values within the range.
    EXPECT_EQ(pixelsOf(image, chart.BackColor()), image.width() * image.height() - 3);
}

// A first point has nothing to be joined to and is a single pixel; the second is drawn with a line
// from the first.
TEST_F(ChartTest, TheFirstPointIsADotAndTheSecondIsJoinedToIt)
{
    setUpOneSeries();
    chart.AddPoint(0, 0);
    QImage image = plot();
    const int bottom = image.height() - 1;
    EXPECT_EQ(image.pixelColor(0, bottom), kRedPixel);
    EXPECT_EQ(pixelsOf(image, kRedPixel), 1);

    chart.AddPoint(0, 1000);
    image = plot();
    // The line climbs from the bottom to the top within one step, which at this width is about one
    // pixel, so it covers nearly every row in column 0 or 1.
    EXPECT_GE(pixelsOf(image, kRedPixel), bottom);
    EXPECT_TRUE(image.pixelColor(0, bottom / 2) == kRedPixel || image.pixelColor(1, bottom / 2) == kRedPixel);
}

// A lap holds 500 generations. The 501st is stored but not shown, and the 502nd clears the plot
// and draws both, so that a new lap begins with a line and not with a lone dot.
TEST_F(ChartTest, AfterALapOfFiveHundredGenerationsTheNextLapOpensWithTwoGenerationsAtTheLeftEdge)
{
    setUpLikeRunPanel(chart);
    for (int generation = 0; generation < 500; ++generation)
        plotGeneration(chart, 400 + generation, 300, 0.5);
    EXPECT_EQ(chart.DrawPoints(), 500);
    const QImage fullLap = plot();
    // The average stays at 300, giving a flat blue line along almost the full width.
    EXPECT_GT(pixelsOf(fullLap, kBluePixel), 400);

    // The generation after a full lap is held: the lap stays on show.
    plotGeneration(chart, 500, 500, 0.5);
    EXPECT_EQ(chart.DrawPoints(), 500);
    EXPECT_EQ(plot(), fullLap);

    chart.AddPoint(0, 500);
    // Two points already: the held generation and this one.
    EXPECT_EQ(chart.Series(0)->CurrentPoint, 2);
    const QImage image = plot();
    // The first point of the new lap wipes the old picture for all series; blue and green have not
    // been given their points yet.
    EXPECT_EQ(pixelsOf(image, kBluePixel), 0);
    EXPECT_EQ(pixelsOf(image, kGreenPixel), 0);
    EXPECT_GE(pixelsOf(image, kRedPixel), 1);
    // Two generations lie about a pixel apart, so the joined pair covers at most three pixels.
    EXPECT_LE(pixelsOf(image, kRedPixel), 3);
    EXPECT_EQ(image.pixelColor(0, static_cast<int>(std::lround((image.height() - 1) / 2.0))), kRedPixel);
    chart.AddPoint(1, 500);
    chart.AddPoint(2, 0.5);
    chart.IncrementDrawPoints();
    // The count starts again with the new lap: the held generation and the one just completed.
    EXPECT_EQ(chart.DrawPoints(), 2);
    EXPECT_EQ(chart.Series(2)->CurrentPoint, 2);
}

TEST_F(ChartTest, ARunEndingOnALapBoundaryKeepsItsLastLapAndTheStateShowsTheSamePicture)
{
    // Best fitness on the top row, the average halfway down, R-square on the bottom row.
    const struct {
        int generations;
        int32_t drawPoints;
        // A low bound, since neighbouring points can fall on the same pixel.
        int pixelsOfEachSeries;  // at least
    } cases[] = {{500, 500, 400}, {1000, 500, 400}, {501, 500, 400}, {502, 2, 1}, {499, 499, 400}, {1234, 234, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.generations);
        setUpLikeRunPanel(chart);
        for (int generation = 0; generation < c.generations; ++generation)
            plotGeneration(chart, 1000, 500, 0);
        EXPECT_EQ(chart.DrawPoints(), c.drawPoints);
        const QImage drawn = plot();
        chart.Redraw();
        const QImage repainted = plot();
        // The picture built up point by point must equal the one Redraw makes from the stored
        // points.
        EXPECT_EQ(repainted, drawn);
        for (const QColor& colour : {kRedPixel, kBluePixel, kGreenPixel}) {
            EXPECT_GE(pixelsOf(repainted, colour), c.pixelsOfEachSeries);
            if (c.drawPoints == 2) {
                EXPECT_LE(pixelsOf(repainted, colour), 3);
            }
        }

        Chart reloaded(errors);
        // The same size again, as the distance between points depends on the width.
        reloaded.resize(chart.size());
        reloaded.show();
        reloaded.FromString(chart.ToString());
        EXPECT_EQ(reloaded.DrawPoints(), c.drawPoints);
        const QWidget* pic = reloaded.findChild<QWidget*>(QStringLiteral("pic"));
        EXPECT_EQ(reloaded.grab().toImage().copy(pic->geometry()), repainted);
    }
    EXPECT_TRUE(errors.reports.empty());
}

// Three reasons for drawing nothing: a point marked not valid, a series that is not visible, and a
// maximum of 0, which gives no share to draw. The points are stored all the same.
TEST_F(ChartTest, HiddenSeriesPointsNotValidAndAZeroMaximumDrawNothingButAreKept)
{
    setUpOneSeries();
    chart.SetSeriesColor(1, kBlue);
    chart.SetSeriesMaxValue(1, 1000);  // not visible
    chart.SetSeriesColor(2, kGreen);
    chart.SetSeriesVisibility(2, true);  // maximum 0
    chart.AddPoint(0, 500, false);
    chart.AddPoint(1, 500);
    chart.AddPoint(2, 500);
    chart.IncrementDrawPoints();
    const QImage image = plot();
    EXPECT_EQ(pixelsOf(image, chart.BackColor()), image.width() * image.height());
    EXPECT_EQ(chart.Series(1)->Points[0].Value, 500);
    EXPECT_EQ(chart.Series(2)->LastPoint, 1);

    // A replay closes the gap of the point that was not valid.
    chart.AddPoint(0, 1000);
    chart.IncrementDrawPoints();
    chart.Redraw();
    // Series 0 holds two points, but the replay counts just the valid one, so it moves to the left
    // edge: 1000 out of 1000 is the top pixel of column 0.
    EXPECT_EQ(chart.Series(0)->CurrentPoint, 1);
    EXPECT_EQ(plot().pixelColor(0, 0), kRedPixel);
}

TEST_F(ChartTest, AResizeLaysTheChartOutAndSpacesThePointsByTheNewWidth)
{
    setUpLikeRunPanel(chart);
    plotGeneration(chart, 500, 250, 0.25);
    chart.resize(900, 500);
    QWidget* pic = chart.findChild<QWidget*>(QStringLiteral("pic"));
    // The width is shared among the 500 generations of a lap: a plot 850 pixels wide gives a step
    // of 1.7.
    EXPECT_FLOAT_EQ(chart.XStep(), pic->width() / 500.0f);
    EXPECT_GT(pic->width(), 800);
    EXPECT_EQ(labelOf("lblLegend", 2)->geometry().right(), pic->geometry().right());
    // The point is still there at half height although no Redraw was called: the resize repaints
    // the stored points.
    EXPECT_EQ(plot().pixelColor(0, static_cast<int>(std::lround((pic->height() - 1) / 2.0))), kRedPixel);
}

TEST_F(ChartTest, SeriesSettersRaiseSubscriptOutOfRange)
{
    // Before Init there are no series, so even index 0 is out of range.
    expectNumberedError([&] { chart.SetSeriesColor(0, 255); }, 9, "Chart", "Subscript out of range");
    // Redraw and AddPoint tolerate a chart without series, so painting or plotting before Init
    // raises nothing.
    chart.Redraw();
    chart.AddPoint(0, 1);
    chart.Init();
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { chart.SetSeriesMaxValue(10, 1); }, [&] { chart.SetSeriesColor(-1, 255); },
             [&] { chart.SetSeriesVisibility(10, true); }, [&] { chart.SetSeriesCurrentPoint(10, 0); }})
        EXPECT_EQ(errorNumber(call), 9);
    // AddPoint ignores an index out of range, where the setters above raise. The check that
    // follows shows that none of these calls reported anything.
    chart.AddPoint(10, 1);
    EXPECT_TRUE(errors.reports.empty());

    // SetSeriesName reports and raises again unless handled.
    errors.handled = false;
    EXPECT_EQ(errorNumber([&] { chart.SetSeriesName(10, "x"); }), 9);
    errors.handled = true;
    EXPECT_EQ(errorNumber([&] { chart.SetSeriesName(10, "x"); }), 0);
    // Both calls were reported; the handler's answer decides only whether the error is raised
    // again.
    ASSERT_EQ(errors.reports.size(), 2u);
    EXPECT_EQ(errors.reports[0].source, "DOVRegressionTool_Chart_SetSeriesName");
}

TEST_F(ChartTest, AxisTextsDataFieldAndLegendEntries)
{
    chart.SetLeftAxisMaxValue("1000");
    EXPECT_EQ(labelOf("lblScale", 0)->text(), "1000");
    // Five characters are too many for the left label, which shows "Max" instead, while the chart
    // keeps the text it was given. The right label shows the same text in full.
    chart.SetLeftAxisMaxValue("10000");
    EXPECT_EQ(labelOf("lblScale", 0)->text(), "Max");
    EXPECT_EQ(chart.LeftAxisMaxValue(), "10000");
    chart.SetLeftAxisMaxValue("Max");
    EXPECT_EQ(chart.LeftAxisMaxValue(), "Max");
    chart.SetRightAxisMaxValue("10000");
    EXPECT_EQ(labelOf("lblScale", 1)->text(), "10000");

    // Writing the property has no effect: it reads 100 whatever was set.
    chart.setProperty("DataField", 3);
    EXPECT_EQ(chart.property("DataField").toInt(), 100);

    chart.Init();
    chart.SetSeriesName(1, "a");
    chart.SetSeriesName(1, "a");
    EXPECT_EQ(chart.findChildren<QLabel*>("lblLegend").size(), 3);
    EXPECT_EQ(labelOf("lblLegend", 1)->text(), "a");
    chart.Init();
    // Init takes the legend back to a single label.
    EXPECT_EQ(chart.findChildren<QLabel*>("lblLegend").size(), 1);
}

TEST_F(ChartTest, EditCopyPutsThePictureOnTheClipboardAndASecondCopyReplacesIt)
{
    setUpLikeRunPanel(chart);
    plotGeneration(chart, 500, 250, 0.5);
    chart.resize(400, 300);
    chart.EditCopy();
    QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(400, 300));
    // Both pictures are brought to one format, so that the pixels are compared and not the way the
    // clipboard stores them.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              chart.grab().toImage().convertToFormat(QImage::Format_RGB32));

    QLabel other("other");
    other.resize(120, 40);
    SharedClipBoardFunctions::CopyPictureToClipboard(&other);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(120, 40));
    // Without a widget nothing is copied, and the clipboard keeps the picture of the label.
    SharedClipBoardFunctions::CopyPictureToClipboard(nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(120, 40));
}

// Draws curves like those of a real run and saves the picture in the working directory for a look
// by eye; the check on the green pixels just makes sure that a curve was drawn.
TEST_F(ChartTest, ThreeHundredGenerationsAsAPicture)
{
    setUpLikeRunPanel(chart);
    for (int generation = 0; generation < 300; ++generation) {
        // Climbs from 100 at generation 0 to about 994 at generation 299. The average swings
        // between 45 and 65 percent of it, and the R-square runs from about 0.1 to 0.96.
        const float best = 1000 - 900 * std::exp(-generation / 60.0f);
        plotGeneration(chart, best, best * (0.55f + 0.1f * std::sin(generation / 7.0f)), best / 1000 * 0.97f);
    }
    const QImage picture = chart.grab().toImage();
    EXPECT_TRUE(picture.save(QStringLiteral("chart-300-generations.png")));
    EXPECT_GT(pixelsOf(picture, kGreenPixel), 250);
}
