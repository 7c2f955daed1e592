// The time-series layout of DataSet3 and the copy of the raw series that can be undone.
#include "datasets/DataSet3.h"

#include "DataSet3UndoPoint.h"
#include "TableEx.h"
#include "TableNames.h"

#include "datasets/DataSetErrors.h"
#include "datasets/SeriesLayout.h"

#include "utilities/PassOver.h"

namespace {

[[noreturn]] void refuse(const QString& description)
{
    throw NumberedError(TransformationFailed, QStringLiteral("FormatDataAs"), description);
}

// The values of `records` from `series`, as a grid `columns` wide.
ValueGrid pick(const std::vector<double>& series, const std::vector<std::int64_t>& records, std::int32_t columns)
{
    ValueGrid grid{columns, {}};
    grid.values.reserve(records.size());
    for (const std::int64_t record : records)
        grid.values.push_back(series[static_cast<size_t>(record)]);
    return grid;
}

}  // namespace

bool DataSet3::FormatDataAs(DataTypeEnum pDataType)
{
    reportFailureAs(TransformationFailed, [&] {
        if (pDataType == dtTimeSeries)
            layOutSeries();
    });
    contents_.isDirty = true;
    return true;
}

// Computes every window and testing sample first; then replaces the testing samples (when some
// are set aside) and the set's table in one savepoint.
void DataSet3::layOutSeries()
{
    const std::shared_ptr<TableEx> table = contents_.dataTable;
    if (!table)
        refuse(QStringLiteral("The data set has no tables."));
    if (table->columns() != 1)
        refuse(QStringLiteral("A time series has one column; this data set has %1.").arg(table->columns()));
    const std::int32_t records = table->rows();
    const std::optional<SeriesLayout> layout = planSeriesLayout(records, contents_.properties);
    if (!layout)
        refuse(QStringLiteral("The series of %1 values is too short for one window with these settings.").arg(records));

    std::vector<double> series(static_cast<size_t>(records));
    for (std::int32_t r = 0; r < records; ++r) {
        if (!table->getValue(0, r, series[static_cast<size_t>(r)]))
            refuse(QStringLiteral("Value %1 of the series is not loaded.").arg(r + 1));
    }
    const ValueGrid windows = pick(series, layout->windowRecords, static_cast<std::int32_t>(layout->width));
    const ValueGrid testing = pick(series, layout->testingRecords, 1);

    platform::Transaction transaction(connection());
    std::shared_ptr<TableEx> testingTable = contents_.seriesTestingTable;
    if (testing.rows() > 0) {
        if (testingTable)
            testingTable->dropAll();
        testingTable = createTable(1, dsTimeSeriesTestingSet);
        testingTable->parse(testing);
    }
    table->dropAll();
    std::shared_ptr<TableEx> laidOut = createTable(windows.columns, contents_.dataSetType);
    laidOut->parse(windows);
    transaction.commit();

    contents_.seriesTestingTable = std::move(testingTable);
    contents_.dataTable = std::move(laidOut);
    contents_.columnCount = -1;
}

bool DataSet3::CopyTimeSeries()
{
    const QString seriesBase = tablenames::base(dsTestingSet);
    if (!contents_.dataTable || contents_.dataTable->name() == seriesBase || !connection_ || !connection_->isOpen())
        return false;
    platform::Database& db = *connection_;
    const QString source = tablenames::child(seriesBase, 0);
    try {
        // The raw series: one value column and the row number.
        if (db.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tablenames::quoted(source))).fieldCount() != 2)
            return false;
    } catch (const platform::DatabaseError&) {
        return false;
    }

    const bool opensUndo = !undo_;
    if (opensUndo) {
        db.begin();
        undo_ = std::make_unique<UndoPoint>(UndoPoint{contents_, connection_, db.transactionDepth()});
    }
    try {
        platform::Transaction copy(db);
        contents_.dataTable->dropAll();
        std::shared_ptr<TableEx> seriesTable = createTable(1, contents_.dataSetType);
        seriesTable->copySeriesFrom(source);
        copy.commit();
        contents_.dataTable = std::move(seriesTable);
        contents_.columnCount = -1;
        return true;
    } catch (const std::exception&) {
        if (opensUndo)
            UndoCopy();
        return false;
    }
}

void DataSet3::ClearUndo()
{
    if (contents_.dataTable)
        contents_.dataTable->clearCopy();
    if (!undo_)
        return;
    platform::Database& db = *undo_->connection;
    if (db.transactionDepth() != undo_->depth)
        throw platform::DatabaseError("A transaction begun after the time-series copy is still open.");
    db.commit();
    undo_.reset();
}

void DataSet3::UndoCopy()
{
    if (!undo_)
        return;
    const std::unique_ptr<UndoPoint> undo = std::move(undo_);
    platform::Database& db = *undo->connection;
    if (db.transactionDepth() < undo->depth)
        throw platform::DatabaseError("The time-series copy was committed and can no longer be undone.");
    // Savepoints begun after the copy and left open go with it.
    while (db.transactionDepth() >= undo->depth)
        db.rollback();
    contents_ = undo->contents;
}

// Keeps what was done since CopyTimeSeries when no ClearUndo or UndoCopy came.
void DataSet3::finishUndo()
{
    if (!undo_)
        return;
    const std::unique_ptr<UndoPoint> undo = std::move(undo_);
    // Keeping is the last step: a commit that fails leaves the data set as its connection has it,
    // and the caller has nothing left to undo.
    passOver("committing the kept series: the set stays as its connection has it", [&] {
        if (undo->connection->isOpen() && undo->connection->transactionDepth() == undo->depth)
            undo->connection->commit();
    });
}
