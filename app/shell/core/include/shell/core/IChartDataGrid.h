#pragma once

#include <QString>

#include <optional>

namespace shell {

// A chart whose data the control binding keeps in a run parameter: rows x columns of points (a
// column is a series; both count from 1), a label and a hidden flag per column. The results and
// data areas' charts implement it.
class IChartDataGrid {
public:
    virtual ~IChartDataGrid() = default;

    virtual int ColumnCount() const = 0;
    virtual void SetColumnCount(int columns) = 0;
    virtual int RowCount() const = 0;
    // New rows hold null points.
    virtual void SetRowCount(int rows) = 0;

    virtual QString ColumnLabel(int column) const = 0;
    virtual void SetColumnLabel(int column, const QString& label) = 0;
    virtual bool SeriesHidden(int column) const = 0;
    virtual void SetSeriesHidden(int column, bool hidden) = 0;

    // A null point has no value.
    virtual std::optional<double> Point(int row, int column) const = 0;
    virtual void SetPoint(int row, int column, std::optional<double> value) = 0;
};

}  // namespace shell
