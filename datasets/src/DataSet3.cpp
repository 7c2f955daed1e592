// The members of the data-set contract that read and describe the set.
#include "datasets/DataSet3.h"

#include "DataSet3UndoPoint.h"
#include "TableEx.h"

#include "datasets/DataSetErrors.h"
#include "datasets/LocaleNumber.h"
#include "datasets/SharedFunctions.h"

#include <algorithm>

namespace {

[[noreturn]] void raiseOutside(DataSetErrors number, const char* source)
{
    throw NumberedError(number, QString::fromLatin1(source), QStringLiteral("Invalid Row or Column"));
}

// Never returns, so callers may use the table right after the null check that leads here.
[[noreturn]] void raiseNoTables(const char* source)
{
    throw NumberedError(ErrDataSetNotReady, QString::fromLatin1(source), QStringLiteral("The data set has no tables."));
}

}  // namespace

DataSet3::DataSet3() = default;

DataSet3::~DataSet3()
{
    // Runs in the destructor's body, while contents_ and the other members still exist.
    finishUndo();
}

// ---- IDataSet3 ----

DataSetEnum DataSet3::DataSetType()
{
    return contents_.dataSetType;
}

void DataSet3::SetDataSetType(DataSetEnum value)
{
    // Stored before the table is updated, so the new type stays in place even when
    // updateQueryTable throws.
    contents_.dataSetType = value;
    if (contents_.dataTable)
        reportFailureAs(InvalidParameter, [&] { contents_.dataTable->updateQueryTable(value); });
}

bool DataSet3::HasLabels()
{
    return contents_.hasLabels;
}

std::int32_t DataSet3::DataSetRows()
{
    return reportFailureAs(InvalidRow, [&] {
        if (!contents_.dataTable)
            raiseNoTables("Rows");
        return contents_.dataTable->rows();
    });
}

std::int32_t DataSet3::DataSetColumns()
{
    return reportFailureAs(ErrDataSetNotReady, [&] {
        if (!contents_.dataTable)
            raiseNoTables("Columns");
        // Asks the table on each call and refreshes the cached count that GetCurrentSample works
        // with.
        contents_.columnCount = contents_.dataTable->columns();
        return contents_.columnCount;
    });
}

std::int32_t DataSet3::TerminalCount()
{
    // The last column is the modelled one and no terminal: 4 columns give 3 terminals.
    return reportFailureAs(InvalidTerminal, [&] { return DataSetColumns() - 1; });
}

QString DataSet3::SetProperty(const QString& pValue, const QString& pKey)
{
    // The value comes first in this method's parameters, but the key comes first in the list's
    // set().
    contents_.properties.set(pKey, pValue, PropertyList::Existing::MoveToEnd);
    contents_.isDirty = true;
    return pValue;
}

QString DataSet3::GetProperty(const QString& pKey)
{
    return contents_.properties.get(pKey);
}

void DataSet3::ResetProperties()
{
    contents_.properties.clear();
    contents_.isDirty = true;
}

double DataSet3::DataSetGetItem(std::int32_t pColumn, std::int32_t pRow)
{
    double value = 0.0;
    // A set without a table and a position that the table turns down raise the same error.
    if (!contents_.dataTable || !contents_.dataTable->getValue(pColumn, pRow, value))
        raiseOutside(InvalidSample, "GetItem");
    return value;
}

QString DataSet3::GetItemString(std::int32_t pColumn, std::int32_t pRow)
{
    return reportFailureAs(InvalidParameter, [&] { return LocaleNumber().write(DataSetGetItem(pColumn, pRow)); });
}

QString DataSet3::GetLabel(std::int32_t pColumn)
{
    return reportFailureAs(InvalidParameter, [&] {
        if (contents_.hasLabels) {
            // Checked against the labels held, not against the table's columns.
            if (pColumn < 0 || pColumn >= contents_.labels.size())
                throw NumberedError(InvalidParameter, QStringLiteral("GetLabel"), QStringLiteral("Invalid Column"));
            return contents_.labels[pColumn];
        }
        // Without labels the names are made from the position: with 4 columns, 0 to 2 give "d0",
        // "d1" and "d2", and 3 gives "D.V.". This path needs the table for its column count.
        return pColumn == DataSetColumns() - 1 ? QStringLiteral("D.V.") : QStringLiteral("d%1").arg(pColumn);
    });
}

void DataSet3::ResetColumns()
{
    // -1 marks the count as unknown, so the next GetCurrentSample asks the table again. Needed
    // once the table's width may have changed, as the cached count is otherwise used as it stands.
    contents_.columnCount = -1;
}

QString DataSet3::SeparatorToString(SeparatorEnum pType)
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::SeparatorToString(pType);
}

bool DataSet3::IsValidDataSet(const QString& pPath, bool pHasLabels, SeparatorEnum& pSeparator, QString& outMessage)
{
    return checker_.IsValidDataSet(pPath, pHasLabels, pSeparator, outMessage);
}

void DataSet3::InvalidPosition(std::int32_t& pColumn, std::int32_t& pRow)
{
    checker_.InvalidPosition(pColumn, pRow);
}

// ---- IIterator ----

bool DataSet3::GetCurrentSample(std::vector<double>& pArr)
{
    return reportFailureAs(ErrDataSetNotReady, [&] {
        // -1 means that no iteration was started; ResetIterator sets the row to 0 and so has to
        // come before the first call.
        if (contents_.currentRow == -1)
            throw NumberedError(IteratorNotReady, QStringLiteral("GetCurrentSample"),
                                QStringLiteral("The iteration has not been started."));
        if (!contents_.dataTable)
            raiseNoTables("GetCurrentSample");
        const std::int32_t columns = contents_.columnCount == -1 ? DataSetColumns() : contents_.columnCount;
        // A longer array is accepted, and its elements past the last column keep what they held.
        if (pArr.size() < static_cast<size_t>(columns))
            throw NumberedError(ErrDataSetNotReady, QStringLiteral("GetCurrentSample"),
                                QStringLiteral("The sample array holds fewer elements than the sample."));
        // The row is gathered here first, so that a value that cannot be read midway leaves the
        // caller's array untouched.
        std::vector<double> sample(static_cast<size_t>(columns));
        for (std::int32_t c = 0; c < columns; ++c) {
            // False ends the iteration without an error. The current row does not move, so a
            // further call tries the same row again: after 3 samples read from row 0, it stays at
            // 3.
            if (!contents_.dataTable->getValue(c, contents_.currentRow, sample[static_cast<size_t>(c)]))
                return false;
        }
        std::copy(sample.begin(), sample.end(), pArr.begin());
        ++contents_.currentRow;
        return true;
    });
}

std::int32_t DataSet3::CurrentRow()
{
    return contents_.currentRow;
}

void DataSet3::ResetIterator()
{
    // Row 0 rather than -1: the iteration counts as started, and the next GetCurrentSample reads
    // the first row.
    contents_.currentRow = 0;
}

// ---- IExtraSet ----

std::int32_t DataSet3::ExtraRows()
{
    try {
        // No testing table counts as 0 rows, and so does a standard exception from rows(), which
        // is swallowed here.
        return contents_.seriesTestingTable ? contents_.seriesTestingTable->rows() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

std::int32_t DataSet3::ExtraColumns()
{
    return contents_.seriesTestingTable ? contents_.seriesTestingTable->columns() : 0;
}

bool DataSet3::Exists()
{
    // Tells whether the table is there, not whether it holds rows: an empty one still exists.
    return contents_.seriesTestingTable != nullptr;
}

double DataSet3::ExtraGetItem(std::int32_t pColumn, std::int32_t pRow)
{
    double value = 0.0;
    // Positions refer to the testing table alone; DataSetGetItem reads the main one.
    if (!contents_.seriesTestingTable || !contents_.seriesTestingTable->getValue(pColumn, pRow, value))
        raiseOutside(InvalidParameter, "GetItem");
    return value;
}

void DataSet3::SetItem(std::int32_t pColumn, std::int32_t pRow, double pValue)
{
    if (!contents_.seriesTestingTable || !contents_.seriesTestingTable->putValue(pColumn, pRow, pValue))
        raiseOutside(InvalidParameter, "SetItem");
    // Reached only after the value was stored; a refused write throws above and leaves the flag as
    // it was.
    contents_.isDirty = true;
}

// ---- IIsDirty ----

bool DataSet3::IsDirty()
{
    return contents_.isDirty;
}

void DataSet3::SetIsDirty(bool value)
{
    // Sets the flag either way: false clears what SetProperty, ResetProperties and SetItem have
    // marked, without undoing their changes.
    contents_.isDirty = value;
}
