/*
 * Checks the text and pictures that the copy functions put on the clipboard. Data sets, grids and
 * list views become tab-separated cells with CR LF between rows and none after the last one, while
 * a chart becomes an image. A test builds a small source, copies it and reads the clipboard back.
 */
#include "shell/ClipboardFunctions.h"

#include <grid/FlexGridView.h>

#include "SizedDataSet.h"
#include "TestText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// The clipboard is shared by the whole application, so a test has to copy before it reads, or it
// sees what an earlier copy left.
QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

}  // namespace

TEST(ClipboardFunctionsTest, DataSetsWithAndWithoutLabels)
{
    SizedDataSet unlabelled(2, 3);
    CopyDataSetToClipboard(unlabelled, "D.V.");
    // Copied numbers use the decimal separator of the default locale, so the expected text is
    // built with it.
    const QString point = QLocale().decimalPoint();
    // Without labels, columns are headed d0, d1 and so on, but the last one takes the name passed
    // in.
    EXPECT_EQ(clipboardText(),
              "d0\td1\tD.V.\r\n0\t0" + point + "1\t0" + point + "2\r\n1\t1" + point + "1\t1" + point + "2");

    SizedDataSet labelled(1, 2, {"x", "Time"});
    CopyDataSetToClipboard(labelled, "Time Series");
    // The last column has its own label here, so the passed name is not used.
    EXPECT_EQ(clipboardText(), "x\tTime\r\n0\t0" + point + "1");

    // A transformed series: only its first column has a label.
    SizedDataSet embedded(1, 3, {"sunactivity"});
    CopyDataSetToClipboard(embedded, "D.V.");
    EXPECT_EQ(clipboardText(), "sunactivity\td1\tD.V.\r\n0\t0" + point + "1\t0" + point + "2");

    SizedDataSet empty(0, 1);
    CopyDataSetToClipboard(empty, "Time Series");
    // Without rows only the header is left, with no line end after it.
    EXPECT_EQ(clipboardText(), "Time Series");
}

TEST(ClipboardFunctionsTest, GridsFromTheFirstNonFixedColumn)
{
    const struct {
        int fixedCols;
        const char* text;
    } cases[] = {
        {0, "h0\th1\th2\r\na\tb\tc\r\n\t\t"},
        {1, "h1\th2\r\nb\tc\r\n\t"},
    };
    for (const auto& c : cases) {
        FlexGridView grid;
        grid.SetRows(3);
        grid.SetCols(3);
        grid.SetFixedCols(c.fixedCols);
        for (int col = 0; col < 3; ++col) {
            // Row 2 is never filled. It is still copied, as empty cells: two tabs for three
            // columns, one tab when the first column is fixed.
            grid.SetTextMatrix(0, col, QStringLiteral("h%1").arg(col));
            grid.SetTextMatrix(1, col, QString(QChar(u'a' + col)));
        }
        CopyGridToClipboard(grid);
        EXPECT_EQ(clipboardText(), c.text) << c.fixedCols;
    }
}

TEST(ClipboardFunctionsTest, ListViewsWithHeadersAndSubItems)
{
    QTreeWidget list;
    list.setHeaderLabels({"Model", "Fitness", "R-square"});
    new QTreeWidgetItem(&list, QStringList{"#1", "900", "0.9"});
    // This item has no third text, so its line must end in a tab to keep the columns aligned.
    new QTreeWidgetItem(&list, QStringList{"#2", "950"});
    CopyListViewToClipboard(list);
    EXPECT_EQ(clipboardText(), "Model\tFitness\tR-square\r\n#1\t900\t0.9\r\n#2\t950\t");
}

TEST(ClipboardFunctionsTest, ChartsAsPictures)
{
    QLabel chart("chart");
    chart.resize(120, 80);
    CopyChartToClipboard(chart);
    const QImage picture = QGuiApplication::clipboard()->image();
    // The picture takes the size of the widget.
    EXPECT_EQ(picture.size(), QSize(120, 80));
}
