/*
 * Copies a run of cells from one grid column into an array of doubles, and colours a row by its
 * status. Both copy functions first size the array through sizeArray, which fills it with zeros.
 * They differ at a cell that is no number: GridColumnToArray stops there, while
 * GridColumnToArrayWithFlags skips it and goes on.
 */
#include "shell/GridFunctions.h"

#include "shell/core/VariantNumbers.h"

#include <grid/FlexGridView.h>

#include <utilities/NumberedError.h>

#include <QColor>

namespace shell {

namespace {

void sizeArray(std::int32_t count, std::vector<double>& values)
{
    // Raised before the array is touched, so the caller's old values survive a count below 1.
    if (count < 1)
        throw NumberedError(9, QString(), QStringLiteral("Subscript out of range"));
    values.assign(static_cast<std::size_t>(count), 0.0);
}

QColor statusColor(std::int32_t status)
{
    switch (status) {
    case 0:
        return QColor(0xFF, 0xFF, 0xFF);
    case 1:
        return QColor(0xFF, 0xFF, 0xC0);
    case 2:
        return QColor(0xFF, 0xC0, 0xC0);
    case 3:
        return QColor(0xFF, 0xE0, 0xC0);
    // Any status outside 0 to 3 is painted black.
    default:
        return QColor(0, 0, 0);
    }
}

}  // namespace

bool GridColumnToArray(const FlexGridView& pGrid, std::int32_t pCol, std::int32_t pFirstRow, std::int32_t pCount,
                       std::vector<double>& pValues)
{
    sizeArray(pCount, pValues);
    for (std::int32_t i = 0; i < pCount; ++i) {
        const std::optional<double> number = numberOf(pGrid.TextMatrix(pFirstRow + i, pCol));
        // Later values stay 0: a column of 4, a word and 7 gives 4, 0, 0.
        if (!number)
            break;
        pValues[static_cast<std::size_t>(i)] = *number;
    }
    return false;
}

void GridColumnToArrayWithFlags(const FlexGridView& pGrid, std::int32_t pCol, std::int32_t pFirstRow,
                                std::int32_t pCount, std::vector<double>& pValues, std::vector<std::int32_t>& pFlags)
{
    sizeArray(pCount, pValues);
    pFlags.assign(static_cast<std::size_t>(pCount), 0);
    for (std::int32_t i = 0; i < pCount; ++i) {
        // The same column gives 4, 0, 7 with flags 1, 0, 1, so the flag tells a real zero from a
        // skipped cell.
        if (const std::optional<double> number = numberOf(pGrid.TextMatrix(pFirstRow + i, pCol))) {
            pValues[static_cast<std::size_t>(i)] = *number;
            pFlags[static_cast<std::size_t>(i)] = 1;
        }
    }
}

void ColorGridRow(std::int32_t pRow, std::int32_t pStatus, FlexGridView& pGrid)
{
    const QColor color = statusColor(pStatus);
    // Column 0 keeps its colour.
    for (int col = 1; col <= 3; ++col)
        pGrid.gridModel().SetCellBackColor(pRow, col, color);
}

}  // namespace shell
