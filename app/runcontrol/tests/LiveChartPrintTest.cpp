// The live chart on paper: whole on the page, its right axis and legend included.
#include "shell/SharedPrintFunctions.h"
#include "shelltest/PdfPages.h"

#include "ChartFixture.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

class LiveChartPrintTest : public ChartFixture {};

// Compares where ink lies in a screen grab of the chart with where it lies on the rasterised PDF
// page, so a cut axis or legend shows up as a moved edge.
TEST_F(LiveChartPrintTest, AWideLiveChartPrintsWholeInsideThePrintableArea)
{
    if (!shelltest::CanRasterisePdf())
        GTEST_SKIP() << "pdftoppm is not installed (scripts/setup-checks installs it)";
    chart.resize(1200, 480);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    setUpLikeRunPanel(chart);
    // The first curve climbs from 100 at generation 0 to about 994 at generation 299, and the
    // third from 0.097 to about 0.96.
    for (int generation = 0; generation < 300; ++generation) {
        const float best = 1000 - 900 * std::exp(-generation / 60.0f);
        plotGeneration(chart, best, best * 0.6f, best / 1000 * 0.97f);
    }
    const QRect onScreen = shelltest::InkedRect(chart.grab().toImage());
    // Without ink this far right on screen, the right edge compared below would not be the axis.
    ASSERT_GT(onScreen.right(), 1100) << "the right axis stands at the right";

    // The page image and the printable rectangle must share this resolution, or their pixels could
    // not be compared.
    constexpr int Dpi = 72;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("live.pdf"));
    shell::PrintChart(chart, printer);
    const QImage page = shelltest::RasterisedPdfPage(dir.filePath("live.pdf"), Dpi);
    ASSERT_FALSE(page.isNull());
    page.save(QDir::current().filePath("printed_live_chart.png"));

    const QRect printable = shelltest::PrintableRect(printer, Dpi);
    const QRect inked = shelltest::InkedRect(page);
    // One pixel of slack on each side absorbs rounding at the edges.
    EXPECT_TRUE(printable.adjusted(-1, -1, 1, 1).contains(inked)) << "drawn past the printable area";
    // The chart's 1200 pixels span the printable width: at a width of 540 the scale is 0.45, and
    // ink at 1180 on screen is expected 531 from the left. The same scale serves the bottom edge,
    // so a stretched chart fails too.
    const double scale = printable.width() / 1200.0;
    EXPECT_NEAR(inked.left(), printable.left() + onScreen.left() * scale, 4);
    EXPECT_NEAR(inked.right(), printable.left() + onScreen.right() * scale, 4) << "right axis";
    EXPECT_NEAR(inked.bottom(), printable.top() + onScreen.bottom() * scale, 4) << "legend";
}

}  // namespace
