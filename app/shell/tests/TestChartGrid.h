/*
 * Keeps a chart's labels, hidden flags and optional points in memory, one Column for each series,
 * behind the shell's chart data grid interface. Callers count rows and columns from 1, and the
 * accessors turn that into vector positions. The columns and rows_ have to agree, so both size
 * setters end by giving every column rows_ points.
 */
#pragma once

#include "shell/core/IChartDataGrid.h"

#include <QWidget>

#include <optional>
#include <vector>

// A chart of rows x columns of points in plain vectors, for the binding's chart texts.
class TestChartGrid : public QWidget, public shell::IChartDataGrid {
public:
    TestChartGrid(int columns = 0, int rows = 0)
    {
        // Runs while rows_ is still 0, so the columns start without points; the next call gives
        // them their rows.
        SetColumnCount(columns);
        SetRowCount(rows);
    }

    int ColumnCount() const override { return static_cast<int>(columns_.size()); }
    void SetColumnCount(int columns) override
    {
        columns_.resize(static_cast<size_t>(columns));
        // Columns just added have no points yet. Growing from 2 to 3 columns of 4 rows gives the
        // third 4 empty points and leaves the others as they were.
        SetRowCount(rows_);
    }
    int RowCount() const override { return rows_; }
    void SetRowCount(int rows) override
    {
        rows_ = rows;
        for (Column& c : columns_)
            c.points.resize(static_cast<size_t>(rows));
    }
    QString ColumnLabel(int column) const override { return at(column).label; }
    void SetColumnLabel(int column, const QString& label) override { at(column).label = label; }
    bool SeriesHidden(int column) const override { return at(column).hidden; }
    void SetSeriesHidden(int column, bool hidden) override { at(column).hidden = hidden; }
    std::optional<double> Point(int row, int column) const override
    {
        // Row 1 is element 0. Row 0 wraps to a huge index, for which vector::at throws
        // std::out_of_range.
        return at(column).points.at(static_cast<size_t>(row - 1));
    }
    void SetPoint(int row, int column, std::optional<double> value) override
    {
        at(column).points.at(static_cast<size_t>(row - 1)) = value;
    }

    // Column c holds c * 1000 + row in every row.
    void fillNumbered()
    {
        for (int c = 1; c <= ColumnCount(); ++c) {
            // Column 2, row 3 gets 2003. From row 1001 on, a column would repeat the numbers of
            // the next one.
            for (int r = 1; r <= rows_; ++r)
                SetPoint(r, c, c * 1000 + r);
        }
    }

private:
    struct Column {
        QString label;
        bool hidden = false;
        std::vector<std::optional<double>> points;
    };

    Column& at(int column) { return columns_.at(static_cast<size_t>(column - 1)); }
    const Column& at(int column) const { return columns_.at(static_cast<size_t>(column - 1)); }

    std::vector<Column> columns_;
    int rows_ = 0;
};
