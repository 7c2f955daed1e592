/*
 * Fills charts from small text grids and compares the points, row ranges, captions, axis limits
 * and caps with expected values. Helpers write a settings file holding the caps and build a grid
 * whose cells encode their own position, so a point taken from a wrong row or column is
 * recognisable. The parameterized fill tests start from a chart with stale points, pass it with
 * grid and settings through one filler, and read the columns back as text, where "-" stands for a
 * null point. Further tests cover the cell locale, a foreign grid behind the adapter and column
 * lists of unequal length.
 */
#include "ChartText.h"

#include "results/ChartData.h"
#include "results/ChartGridAdapter.h"
#include "results/SharedChartFunctions.h"
#include "results/TextGrid.h"

#include "shell/core/AppSettings.h"

#include "utilities/NumberedError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// Program settings with one item for each given name.
shell::AppSettings settingsWith(const std::map<QString, QString>& values)
{
    QByteArray xml = "<appsettings>";
    // Names and values enter the XML unescaped, so a test must not pass text with "<" or "&", nor
    // a name with a single quote.
    for (const auto& [name, value] : values)
        xml += "<setting name='" + name.toUtf8() + "'><item>" + value.toUtf8() + "</item></setting>";
    xml += "</appsettings>";
    // The folder and its file are deleted when this function returns, so the settings have to be
    // complete once load is done.
    const QTemporaryDir dir;
    QFile file(dir.filePath("app.xml"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    // Closing flushes the buffered text; load opens the file by its name and could otherwise meet
    // an empty or partial one.
    file.close();
    return shell::AppSettings::load(file.fileName());
}

// The caps are independent: the results and variable fillers keep to the first, the time-series
// filler to the second. The window tests give the cap they do not exercise a much larger number,
// so reading the wrong setting changes the row count.
shell::AppSettings capsOf(int dataCap, int timeSeriesCap)
{
    return settingsWith(
        {{"MaxDataChartItems", QString::number(dataCap)}, {"MaxTSChartItems", QString::number(timeSeriesCap)}});
}

using Cell = std::tuple<int, int, QString>;

// A grid of `rows` rows (header included) and three columns: row number, r, r x 10; then the
// given cells replaced.
TextGrid gridOf(int rows, int topRow = 1, const std::vector<Cell>& cells = {})
{
    // Column 1 repeats the row number and column 2 holds ten times that, so in these small grids a
    // point of 40 can only come from row 4 of column 2.
    TextGrid grid(rows, 3);
    grid.SetTextMatrix(0, 1, "Target");
    grid.SetTextMatrix(0, 2, "Model");
    for (int r = 1; r < rows; ++r) {
        grid.SetTextMatrix(r, 0, QString::number(r));
        grid.SetTextMatrix(r, 1, QString::number(r));
        grid.SetTextMatrix(r, 2, QString::number(r * 10));
    }
    // Replacements follow the loop, which would otherwise overwrite them.
    for (const auto& [r, c, text] : cells)
        grid.SetTextMatrix(r, c, text);
    // A top row of 1 is not set at all, because a grid with only its header has no row 1 to scroll
    // to.
    if (topRow > 1)
        grid.SetTopRow(topRow);
    return grid;
}

// Points left from an earlier fill, which no fill may leave behind.
void fillWithOldPoints(ChartData& chart)
{
    // Nine rows are more than any window case expects, so those fills must shrink the chart. No
    // grid cell holds 99, so a point that survives is visible in the column text.
    chart.SetColumnCount(3);
    chart.SetRowCount(9);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 9; ++r)
            chart.SetPoint(r, c, 99);
}

enum class Filler { Results, Variable, AllVariables };

// One grid, the cap to chart it under and the chart expected from it. The row count of the grid
// includes the header, so 5 rows mean 4 samples.
struct FillCase {
    // Becomes part of the test's name, so it must be unique within the suite and made of letters,
    // digits and underscores.
    const char* name;
    Filler filler;
    int rows;
    int topRow;
    int cap;
    std::vector<Cell> cells;
    // Chart rows expected, which can exceed the samples shown: a window that runs past the grid
    // keeps its full length and ends in nulls.
    int rowCount;
    // First and last grid row shown, both inclusive. An empty grid gives 1 and 0, a range that
    // ends before it starts.
    int first;
    int last;
    std::vector<QString> columns;  // expected points of chart columns 1, 2, ...
};

class WindowFill : public testing::TestWithParam<FillCase> {};

TEST_P(WindowFill, ChartsTheWindowOfTheGrid)
{
    const FillCase& c = GetParam();
    const TextGrid grid = gridOf(c.rows, c.topRow, c.cells);
    const shell::AppSettings settings = capsOf(c.cap, 1000);
    const SharedChartFunctions fillers(settings, QLocale::c());
    ChartData chart;
    fillWithOldPoints(chart);
    // No case expects -1, so a filler that leaves either output untouched fails.
    int first = -1;
    int last = -1;
    switch (c.filler) {
    case Filler::Results:
        // Model (grid column 2) feeds chart column 1, Target (grid column 1) chart column 2.
        fillers.FillResultsChart(grid, chart, {1, 2}, {2, 1}, first, last);
        break;
    case Filler::Variable:
        // The chart arrives with three columns and has to leave with the single one that shows
        // grid column 2.
        fillers.FillVariableChart(grid, chart, 2, first, last);
        break;
    case Filler::AllVariables:
        // The chosen grid column 1 becomes a hidden first series, and the other variable follows
        // it as a visible one.
        fillers.FillAllVariablesChart(grid, chart, 1, first, last);
        EXPECT_TRUE(chart.Series(1).hidden);
        EXPECT_FALSE(chart.Series(2).hidden);
        EXPECT_FALSE(chart.UniformAxis());
        break;
    }
    EXPECT_EQ(chart.RowCount(), c.rowCount);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    // A wrong column count ends the test here, before the loop reads a column the chart may not
    // have.
    ASSERT_EQ(chart.ColumnCount(), static_cast<int>(c.columns.size()));
    for (size_t i = 0; i < c.columns.size(); ++i)
        EXPECT_EQ(columnText(chart, static_cast<int>(i) + 1), c.columns[i]) << "chart column " << i + 1;
}

// When the grid exceeds the cap, the window starts at the top row: 9 samples, cap 4 and top row 3
// give rows 3 to 6. With 7 samples and top row 6 only rows 6 and 7 exist, so two nulls fill the
// chart's four rows. A grid within the cap ignores its top row. In the all-variables chart a
// non-number in the chosen column nulls the whole row, while one in another column nulls just its
// own point.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFill,
    testing::Values(
        FillCase{"HeaderOnly", Filler::Results, 1, 1, 5, {}, 0, 1, 0, {"", ""}},
        FillCase{
            "AsManyRowsAsTheCapShowsEverySample", Filler::Results, 5, 3, 5, {}, 4, 1, 4, {"10 20 30 40", "1 2 3 4"}},
        FillCase{"WindowFromTheTopRow", Filler::Results, 10, 3, 4, {}, 4, 3, 6, {"30 40 50 60", "3 4 5 6"}},
        FillCase{"WindowEndsAtTheLastRow", Filler::Results, 8, 6, 4, {}, 4, 6, 7, {"60 70 - -", "6 7 - -"}},
        FillCase{"NonNumbersAreNullInTheirColumnOnly",
                 Filler::Results,
                 5,
                 1,
                 10,
                 {{1, 2, "ERROR"}, {2, 1, "--"}, {3, 2, ""}},
                 4,
                 1,
                 4,
                 {"- 20 - 40", "1 - 3 4"}},
        FillCase{"VariableWholeGrid", Filler::Variable, 5, 1, 10, {{4, 2, "--"}}, 4, 1, 4, {"10 20 30 -"}},
        FillCase{"VariableWindowEndsAtTheLastRow", Filler::Variable, 8, 6, 4, {}, 4, 6, 7, {"60 70 - -"}},
        FillCase{"AllVariablesNonNumericChosenCellNullsBoth",
                 Filler::AllVariables,
                 5,
                 1,
                 10,
                 {{2, 1, "ERROR"}, {3, 2, "--"}},
                 4,
                 1,
                 4,
                 {"1 - 3 4", "10 - - 40"}},
        FillCase{"AllVariablesWindow", Filler::AllVariables, 8, 6, 4, {}, 4, 6, 7, {"6 7 - -", "60 70 - -"}}),
    [](const testing::TestParamInfo<FillCase>& info) { return info.param.name; });

struct TimeSeriesCase {
    const char* name;
    int rows;
    int topRow;
    // Half-open: {5, 8} shows rows 5, 6 and 7. {0, 0} means that no window was chosen.
    RowWindow window;
    std::vector<ChartSeriesSpec> series;
    int rowCount;
    std::vector<QString> columns;
    // Expected of each charted series, including one that has no points.
    bool markers;
};

class TimeSeriesFill : public testing::TestWithParam<TimeSeriesCase> {};

TEST_P(TimeSeriesFill, ChartsEachSeriesInsideItsRows)
{
    const TimeSeriesCase& c = GetParam();
    const TextGrid grid = gridOf(c.rows, c.topRow);
    const shell::AppSettings settings = capsOf(500, 10);
    const SharedChartFunctions fillers(settings, QLocale::c());
    ChartData chart;
    fillWithOldPoints(chart);
    // The test sizes the columns before the fill; the nine old rows stay for the filler to
    // replace.
    chart.SetColumnCount(static_cast<int>(c.series.size()));
    fillers.FillTimeSeriesChart(grid, chart, c.series, c.window);
    EXPECT_EQ(chart.RowCount(), c.rowCount);
    for (size_t i = 0; i < c.columns.size(); ++i) {
        EXPECT_EQ(columnText(chart, static_cast<int>(i) + 1), c.columns[i]) << "chart column " << i + 1;
        EXPECT_EQ(chart.Series(static_cast<int>(i) + 1).markersShown, c.markers);
    }
}

// Each entry gives chart column, grid column, first and last grid row (both inclusive) and whether
// the series is filled. In window {5, 8} the first series ends at row 6 and reads "5 6 -"; the
// third has its flag off, so its column is all nulls.
const std::vector<ChartSeriesSpec> threeSeries{{1, 1, 1, 6, true}, {2, 2, 1, 100, true}, {3, 2, 1, 100, false}};

// A window of up to 10 rows is charted where it lies, even past the grid's end: {10, 14} on 11
// samples gives two points and two nulls. A longer one gives way to the top row, so {1, 15} with
// top row 3 shows rows 3 to 12. Markers appear for a single sample, where no line could be drawn,
// and vanish from two on.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeSeriesFill,
    testing::Values(
        TimeSeriesCase{"WindowOfThreeRows", 12, 1, {5, 8}, threeSeries, 3, {"5 6 -", "50 60 70", "- - -"}, false},
        TimeSeriesCase{"WindowBeyondTheGridEndsInNulls",
                       12,
                       1,
                       {10, 14},
                       threeSeries,
                       4,
                       {"- - - -", "100 110 - -", "- - - -"},
                       false},
        TimeSeriesCase{"WindowLargerThanTheCapStartsAtTheTopRow",
                       20,
                       3,
                       {1, 15},
                       threeSeries,
                       10,
                       {"3 4 5 6 - - - - - -", "30 40 50 60 70 80 90 100 110 120", "- - - - - - - - - -"},
                       false},
        TimeSeriesCase{"NoWindowMoreRowsThanTheCap",
                       14,
                       9,
                       {0, 0},
                       threeSeries,
                       10,
                       {"- - - - - - - - - -", "90 100 110 120 130 - - - - -", "- - - - - - - - - -"},
                       false},
        TimeSeriesCase{"OneSampleShowsMarkers", 2, 1, {0, 0}, threeSeries, 1, {"1", "10", "-"}, true},
        TimeSeriesCase{"TwoSamplesHideMarkers", 3, 1, {0, 0}, threeSeries, 2, {"1 2", "10 20", "- -"}, false}),
    [](const testing::TestParamInfo<TimeSeriesCase>& info) { return info.param.name; });

// The time-series chart gives back the rows it shows, and the caption over it names them: the cap's
// rows from the grid's top row, to be moved by scrolling, or the part a window chose; nothing where
// every row shows.
TEST(TimeSeriesChartRows, TheCaptionNamesTheRowsShown)
{
    const shell::AppSettings settings = capsOf(500, 1000);
    const SharedChartFunctions fillers(settings, QLocale::c());
    // Used for the caption's digit grouping alone; the fillers read the cells in the C locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const std::vector<ChartSeriesSpec> series{{1, 1, 1, 3165, true}, {2, 2, 1, 3165, true}};
    // With a cap of 1,000, top row 2001 ends at 2001 + 1000 - 1 = 3000, while top row 3100 stops
    // at the last sample, 3165. The window {3161, 3166} holds five rows and fits, so its caption
    // has no scroll hint: scrolling would not move it.
    const struct {
        const char* what;
        int rows;  // header included
        int topRow;
        RowWindow window;
        QString caption;
    } cases[] = {
        {"a long series from its top", 3166, 1, {0, 0}, "rows 1-1,000 of 3,165; scroll the grid to move them"},
        {"scrolled", 3166, 2001, {0, 0}, "rows 2,001-3,000 of 3,165; scroll the grid to move them"},
        {"scrolled near the end", 3166, 3100, {0, 0}, "rows 3,100-3,165 of 3,165; scroll the grid to move them"},
        {"a window longer than the cap", 3166, 5, {1, 3166}, "rows 5-1,004 of 3,165; scroll the grid to move them"},
        {"a window of the predictions", 3166, 1, {3161, 3166}, "rows 3,161-3,165 of 3,165"},
        {"as many rows as the cap", 1001, 1, {0, 0}, ""},
        {"a short series", 12, 3, {0, 0}, ""},
        {"no rows", 1, 1, {0, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChartData chart;
        chart.SetColumnCount(2);
        const ChartRows shown = fillers.FillTimeSeriesChart(gridOf(c.rows, c.topRow), chart, series, c.window);
        EXPECT_EQ(ChartRowsCaption(shown, english).toStdString(), c.caption.toStdString());
        // The chart's first point is the first row named.
        if (!c.caption.isEmpty()) {
            // Grid column 1 holds each row's own number, so this point ties the caption to the
            // data drawn. Cases without a caption are left out because one of them has no point at
            // all.
            EXPECT_EQ(chart.Point(1, 1), std::optional<double>(shown.first));
        }
    }
}

struct ScaleCase {
    const char* name;
    // One inner list per series. They must have equal lengths, and there must be at least one,
    // because the row count is taken from the first.
    std::vector<std::vector<std::optional<double>>> columns;
    std::vector<bool> hidden;
    double minimum;
    double maximum;
};

class ValueAxisScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(ValueAxisScale, WidensTheRangeOfTheVisibleSeries)
{
    const ScaleCase& c = GetParam();
    ChartData chart;
    chart.SetColumnCount(static_cast<int>(c.columns.size()));
    chart.SetRowCount(static_cast<int>(c.columns.front().size()));
    for (size_t i = 0; i < c.columns.size(); ++i) {
        chart.SetSeriesHidden(static_cast<int>(i) + 1, c.hidden[i]);
        for (size_t r = 0; r < c.columns[i].size(); ++r)
            chart.SetPoint(static_cast<int>(r) + 1, static_cast<int>(i) + 1, c.columns[i][r]);
    }
    // The scale is worked out from the points and hidden flags present at this moment, so both are
    // set first.
    SharedChartFunctions::SetValueAxisScale(chart);
    const ValueScale& scale = chart.Scale(ValueAxisId::Primary);
    // Fixed limits are expected even where no visible point exists; the axis then runs from 0 to
    // 0.
    EXPECT_FALSE(scale.autoScale);
    EXPECT_DOUBLE_EQ(scale.minimum, c.minimum);
    EXPECT_DOUBLE_EQ(scale.maximum, c.maximum);
}

constexpr std::nullopt_t null = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Cases, ValueAxisScale,
    testing::Values(ScaleCase{"PositiveValues", {{2, 5, null}, {10, 3, 4}}, {false, false}, 1.8, 11},
                    ScaleCase{"NegativeValuesWiden", {{-2, -10, null}}, {false}, -11, -1.8},
                    ScaleCase{"AcrossZero", {{-4, 6}, {100, 100}}, {false, true}, -4.4, 6.6},
                    ScaleCase{"EverySeriesHidden", {{2, 5}, {10, 3}}, {true, true}, 0, 0},
                    ScaleCase{"OnlyNullPoints", {{null, null}}, {false}, 0, 0}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST(ChartCaps, SettingsThatAreNoWholeNumberAboveZeroGiveTheDefaults)
{
    const std::vector<std::pair<std::optional<QString>, int>> cases{
        {std::nullopt, 500}, {" 250 ", 250}, {"0", 500}, {"-5", 500}, {"2.5", 500}, {"many", 500}, {"", 500}};
    for (const auto& [text, expected] : cases) {
        std::map<QString, QString> values;
        // For the absent case the map stays empty, which differs from a setting that is present
        // with empty text.
        if (text)
            values = {{"MaxDataChartItems", *text}, {"MaxTSChartItems", *text}};
        const shell::AppSettings settings = settingsWith(values);
        const SharedChartFunctions fillers(settings, QLocale::c());
        EXPECT_EQ(fillers.MaxDataChartItems(), expected) << text.value_or("(absent)").toStdString();
        // The defaults differ, 500 and 1000, so an expected 500 doubles as the mark for "default".
        // A case with the literal text "500" would not fit this line.
        EXPECT_EQ(fillers.MaxTSChartItems(), expected == 500 ? 1000 : expected);
    }
}

TEST(ChartFillers, ReadCellsInTheGivenLocale)
{
    TextGrid grid(3, 2);
    // With a decimal comma "1,5" is one and a half, while "1.5" is no number and becomes a null
    // point. The expected text shows the value with a point whatever the cell locale.
    grid.SetTextMatrix(1, 1, "1,5");
    grid.SetTextMatrix(2, 1, "1.5");
    const shell::AppSettings settings = settingsWith({});
    const SharedChartFunctions fillers(settings, QLocale(QLocale::German, QLocale::Germany));
    ChartData chart;
    int first = 0;
    int last = 0;
    fillers.FillVariableChart(grid, chart, 1, first, last);
    EXPECT_EQ(columnText(chart, 1), "1.5 -");
}

// A grid with the members of the program's grids and nothing else.
struct PlainGrid {
    int Rows() const { return 4; }
    int Cols() const { return 2; }
    int FixedRows() const { return 1; }
    // Three samples exceed the cap of 2 used below, so the window starts here and shows rows 2 and
    // 3, with the values 3 and 4.5.
    int TopRow() const { return 2; }
    QString TextMatrix(int row, int col) const { return col == 1 ? QString::number(row * 1.5) : QString(); }
};

TEST(ChartFillers, ReadAnyGridWithTheGridMembersThroughTheAdapter)
{
    const PlainGrid plain;
    const shell::AppSettings settings = capsOf(2, 10);
    ChartData chart;
    int first = 0;
    int last = 0;
    SharedChartFunctions(settings, QLocale::c()).FillVariableChart(ChartGridAdapter(plain), chart, 1, first, last);
    EXPECT_EQ(columnText(chart, 1), "3 4.5");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
}

TEST(ChartFillers, ShorterChartColumnListFailsBeforeTouchingTheChart)
{
    const TextGrid grid = gridOf(4);
    ChartData chart;
    fillWithOldPoints(chart);
    int first = 0;
    int last = 0;
    try {
        const shell::AppSettings settings = capsOf(10, 10);
        // Two grid columns are paired with one chart column, so the second has no target.
        SharedChartFunctions(settings, QLocale::c()).FillResultsChart(grid, chart, {1, 2}, {1}, first, last);
        FAIL() << "no error";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.number(), 9);
    }
    // A completed fill would have left 3 rows, so the 9 old ones show that the lists are checked
    // before the chart changes.
    EXPECT_EQ(chart.RowCount(), 9);
}

}  // namespace
