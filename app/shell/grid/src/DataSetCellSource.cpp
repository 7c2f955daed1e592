/*
 * Serves the cells of a data set as text, fetching each value only when its cell is asked for.
 */
#include "grid/DataSetCellSource.h"

#include <datasets/IDataSet3.h>

#include <algorithm>
#include <exception>

DataSetCellSource::DataSetCellSource(std::shared_ptr<IDataSet3> set, std::int32_t rowsInUse, const QLocale& locale)
    : set_(std::move(set)), rows_(set_ ? set_->Rows() : 0), columns_(set_ ? set_->Columns() : 0), number_(locale)
{
    // The argument can only lower the limit: 50 for a set of 20 rows leaves 20.
    if (rowsInUse >= 0)
        rows_ = std::min(rows_, rowsInUse);
}

QString DataSetCellSource::CellText(int row, int col)
{
    if (row < 1 || row > rows_ || col < 0 || col > columns_)
        return {};
    if (col == 0)
        return QString::number(row);
    try {
        // Grid cell (3, 2) reads column 1 of sample 2.
        return number_.write(set_->GetItem(col - 1, row - 1));
    } catch (const std::exception&) {
        return {};
    }
}
