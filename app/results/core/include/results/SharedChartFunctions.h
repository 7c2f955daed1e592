#pragma once

#include "results/ChartRows.h"
#include "results/ChartSeriesSpec.h"

#include "datasets/LocaleNumber.h"

#include <optional>
#include <vector>

class ChartData;
class IChartGrid;

namespace shell {
class AppSettings;
}

// Fills charts from the text cells of a grid and scales their value axis. A chart shows a window
// of the grid's rows, never more than a cap read from the program's settings at every call
// ("MaxDataChartItems" for the results and data charts, "MaxTSChartItems" for the time-series
// chart). A cell whose text reads as a number in the user's locale gives a point, any other text
// ("ERROR", "--", empty) a null point. Holds no state between calls.
class SharedChartFunctions {
public:
    static constexpr int DefaultMaxDataChartItems = 500;
    static constexpr int DefaultMaxTSChartItems = 1000;

    // The settings must outlive the object.
    explicit SharedChartFunctions(const shell::AppSettings& settings, const QLocale& locale = QLocale());

    // Chart column chartColumns[i] takes the points of grid column gridColumns[i]; first and last
    // give back the grid rows shown.
    void FillResultsChart(const IChartGrid& grid, ChartData& chart, const std::vector<int>& gridColumns,
                          const std::vector<int>& chartColumns, int& first, int& last) const;
    // One chart column from one grid column.
    void FillVariableChart(const IChartGrid& grid, ChartData& chart, int gridColumn, int& first, int& last) const;
    // Column 1 (hidden) from the given grid column, column 2 from the grid's last column, in the
    // rows where the given column holds a number.
    void FillAllVariablesChart(const IChartGrid& grid, ChartData& chart, int gridColumn, int& first, int& last) const;
    // Chart column i (from 1) from series[i - 1], each with points only inside its own row range;
    // gives back the grid rows shown.
    ChartRows FillTimeSeriesChart(const IChartGrid& grid, ChartData& chart, const std::vector<ChartSeriesSpec>& series,
                                  const RowWindow& window) const;
    // Primary value axis from the data of the visible series, 10 % of each extreme's size beyond it.
    static void SetValueAxisScale(ChartData& chart);

    // The caps as the fillers read them: the whole number above 0 of the setting, else the default.
    int MaxDataChartItems() const;
    int MaxTSChartItems() const;

private:
    struct Window {
        int rowCount;
        int first;
        int last;
    };

    static bool SeriesHasPointAt(const ChartSeriesSpec& spec, int row, int chartColumn);
    static Window windowOf(const IChartGrid& grid, int cap);
    std::optional<double> pointOf(const IChartGrid& grid, int row, int col) const;
    int cap(const char* name, int fallback) const;

    const shell::AppSettings& settings_;
    LocaleNumber number_;
};
