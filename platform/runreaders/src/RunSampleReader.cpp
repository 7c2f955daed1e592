/*
 * Steps through the samples of a data set that Open has copied into memory, so that no connection
 * is needed afterwards. Open leaves the position before the first sample: NextSample must have
 * returned true before ColumnCount or Value is asked, and requireSample throws otherwise.
 */
#include "runreaders/RunSampleReader.h"

#include "runreaders/DataSetQuery.h"
#include "runreaders/RunReaderError.h"
#include "runreaders/RunValue.h"

#include <cmath>

namespace platform {

void RunSampleReader::Open(const QString& runPath, int32_t dataSetType, qint64 maxRows)
{
    // Closed first, so that a file that fails to open does not leave an earlier file's samples
    // readable.
    open_ = false;
    Database db = Database::openRunFile(runPath, OpenMode::ReadOnly);
    Open(db, dataSetType, maxRows);
}

void RunSampleReader::Open(Database& db, int32_t dataSetType, qint64 maxRows)
{
    open_ = false;
    rows_ = readDataSet(db, dataSetType, maxRows);
    // A result without rows passes, its fields being 0; the first NextSample then returns false.
    if (rows_.rows > 0 && rows_.fields < 1)
        throw RunReaderError("The stored query of data set " + std::to_string(dataSetType) + " returns no field.");
    open_ = true;
    current_ = -1;
}

void RunSampleReader::requireSample() const
{
    if (!open_ || current_ < 0 || current_ >= rows_.rows)
        throw RunReaderError("The sample reader has no current sample.");
}

int32_t RunSampleReader::ColumnCount() const
{
    requireSample();
    // The last field is the dependent variable: 4 fields give 3 input columns, and Value refuses
    // column 4.
    return rows_.fields - 1;
}

double RunSampleReader::Value(int32_t column) const
{
    requireSample();
    if (column < 1 || column > ColumnCount())
        throw RunReaderError("The sample has no column " + std::to_string(column) + ".");
    const double number = rows_.at(current_, column - 1);
    if (std::isnan(number))
        throw RunReaderError("Column " + std::to_string(column) + " of sample " + std::to_string(current_ + 1) +
                             " is not a number.");
    return number;
}

void RunSampleReader::Rewind()
{
    if (!open_)
        throw RunReaderError("The sample reader has no data set open.");
    current_ = -1;
}

bool RunSampleReader::NextSample()
{
    if (!open_)
        throw RunReaderError("The sample reader has no data set open.");
    if (current_ + 1 >= rows_.rows) {
        // Standing past the last row makes Value throw after the end, and further calls return
        // false until Rewind or Open.
        current_ = rows_.rows;
        return false;
    }
    ++current_;
    return true;
}

}  // namespace platform
