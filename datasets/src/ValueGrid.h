/*
 * Keeps a table of numbers in one flat vector, the row count derived from its size.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Samples by columns as doubles, stored row after row.
struct ValueGrid {
    std::int32_t columns = 0;
    std::vector<double> values;

    std::int32_t rows() const
    {
        return columns == 0 ? 0 : static_cast<std::int32_t>(values.size() / static_cast<size_t>(columns));
    }
    // With 3 columns, row 2, column 1 is values[7]; indexes are not checked.
    double at(std::int32_t row, std::int32_t column) const
    {
        return values[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)];
    }
};
