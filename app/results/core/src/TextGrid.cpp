/*
 * Keeps the grid's texts row after row in a single vector, and checks row and column before
 * index() computes a position.
 */
#include "results/TextGrid.h"

#include "utilities/NumberedError.h"

#include <algorithm>

namespace {

[[noreturn]] void outOfRange(const char* member)
{
    throw NumberedError(381, QStringLiteral("TextGrid.%1").arg(QLatin1String(member)),
                        QStringLiteral("Subscript out of range."));
}

}  // namespace

// At least one row is made, so the fixed row exists. cells_ is declared after the counts and is
// sized from their corrected values.
TextGrid::TextGrid(int rows, int cols)
    : rows_(std::max(rows, 1)), cols_(std::max(cols, 0)), cells_(static_cast<size_t>(rows_) * cols_)
{
}

size_t TextGrid::index(int row, int col) const
{
    // With 4 columns, row 2 and column 1 give 2 * 4 + 1 = 9.
    return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col);
}

QString TextGrid::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        outOfRange("TextMatrix");
    return cells_[index(row, col)];
}

void TextGrid::SetTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        outOfRange("TextMatrix");
    cells_[index(row, col)] = text;
}

void TextGrid::SetTopRow(int row)
{
    // The fixed row cannot be the top row, so a grid of one row refuses every value.
    if (row < FixedRows() || row >= rows_)
        outOfRange("TopRow");
    topRow_ = row;
}
