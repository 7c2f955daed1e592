#pragma once

#include <QString>

// What the chart fillers read of a grid: its size, its fixed (header) rows, its first visible row
// and the text of its cells. Rows and columns count from 0.
class IChartGrid {
public:
    virtual ~IChartGrid() = default;

    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual int FixedRows() const = 0;
    virtual int TopRow() const = 0;
    virtual QString TextMatrix(int row, int col) const = 0;
};
