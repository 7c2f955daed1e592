#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Values of a rows x columns grid in one row-major array, allocated on the first write: until
// then every place reads as T(). Resizing keeps every value whose row and column stay inside the
// grid.
template <class T>
class CellMatrix {
public:
    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // The value at a place; T() while nothing was written.
    T value(int row, int col) const { return cells_.empty() ? T() : cells_[offset(row, col)]; }

    T& write(int row, int col)
    {
        if (cells_.empty())
            cells_.resize(static_cast<std::size_t>(rows_) * cols_);
        return cells_[offset(row, col)];
    }

    void resize(int rows, int cols)
    {
        if (!cells_.empty()) {
            if (cols == cols_) {
                cells_.resize(static_cast<std::size_t>(rows) * cols);
            } else {
                std::vector<T> cells(static_cast<std::size_t>(rows) * cols);
                const int keepRows = std::min(rows, rows_);
                const int keepCols = std::min(cols, cols_);
                for (int r = 0; r < keepRows; ++r)
                    std::move(cells_.begin() + offset(r, 0), cells_.begin() + offset(r, keepCols),
                              cells.begin() + static_cast<std::ptrdiff_t>(r) * cols);
                cells_ = std::move(cells);
            }
        }
        rows_ = rows;
        cols_ = cols;
    }

    // Every place reads as T() again; the memory is given back.
    void clear() { std::vector<T>().swap(cells_); }

private:
    std::ptrdiff_t offset(int row, int col) const { return static_cast<std::ptrdiff_t>(row) * cols_ + col; }

    int rows_ = 0;
    int cols_ = 0;
    std::vector<T> cells_;
};
