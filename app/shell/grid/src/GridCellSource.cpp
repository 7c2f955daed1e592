/*
 * Defines the cell source's destructor out of line, with the default body.
 */
#include "grid/GridCellSource.h"

GridCellSource::~GridCellSource() = default;
