#pragma once

#include "results/IChartGrid.h"

#include <vector>

// A grid of texts held in memory, with one fixed row. Reading or writing outside it raises
// NumberedError 381.
class TextGrid : public IChartGrid {
public:
    TextGrid(int rows, int cols);

    int Rows() const override { return rows_; }
    int Cols() const override { return cols_; }
    int FixedRows() const override { return 1; }
    int TopRow() const override { return topRow_; }
    QString TextMatrix(int row, int col) const override;

    void SetTopRow(int row);
    void SetTextMatrix(int row, int col, const QString& text);

private:
    size_t index(int row, int col) const;

    int rows_;
    int cols_;
    int topRow_ = 1;
    std::vector<QString> cells_;
};
