#pragma once

#include <cstdint>
#include <vector>

class FlexGridView;

// Reading grid columns into arrays and colouring the rows of the results grids.
namespace shell {

// pValues gets pCount entries from the cells of pCol at pFirstRow, pFirstRow + 1, ...; the read
// stops at the first cell that is no number, leaving it and the later entries 0. The result is
// always False (the callers go on to GridColumnToArrayWithFlags). A count below 1 raises 9.
bool GridColumnToArray(const FlexGridView& pGrid, std::int32_t pCol, std::int32_t pFirstRow, std::int32_t pCount,
                       std::vector<double>& pValues);
// Reads all pCount cells: a number goes to pValues with flag 1, any other text gives 0 and flag 0.
void GridColumnToArrayWithFlags(const FlexGridView& pGrid, std::int32_t pCol, std::int32_t pFirstRow,
                                std::int32_t pCount, std::vector<double>& pValues, std::vector<std::int32_t>& pFlags);
// Colours columns 1 to 3 of the row by its status: 0 white, 1 pale yellow, 2 pale red, 3 pale
// orange, any other black.
void ColorGridRow(std::int32_t pRow, std::int32_t pStatus, FlexGridView& pGrid);

}  // namespace shell
