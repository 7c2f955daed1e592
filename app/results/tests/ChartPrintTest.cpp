// Charts on paper and in the user's number format: printed whole on any page, axis numbers with
// the user's decimal separator on screen and in print.
#include "results/ChartControl.h"

#include "shell/SharedPrintFunctions.h"
#include "shelltest/PdfPages.h"
#include "shelltest/ScopedLocale.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QChart>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int Dpi = 72;

// "Target" from -0.6 to 74.8 on the left axis, "Error" on a right axis of its own; the legend
// right of the plot, the last thing to the right.
void fillWideChart(ChartData& data, int chartType)
{
    data.SetChartType(chartType);
    data.SetColumnCount(chartType == ctXY2d ? 4 : 2);
    data.SetRowCount(40);
    data.SetLegendLocation(llRight);
    const QColor colours[] = {QColor(0, 128, 0), QColor(200, 0, 0), QColor(0, 0, 200), QColor(120, 60, 0)};
    for (int column = 1; column <= data.ColumnCount(); ++column) {
        data.SetColumnLabel(column, column % 2 == 1 ? QStringLiteral("Target") : QStringLiteral("Error"));
        SeriesStyle style = data.Series(column);
        style.penColor = colours[column - 1];
        style.secondaryAxis = chartType != ctXY2d && column == 2;
        data.SetSeries(column, style);
    }
    for (int row = 1; row <= 40; ++row) {
        const double value = -0.6 + 75.4 * (row - 1) / 39.0;
        if (chartType == ctXY2d) {
            data.SetPoint(row, 1, row * 0.25);
            data.SetPoint(row, 2, value);
            data.SetPoint(row, 3, row * 0.25);
            data.SetPoint(row, 4, value / 2);
        } else {
            data.SetPoint(row, 1, value);
            data.SetPoint(row, 2, 0.1 * std::sin(row / 3.0));
        }
    }
}

void printTo(ChartControl& chart, QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    shell::PrintChart(chart, printer);
}

// The chart as a person sees it, laid out on screen.
void showChart(ChartControl& chart, int width, int height)
{
    chart.resize(width, height);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    chart.DrawnChart();
    QCoreApplication::processEvents();
}

TEST(ChartPrinting, TheChartStandsAtItsOwnSizeOrScaledDownWithItsAspect)
{
    struct Case {
        QSizeF size;
        QSizeF area;
        QSizeF placed;
    };
    for (const Case& c : {Case{{400, 300}, {800, 1000}, {400, 300}}, Case{{1600, 600}, {800, 1000}, {800, 300}},
                          Case{{600, 2000}, {800, 1000}, {300, 1000}}, Case{{800, 1000}, {800, 1000}, {800, 1000}},
                          Case{{0, 300}, {800, 1000}, {0, 0}}, Case{{400, 300}, {0, 0}, {0, 0}}}) {
        const QRectF placed = shell::FitOnPage(c.size, c.area);
        EXPECT_EQ(placed.topLeft(), QPointF(0, 0));
        EXPECT_NEAR(placed.width(), c.placed.width(), 1e-9) << c.size.width() << " x " << c.size.height();
        EXPECT_NEAR(placed.height(), c.placed.height(), 1e-9) << c.size.width() << " x " << c.size.height();
    }
}

// A chart 1,200 pixels wide on A4 and Letter, upright and across: the whole chart, its right axis
// and legend included, lies inside the printable area, scaled down as one.
TEST(ChartPrinting, AWideChartPrintsWholeInsideThePrintableAreaOfEveryPage)
{
    if (!shelltest::CanRasterisePdf())
        GTEST_SKIP() << "pdftoppm is not installed (scripts/setup-checks installs it)";
    ChartControl chart;
    fillWideChart(chart.Data(), ctLine2d);
    showChart(chart, 1200, 520);
    const QImage screen = chart.grab().toImage();
    const QRect onScreen = shelltest::InkedRect(screen);
    ASSERT_GT(onScreen.right(), 1100) << "the legend stands at the right";

    struct Page {
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        const char* name;
    };
    QTemporaryDir dir;
    for (const Page& p : {Page{QPageSize::A4, QPageLayout::Portrait, "a4-portrait"},
                          Page{QPageSize::A4, QPageLayout::Landscape, "a4-landscape"},
                          Page{QPageSize::Letter, QPageLayout::Portrait, "letter-portrait"},
                          Page{QPageSize::Letter, QPageLayout::Landscape, "letter-landscape"}}) {
        SCOPED_TRACE(p.name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(p.size));
        printer.setPageOrientation(p.orientation);
        const QString pdf = dir.filePath(QString::fromLatin1(p.name) + QStringLiteral(".pdf"));
        printTo(chart, printer, pdf);
        const QImage page = shelltest::RasterisedPdfPage(pdf, Dpi);
        ASSERT_FALSE(page.isNull());
        page.save(QDir::current().filePath(QStringLiteral("printed_chart_%1.png").arg(QLatin1String(p.name))));

        const QRect printable = shelltest::PrintableRect(printer, Dpi);
        const QRect inked = shelltest::InkedRect(page);
        EXPECT_TRUE(printable.adjusted(-1, -1, 1, 1).contains(inked)) << "drawn past the printable area";
        // The chart fills the printable width, its height in proportion.
        const double scale = printable.width() / 1200.0;
        EXPECT_LT(scale, 1.0);
        const QRectF expected(printable.left() + onScreen.left() * scale, printable.top() + onScreen.top() * scale,
                              onScreen.width() * scale, onScreen.height() * scale);
        EXPECT_NEAR(inked.left(), expected.left(), 4);
        EXPECT_NEAR(inked.right(), expected.right(), 4) << "right axis and legend";
        EXPECT_NEAR(inked.bottom(), expected.bottom(), 4);
    }
    // The clipboard keeps the chart's picture.
    EXPECT_EQ(QApplication::clipboard()->image().size(), screen.size());
}

// The numbers of an axis as drawn on screen: the texts of the chart's scene.
QStringList drawnTexts(QChart* chart)
{
    QStringList texts;
    for (QGraphicsItem* item : chart->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text != nullptr && item->isVisible())
            texts.append(text->toPlainText());
    return texts;
}

// Every chart type under a comma locale: the axis numbers carry the comma on screen and on paper,
// as the grids beside the chart write their figures.
TEST(ChartPrinting, AxisNumbersAreWrittenWithTheUsersDecimalSeparator)
{
    const ScopedLocale comma(commaLocale());
    QTemporaryDir dir;
    for (const int type : {ctLine2d, ctArea2d, ctXY2d, ctLine3d, ctArea3d}) {
        SCOPED_TRACE(type);
        ChartControl chart;
        fillWideChart(chart.Data(), type);
        chart.Data().SetScale(ValueAxisId::Primary, {false, -0.6, 74.8, true});
        showChart(chart, 900, 420);
        if (type != ctLine3d && type != ctArea3d) {
            const QStringList texts = drawnTexts(chart.DrawnChart());
            EXPECT_TRUE(texts.contains("-0,6")) << texts.join(u' ').toStdString();
            EXPECT_TRUE(texts.contains("74,8")) << texts.join(u' ').toStdString();
            EXPECT_FALSE(texts.join(u' ').contains(u'.')) << texts.join(u' ').toStdString();
        }
        if (!shelltest::CanRasterisePdf())
            continue;
        QPrinter printer(QPrinter::HighResolution);
        const QString pdf = dir.filePath(QStringLiteral("chart%1.pdf").arg(type));
        printTo(chart, printer, pdf);
        const QString printed = shelltest::PdfText(pdf);
        EXPECT_TRUE(printed.contains("-0,6")) << printed.toStdString();
        EXPECT_TRUE(printed.contains("74,8")) << printed.toStdString();
        EXPECT_FALSE(printed.contains("74.8")) << printed.toStdString();
        shelltest::RasterisedPdfPage(pdf, Dpi).save(
            QDir::current().filePath(QStringLiteral("printed_chart_type%1.png").arg(type)));
    }
}

}  // namespace
