/*
 * Checks the grid helpers that turn a column of cell texts into numbers and that colour a row by
 * its status. Both tests use the grid made by fill(), whose column mixes numbers, a word and an
 * empty cell, to pin down where conversion stops and which cells are touched.
 */
#include "shell/GridFunctions.h"

#include <grid/FlexGridView.h>

#include "testruns/ErrorMatchers.h"

#include "TestText.h"

#include <gtest/gtest.h>

using namespace shell;

namespace {

// Column 1 of rows 1 to 5 holds 1, 2.5, "x", 4 and "".
void fill(FlexGridView& grid)
{
    grid.SetRows(6);
    grid.SetCols(4);
    const char* texts[] = {"1", "2.5", "x", "4", ""};
    for (int row = 1; row <= 5; ++row)
        grid.SetTextMatrix(row, 1, texts[row - 1]);
}

}  // namespace

TEST(GridFunctionsTest, ColumnsIntoArrays)
{
    FlexGridView grid;
    fill(grid);
    // Seven stale values show that the array is cut to the five rows asked for and that no old 9
    // survives.
    std::vector<double> values{9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(GridColumnToArray(grid, 1, 1, 5, values));
    // Conversion ends at "x" in row 3: the 4 in row 4 is not read, and the rest stays 0.
    EXPECT_EQ(values, (std::vector<double>{1, 2.5, 0, 0, 0}));
    EXPECT_FALSE(GridColumnToArray(grid, 1, 1, 2, values));
    EXPECT_EQ(values, (std::vector<double>{1, 2.5}));
    // Rows 1 to 0 are an empty range, which raises error 9 instead of giving an empty array.
    EXPECT_EQ(errorNumber([&] { GridColumnToArray(grid, 1, 1, 0, values); }), 9);

    std::vector<std::int32_t> flags;
    GridColumnToArrayWithFlags(grid, 1, 1, 5, values, flags);
    // Here a bad cell costs only itself, so row 4 still yields 4. The flags tell the 0 of an
    // unreadable cell from a real zero.
    EXPECT_EQ(values, (std::vector<double>{1, 2.5, 0, 4, 0}));
    EXPECT_EQ(flags, (std::vector<std::int32_t>{1, 1, 0, 1, 0}));
    // Reading past the grid's rows fails as the grid does.
    EXPECT_EQ(errorNumber([&] { GridColumnToArrayWithFlags(grid, 1, 3, 5, values, flags); }), 381);
}

TEST(GridFunctionsTest, RowsColouredByStatus)
{
    FlexGridView grid;
    fill(grid);
    const struct {
        int status;
        QColor color;
    } cases[] = {{0, QColor("#FFFFFF")},
                 {1, QColor("#FFFFC0")},
                 {2, QColor("#FFC0C0")},
                 {3, QColor("#FFE0C0")},
                 {7, QColor("#000000")}};
    for (const auto& c : cases) {
        ColorGridRow(2, c.status, grid);
        for (int col = 1; col <= 3; ++col)
            EXPECT_EQ(grid.gridModel().CellBackColor(2, col), c.color) << c.status << " column " << col;
        // The fixed column 0 and the neighbouring row must keep an unset, that is invalid, colour.
        EXPECT_FALSE(grid.gridModel().CellBackColor(2, 0).isValid());
        EXPECT_FALSE(grid.gridModel().CellBackColor(3, 1).isValid());
    }
}
