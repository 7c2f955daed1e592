#pragma once

#include "results/IChartGrid.h"

// The chart fillers' view of any grid that offers Rows, Cols, FixedRows, TopRow and TextMatrix
// under those names (the program's flex grid, the data view's editable grid). Holds a reference.
template <class Grid>
class ChartGridAdapter final : public IChartGrid {
public:
    explicit ChartGridAdapter(const Grid& grid) : grid_(grid) {}

    int Rows() const override { return grid_.Rows(); }
    int Cols() const override { return grid_.Cols(); }
    int FixedRows() const override { return grid_.FixedRows(); }
    int TopRow() const override { return grid_.TopRow(); }
    QString TextMatrix(int row, int col) const override { return grid_.TextMatrix(row, col); }

private:
    const Grid& grid_;
};
