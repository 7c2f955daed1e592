/*
 * Checks the chart-to-XML writer and its reader against an in-memory chart with 1-based rows and
 * columns. Some tests compare the written text itself, while others send a chart through the
 * writer and reader and compare the result with what went in. The rest feed hand-written text to
 * the reader alone, to pin down how it treats number formats and input it can't use.
 */
#include "shell/core/ChartDataXml.h"

#include "TestChartGrid.h"
#include "TestText.h"

#include "shelltest/ScopedLocale.h"

#include <gtest/gtest.h>

using shell::ChartDataFromXml;
using shell::ChartDataToXml;

namespace {

// Collects one column from row 1 to the last row, keeping nulls as nullopt, so that a comparison
// covers both the number of rows and the gaps.
std::vector<std::optional<double>> column(const TestChartGrid& chart, int c)
{
    std::vector<std::optional<double>> points;
    for (int r = 1; r <= chart.RowCount(); ++r)
        points.push_back(chart.Point(r, c));
    return points;
}

}  // namespace

TEST(ChartDataXmlTest, WritesLabelsFlagsAndValuesWithAPointInAnyLocale)
{
    // The comma locale is in force while the text is written, so formatting that followed the
    // locale would give 1,5 and fail.
    const ScopedLocale locale(commaLocale());
    TestChartGrid chart(2, 3);
    chart.SetColumnLabel(1, "A");
    chart.SetColumnLabel(2, "a<b&c");
    chart.SetSeriesHidden(2, true);
    chart.SetPoint(1, 1, 1.5);
    chart.SetPoint(3, 1, shell::ChartMissingValue);  // row 2 stays null: both are left out
    chart.SetPoint(1, 2, 2);
    chart.SetPoint(2, 2, 0.25);
    chart.SetPoint(3, 2, -2.5e20);

    // Skipped points leave no placeholder: column 1 has a single r element for its three rows,
    // although the header still says rows='3'.
    EXPECT_EQ(ChartDataToXml(chart),
              "<chart columns='2'  rows='3'><labels><label ix='1'>A</label><label ix='2'>a&lt;b&amp;c</label></labels>"
              "<col id='1' hidden='False'><r>1.5</r></col>"
              "<col id='2' hidden='True'><r>2</r><r>0.25</r><r>-2.5E+20</r></col></chart>");
}

TEST(ChartDataXmlTest, RestoresWhatItWrote)
{
    // Ten rows stay far below the 500-row limit, so the points come back one for one.
    TestChartGrid chart(3, 10);
    chart.fillNumbered();
    chart.SetColumnLabel(1, "Target");
    chart.SetColumnLabel(2, "a<b&c");
    chart.SetSeriesHidden(3, true);
    const QString text = ChartDataToXml(chart);
    ASSERT_TRUE(text.startsWith("<chart columns='3'  rows='10'>"));

    TestChartGrid restored;
    ChartDataFromXml(text, restored);

    ASSERT_EQ(restored.ColumnCount(), 3);
    EXPECT_EQ(restored.RowCount(), 10);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(restored.ColumnLabel(c), chart.ColumnLabel(c));
        EXPECT_EQ(restored.SeriesHidden(c), chart.SeriesHidden(c));
        EXPECT_EQ(column(restored, c), column(chart, c));
    }
}

TEST(ChartDataXmlTest, LongSeriesAreThinnedToAtMost500Rows)
{
    // step = 1 up to 500 rows, else R / 500 + 1 rounded half to even
    const struct {
        // The kept rows are 1, 1 + step, 1 + 2 * step and so on. For 750 rows, 750 / 500 + 1 = 2.5
        // rounds to 2 and leaves 375 rows; for 1250 rows, 3.5 rounds to 4 and leaves 313, the last
        // being row 1249.
        int stored;
        int step;
        int rows;
    } cases[] = {{500, 1, 500}, {501, 2, 251}, {750, 2, 375}, {1000, 3, 334}, {1250, 4, 313}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TestChartGrid chart(1, c.stored);
        chart.fillNumbered();
        TestChartGrid restored;
        ChartDataFromXml(ChartDataToXml(chart), restored);

        ASSERT_EQ(restored.RowCount(), c.rows);
        // fillNumbered puts 1000 * column + row in a cell, so a value tells which stored row it
        // came from. With step 3, restored row 2 must hold 1004, the value of stored row 4.
        for (int r = 1; r <= c.rows; ++r)
            ASSERT_EQ(restored.Point(r, 1), 1000 + 1 + (r - 1) * c.step) << "row " << r;
    }
    // With step 3 the last kept row is 1 + 333 * 3 = 1000, so the end of this series survives the
    // thinning.
    TestChartGrid thousand(1, 1000);
    thousand.fillNumbered();
    TestChartGrid restored;
    ChartDataFromXml(ChartDataToXml(thousand), restored);
    EXPECT_EQ(restored.Point(334, 1), 1000 + 1000);
}

TEST(ChartDataXmlTest, FourSeriesGetTheirLabelsAndFlagsButOnlyThreeTheirData)
{
    TestChartGrid chart(4, 5);
    chart.fillNumbered();
    for (int c = 1; c <= 4; ++c) {
        chart.SetColumnLabel(c, QStringLiteral("L%1").arg(c));
        chart.SetSeriesHidden(c, c % 2 == 0);
    }
    TestChartGrid restored;
    ChartDataFromXml(ChartDataToXml(chart), restored);

    ASSERT_EQ(restored.ColumnCount(), 4);
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(restored.ColumnLabel(c), QStringLiteral("L%1").arg(c));
        EXPECT_EQ(restored.SeriesHidden(c), c % 2 == 0);
    }
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(column(restored, c), column(chart, c));
    // The fourth column exists with the full five rows, but its points are null.
    EXPECT_EQ(column(restored, 4), std::vector<std::optional<double>>(5));
}

TEST(ChartDataXmlTest, ValuesReadWithEitherDecimalSeparator)
{
    // The third value is not a number. It must become null and still take up its row, so that 0,25
    // lands in row 4.
    const QString text = "<chart columns='1'  rows='4'><labels><label ix='1'>x</label></labels>"
                         "<col id='1' hidden='False'><r>1,5</r><r>-2.5E+20</r><r>abc</r><r>0,25</r></col></chart>";
    for (const QLocale& locale : {pointLocale(), commaLocale()}) {
        const ScopedLocale scoped(locale);
        TestChartGrid chart;
        ChartDataFromXml(text, chart);
        EXPECT_EQ(column(chart, 1), (std::vector<std::optional<double>>{1.5, -2.5e20, std::nullopt, 0.25}));
    }
}

TEST(ChartDataXmlTest, TextThatIsNoChartLeavesTheChartAsItWas)
{
    // The cases cover text without a root element, XML that is not well formed, a column count
    // that is not a number, and a negative count in either direction.
    for (const char* text :
         {"", "<chart columns='1'  rows='1'><labels><label ix='1'>a<b</label>", "<chart columns='x'  rows='3'/>",
          "<chart columns='-1'  rows='3'/>", "<chart columns='1'  rows='-3'/>"}) {
        SCOPED_TRACE(text);
        TestChartGrid chart(2, 2);
        chart.fillNumbered();
        chart.SetColumnLabel(1, "kept");
        ChartDataFromXml(QString::fromUtf8(text), chart);
        EXPECT_EQ(chart.ColumnCount(), 2);
        EXPECT_EQ(chart.ColumnLabel(1), "kept");
        EXPECT_EQ(column(chart, 2), (std::vector<std::optional<double>>{2001, 2002}));
    }
}
