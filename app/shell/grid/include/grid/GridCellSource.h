#pragma once

#include <QString>

// Where a grid's cells come from when the grid does not store them: asked for one cell at a
// time, and only for cells that are on screen. Rows and columns are the grid's own, fixed ones
// included.
class GridCellSource {
public:
    virtual ~GridCellSource();
    virtual QString CellText(int row, int col) = 0;
};
