#pragma once

#include "grid/GridCellSource.h"

#include <datasets/LocaleNumber.h>

#include <QLocale>

#include <cstdint>
#include <memory>

class IDataSet3;

// The cells of a data set as a grid with one fixed row and one fixed column: cell (r, 0) is the
// row number r, cell (r, k) the value of column k - 1 in sample r - 1 as the user reads numbers.
// The fixed row is left to the grid's owner. Rows past the samples in use are empty; a value that
// cannot be read shows as an empty cell.
class DataSetCellSource final : public GridCellSource {
public:
    // rowsInUse < 0 takes every sample of the set.
    explicit DataSetCellSource(std::shared_ptr<IDataSet3> set, std::int32_t rowsInUse = -1,
                               const QLocale& locale = QLocale());

    QString CellText(int row, int col) override;

    // The grid size that shows every sample in use: the fixed row and column included.
    int GridRows() const { return rows_ + 1; }
    int GridCols() const { return columns_ + 1; }

private:
    std::shared_ptr<IDataSet3> set_;
    std::int32_t rows_;
    std::int32_t columns_;
    LocaleNumber number_;
};
