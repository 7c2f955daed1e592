#pragma once

// One chart column of the time-series chart: the grid column that feeds it and the grid rows (both
// included) in which it has points. ChartColumn equals the entry's position in its list.
struct ChartSeriesSpec {
    int ChartColumn = 0;
    int GridColumn = 0;
    int FromRow = 0;
    int ToRow = 0;
    bool Visible = false;
};

// The grid rows FromRow up to ToRow - 1 to chart; both 0 means no window.
struct RowWindow {
    int FromRow = 0;
    int ToRow = 0;
};
