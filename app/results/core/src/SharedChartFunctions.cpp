/*
 * Copies columns of a grid into a chart's points and fits the value axis to them. The fill methods
 * choose a window of grid rows, limited by a cap from the settings, size the chart to it, and copy
 * row by row while k counts chart rows from 1. Chart rows left without a grid row are made null.
 * The window's first and last rows go back to the caller. SetValueAxisScale reads the points
 * already in the chart, so it belongs after a fill.
 */
#include "results/SharedChartFunctions.h"

#include "results/ChartData.h"
#include "results/IChartGrid.h"

#include "shell/core/AppSettings.h"

#include "utilities/NumberedError.h"

#include <algorithm>
#include <cmath>

namespace {

// Null points for chart rows from..rows of one column.
void nullTail(ChartData& chart, int column, int from)
{
    for (int k = from; k <= chart.RowCount(); ++k)
        chart.SetPoint(k, column, std::nullopt);
}

}  // namespace

SharedChartFunctions::SharedChartFunctions(const shell::AppSettings& settings, const QLocale& locale)
    : settings_(settings), number_(locale)
{
}

// A setting that is absent, not a whole number, zero or negative gives the fallback, so the result
// is positive as long as the fallback is.
int SharedChartFunctions::cap(const char* name, int fallback) const
{
    QString text;
    try {
        text = settings_.GetSingleItem(QString::fromLatin1(name));
    } catch (const NumberedError&) {
        return fallback;  // no such setting
    }
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

int SharedChartFunctions::MaxDataChartItems() const
{
    return cap(shell::appxml::MaxDataChartItems, DefaultMaxDataChartItems);
}

int SharedChartFunctions::MaxTSChartItems() const
{
    return cap(shell::appxml::MaxTSChartItems, DefaultMaxTSChartItems);
}

std::optional<double> SharedChartFunctions::pointOf(const IChartGrid& grid, int row, int col) const
{
    return number_.read(grid.TextMatrix(row, col));
}

// A grid with more rows than the cap shows cap rows from its top row on; a smaller one shows all
// its data rows. With cap 250, a grid of 11 rows gives rows 1 to 10.
SharedChartFunctions::Window SharedChartFunctions::windowOf(const IChartGrid& grid, int cap)
{
    const int rows = grid.Rows();
    Window w{};
    if (rows > cap) {
        w.rowCount = cap;
        w.first = grid.TopRow();
        w.last = w.first + cap - 1;
    } else {
        w.rowCount = rows - 1;
        w.first = grid.FixedRows();
        w.last = rows - 1;
    }
    // A grid scrolled near its end has fewer rows left than the cap: 1001 rows, cap 250 and top
    // row 900 give last 1149, cut to 1000. The row count stays 250, so chart rows 102 to 250 have
    // no grid row.
    if (w.last >= rows)
        w.last = rows - 1;
    return w;
}

void SharedChartFunctions::FillResultsChart(const IChartGrid& grid, ChartData& chart,
                                            const std::vector<int>& gridColumns, const std::vector<int>& chartColumns,
                                            int& first, int& last) const
{
    // The two lists are read in pairs, grid column i into chart column chartColumns[i]; extra
    // chart columns are ignored.
    if (chartColumns.size() < gridColumns.size())
        throw NumberedError(9, QStringLiteral("FillResultsChart"), QStringLiteral("Subscript out of range."));
    // Dropping all rows first discards the points of the previous fill.
    chart.SetRowCount(0);
    chart.SetColumnCount(static_cast<int>(gridColumns.size()));
    const Window w = windowOf(grid, MaxDataChartItems());
    chart.SetRowCount(w.rowCount);
    for (size_t i = 0; i < gridColumns.size(); ++i) {
        int k = 1;
        for (int row = w.first; row <= w.last && k <= w.rowCount; ++row, ++k)
            chart.SetPoint(k, chartColumns[i], pointOf(grid, row, gridColumns[i]));
        nullTail(chart, chartColumns[i], k);
    }
    first = w.first;
    last = w.last;
}

void SharedChartFunctions::FillVariableChart(const IChartGrid& grid, ChartData& chart, int gridColumn, int& first,
                                             int& last) const
{
    chart.SetColumnCount(1);
    const Window w = windowOf(grid, MaxDataChartItems());
    chart.SetRowCount(w.rowCount);
    int k = 1;
    for (int row = w.first; row <= w.last && k <= w.rowCount; ++row, ++k)
        chart.SetPoint(k, 1, pointOf(grid, row, gridColumn));
    // The rows were resized without being emptied first, so old points would survive past the last
    // copied row.
    nullTail(chart, 1, k);
    first = w.first;
    last = w.last;
}

void SharedChartFunctions::FillAllVariablesChart(const IChartGrid& grid, ChartData& chart, int gridColumn, int& first,
                                                 int& last) const
{
    chart.SetColumnCount(2);
    chart.SetUniformAxis(false);
    const Window w = windowOf(grid, MaxDataChartItems());
    chart.SetRowCount(w.rowCount);
    // The variable in column 1 is stored but not drawn; column 2 takes the grid's last column.
    chart.SetSeriesHidden(1, true);
    const int dependent = grid.Cols() - 1;
    int k = 1;
    for (int row = w.first; row <= w.last && k <= w.rowCount; ++row, ++k) {
        const std::optional<double> value = pointOf(grid, row, gridColumn);
        chart.SetPoint(k, 1, value);
        // The second series has a gap wherever the chosen variable has no value, so both columns
        // cover the same rows.
        chart.SetPoint(k, 2, value ? pointOf(grid, row, dependent) : std::nullopt);
    }
    nullTail(chart, 1, k);
    nullTail(chart, 2, k);
    first = w.first;
    last = w.last;
}

bool SharedChartFunctions::SeriesHasPointAt(const ChartSeriesSpec& spec, int row, int chartColumn)
{
    return spec.ChartColumn == chartColumn && spec.FromRow <= row && row <= spec.ToRow ? spec.Visible : false;
}

// The chart must already have a column for each series, since the column count is not set here and
// SetPoint raises an error for a missing one. Entry i of series fills chart column i + 1.
ChartRows SharedChartFunctions::FillTimeSeriesChart(const IChartGrid& grid, ChartData& chart,
                                                    const std::vector<ChartSeriesSpec>& series,
                                                    const RowWindow& window) const
{
    const int cap = MaxTSChartItems();
    chart.SetRowCount(0);
    const int rows = grid.Rows();
    Window w{};
    bool capped = false;
    // A window of 0 to 0 stands for the whole grid. A span above the cap is replaced by cap rows
    // from the grid's top row: with cap 250, a window of 50 to 400 follows the scrolling.
    if (window.FromRow == 0 && window.ToRow == 0) {
        w = windowOf(grid, cap);
        capped = rows > cap;
    } else if (window.ToRow - window.FromRow > cap) {
        w = {cap, grid.TopRow(), grid.TopRow() + cap - 1};
        capped = true;
    } else {
        w = {window.ToRow - window.FromRow, window.FromRow, window.ToRow};
    }
    if (w.last >= rows)
        w.last = rows - 1;
    chart.SetRowCount(w.rowCount);

    int k = 1;
    for (int row = w.first; row <= w.last && k <= w.rowCount; ++row, ++k) {
        for (size_t i = 0; i < series.size(); ++i) {
            const ChartSeriesSpec& spec = series[i];
            const bool inRange = SeriesHasPointAt(spec, row, spec.ChartColumn);
            chart.SetPoint(k, static_cast<int>(i) + 1, inRange ? pointOf(grid, row, spec.GridColumn) : std::nullopt);
        }
    }
    for (size_t i = 0; i < series.size(); ++i) {
        nullTail(chart, static_cast<int>(i) + 1, k);
        // A line needs two points to be seen, so markers are shown when the window is a single
        // row.
        chart.SetSeriesMarkersShown(static_cast<int>(i) + 1, w.first == w.last);
    }
    // Grid rows counted from the first data row, as the grid numbers them.
    const int fixed = grid.FixedRows();
    // The last row reported never goes beyond the rows the chart has room for. With one fixed row,
    // grid row 900 is reported as 900 and a grid of 1001 rows as a total of 1000.
    return {w.first - fixed + 1, std::min(w.last, w.first + w.rowCount - 1) - fixed + 1, rows - fixed, capped};
}

void SharedChartFunctions::SetValueAxisScale(ChartData& chart)
{
    // These start values lie beyond the expected data, so the first point replaces both. If they
    // are still there after the loop, no visible point was found and both ends become 0.
    double largest = -1E+17;
    double smallest = 1E+17;
    for (int column = 1; column <= chart.ColumnCount(); ++column) {
        if (chart.Series(column).hidden)
            continue;
        for (int row = 1; row <= chart.RowCount(); ++row) {
            const std::optional<double> value = chart.Point(row, column);
            if (!value)
                continue;
            if (*value > largest)
                largest = *value;
            if (*value < smallest)
                smallest = *value;
        }
    }
    if (smallest == 1E+17)
        smallest = 0;
    if (largest == -1E+17)
        largest = 0;

    ValueScale scale = chart.Scale(ValueAxisId::Primary);
    scale.autoScale = false;
    // Taking the absolute value moves both ends outward whatever their sign: points from -20 to 50
    // give -22 to 55, and a largest value of -10 gives -9.
    scale.maximum = largest + std::abs(largest) * 0.1;
    scale.minimum = smallest - std::abs(smallest) * 0.1;
    chart.SetScale(ValueAxisId::Primary, scale);
}
