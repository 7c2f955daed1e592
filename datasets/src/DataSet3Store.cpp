// The members of DataSet3 that fill, store, load, copy and release the set's tables.
#include "datasets/DataSet3.h"

#include "DataFileSamples.h"
#include "DataSet3UndoPoint.h"
#include "LabelRows.h"
#include "RunConnection.h"
#include "TableEx.h"
#include "TableNames.h"

#include "datasets/DataSetErrors.h"
#include "datasets/SharedFunctions.h"

#include <QFileInfo>

namespace {

// Key of the property in which fill keeps the separator's text, alongside the enum value in
// contents_.separator.
const QString kSeparatorKey = QStringLiteral("Separator");

// Tests the exact type: a variant that could merely be converted to a string is no path and goes
// to lentConnection.
bool isPath(const QVariant& stream)
{
    return stream.typeId() == QMetaType::QString;
}

// A directory does not count either, so Save and Load turn down a path before ownConnection is
// given one that names no existing file.
bool namesAFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The connection a stream argument names: the run's, or one of the set's own for a path.
RunConnection connectionFor(const QVariant& stream)
{
    return isPath(stream) ? ownConnection(stream.toString()) : lentConnection(stream);
}

}  // namespace

// The check before table work: callers can use the returned reference without testing for a
// missing or closed connection themselves. The error names CreateTable as its source whichever
// member asked.
platform::Database& DataSet3::connection() const
{
    if (!connection_)
        throw NumberedError(StreamNotReady, QStringLiteral("CreateTable"), QStringLiteral("Stream not ready."));
    if (!connection_->isOpen())
        throw NumberedError(StreamNotReady, QStringLiteral("CreateTable"), QStringLiteral("Stream not open."));
    return *connection_;
}

// Creates a table on the set's connection but does not put it into contents_; callers do that
// after their transaction has committed, so contents_ does not point to a table that was never
// kept.
std::shared_ptr<TableEx> DataSet3::createTable(std::int32_t columns, DataSetEnum type) const
{
    // Called for its exceptions alone; the table is given the shared pointer, not this reference.
    connection();
    const QString base = tablenames::base(type);
    if (base.isEmpty())
        throw NumberedError(InvalidParameter, QStringLiteral("CreateTable"),
                            QStringLiteral("A data set of type %1 has no tables in the run file.").arg(type));
    auto table = std::make_shared<TableEx>(connection_);
    table->create(columns, base, type);
    return table;
}

// ---- filling from a data file ----

void DataSet3::Parse(const QString& pDataFilePath, SeparatorEnum pSeparator, bool pHasLabels, DataSetEnum pSetType)
{
    if (pDataFilePath.isEmpty())
        raiseDataSetError(InvalidParameter, QStringLiteral("Parse"));
    // The last argument leaves the tables the set already holds alone; Replace passes true to have
    // them dropped first.
    reportFailureAs(InvalidParameter, [&] { fill(pDataFilePath, pSeparator, pHasLabels, pSetType, false); });
}

void DataSet3::Replace(const QString& pDataFilePath, SeparatorEnum pSeparator, bool pHasLabels)
{
    if (pDataFilePath.isEmpty())
        raiseDataSetError(InvalidParameter, QStringLiteral("Replace"));
    reportFailureAs(InvalidParameter, [&] {
        // fill dereferences dataTable when replacing, so a set without one has to be stopped here.
        if (!contents_.dataTable)
            throw NumberedError(InvalidParameter, QStringLiteral("Replace"),
                                QStringLiteral("The data set has no tables."));
        fill(pDataFilePath, pSeparator, pHasLabels, contents_.dataSetType, true);
    });
}

// Writes the file's samples, labels and stored query in one savepoint; the set takes them only
// once that is committed.
void DataSet3::fill(const QString& path, SeparatorEnum separator, bool hasLabels, DataSetEnum type, bool replacing)
{
    const QString separatorText = ::SeparatorToString(separator);
    // The file is read before the transaction begins, so an exception from reading it leaves the
    // run's tables and the set's contents as they were.
    const DataFileSamples file = readDataFileSamples(path, separatorText, hasLabels);

    platform::Database& db = connection();
    platform::Transaction transaction(db);
    // The old tables go before the new one is created, since Replace keeps the set's type and the
    // type decides the base name.
    if (replacing)
        contents_.dataTable->dropAll();
    std::shared_ptr<TableEx> table = createTable(file.samples.columns, type);
    table->parse(file.samples);
    reportFailureAs(LabelError, [&] { writeLabelRows(db, type, file.labels); });
    transaction.commit();

    contents_.dataSetType = type;
    contents_.dataTable = std::move(table);
    contents_.hasLabels = hasLabels;
    contents_.labels = file.labels;
    contents_.separator = separator;
    // A separator already stored moves to the end of the property list instead of keeping its
    // place.
    contents_.properties.set(kSeparatorKey, separatorText, PropertyList::Existing::MoveToEnd);
    contents_.columnCount = -1;
    contents_.isDirty = true;
}

// ---- cloning ----

std::shared_ptr<ICloneableEx> DataSet3::Clone(QVariant& pParam)
{
    // A std::exception thrown in this block, including one from the transaction, ends as a null
    // result, so callers have to test the pointer.
    try {
        const auto type = static_cast<DataSetEnum>(pParam.toInt());
        if (type == contents_.dataSetType)
            throw NumberedError(DuplicatedTableName, QStringLiteral("Clone"),
                                QStringLiteral("A clone of a dataset cannot of the same type as the original."));
        if (!contents_.dataTable || tablenames::base(type).isEmpty())
            return nullptr;
        // The copied table and the update of its query are committed together, before the new
        // object is built.
        platform::Transaction transaction(connection());
        std::shared_ptr<TableEx> table = contents_.dataTable->clone(tablenames::base(type));
        table->updateQueryTable(type);
        transaction.commit();

        auto copy = std::make_shared<DataSet3>();
        copy->connection_ = connection_;
        // Copies the table pointers too: the clone gets its own data table below but shares the
        // testing table with the original. An open undo point is not copied and stays with the
        // original.
        copy->contents_ = contents_;
        copy->contents_.dataTable = std::move(table);
        copy->contents_.dataSetType = type;
        return copy;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// ---- IPersistable ----

bool DataSet3::Save(const QVariant& pStream, const QVariant& pParams)
{
    // Having no table is reported by false; the failures further down are thrown.
    if (!contents_.dataTable)
        return false;
    if (!pParams.isValid() || pParams.isNull())
        raiseDataSetError(InvalidParameter, QStringLiteral("IPersistable_Save"));
    if (isPath(pStream) && !namesAFile(pStream.toString()))
        throw NumberedError(InvalidParameter, QStringLiteral("IPersistable_Save"),
                            QStringLiteral("Run path is empty or the file does not exist."));
    const auto type = static_cast<DataSetEnum>(pParams.toInt());
    RunConnection db = reportFailureAs(InvalidParameter, [&] { return connectionFor(pStream); });
    // A stream that names no connection means the one the set already has; connection() throws if
    // that is missing or closed.
    if (!db) {
        connection();
        db = connection_;
    }
    // Data table, testing table and label rows go into one transaction, so that the run does not
    // receive tables without their labels.
    platform::Transaction transaction(*db);
    reportFailureAs(static_cast<DataSetErrors>(ChildTableSaveFailed), [&] {
        contents_.dataTable->save(db);
        if (contents_.seriesTestingTable)
            contents_.seriesTestingTable->save(db);
    });
    // A set without labels passes an empty list, even if contents_.labels still holds some.
    reportFailureAs(LabelError,
                    [&] { writeLabelRows(*db, type, contents_.hasLabels ? contents_.labels : QStringList()); });
    transaction.commit();

    // Moving to another connection ends the chance to undo, so the pending copy is kept on the old
    // one. After a save to the same connection the undo point stays open, and UndoCopy would take
    // this save back as well.
    if (db != connection_)
        finishUndo();
    // From here on the set works on the connection it was saved to, under the type it was saved
    // as.
    connection_ = std::move(db);
    contents_.dataSetType = type;
    return true;
}

// Builds the new contents in a local copy and takes them over at the end, so a load that returns
// false before then leaves connection and contents unchanged.
bool DataSet3::Load(const QVariant& pStream, const QVariant& pParams)
{
    try {
        if (isPath(pStream) && !namesAFile(pStream.toString()))
            return false;
        RunConnection db = connectionFor(pStream);
        if (!db)
            return false;
        // Starting from the present contents keeps what is not read from the run, such as the
        // properties and the separator.
        Contents loaded = contents_;
        loaded.dataSetType = static_cast<DataSetEnum>(pParams.toInt());
        loaded.dataTable = std::make_shared<TableEx>(db);
        if (!loaded.dataTable->load(tablenames::base(loaded.dataSetType)))
            return false;

        // Every set of a run reads the time-series testing samples when the run has them.
        loaded.seriesTestingTable = std::make_shared<TableEx>(db);
        // A run without testing samples is no failure; the null pointer is what Save and
        // layOutSeries test for.
        if (!loaded.seriesTestingTable->load(tablenames::base(dsTimeSeriesTestingSet)))
            loaded.seriesTestingTable.reset();

        loaded.labels = readLabelRows(*db, loaded.dataSetType);
        loaded.hasLabels = !loaded.labels.isEmpty();
        loaded.columnCount = -1;
        loaded.currentRow = 0;
        loaded.isDirty = true;

        // The pending undo is settled only now, when nothing is left to read, so a load that fails
        // earlier can still be followed by UndoCopy.
        finishUndo();
        connection_ = std::move(db);
        contents_ = std::move(loaded);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- IConstructor, IDisposable, IConnectable ----

QVariant DataSet3::Init(const QVariantList& pParams)
{
    // Settles a pending copy before the set turns to another connection. Without parameters the
    // set ends up with no connection; its contents are not touched.
    finishUndo();
    connection_ = pParams.isEmpty() ? nullptr : lentConnection(pParams.front());
    return {};
}

void DataSet3::Dispose(bool pIsDisposing)
{
    if (pIsDisposing)
        release();
}

void DataSet3::Connect(const QVariant& pConnection, const QVariant&)
{
    // The set's present type picks the tables to read. When Load returns false, the set keeps its
    // former connection and contents.
    Load(pConnection, contents_.dataSetType);
}

void DataSet3::Disconnect(const QVariant&)
{
    release();
}

// Lets the tables and the connection go; a connection of the set's own closes with them.
void DataSet3::release()
{
    // Has to come first: it commits a pending copy, which needs the connection still open.
    finishUndo();
    for (const auto& table : {contents_.dataTable, contents_.seriesTestingTable}) {
        if (table)
            table->release();
    }
    contents_.dataTable.reset();
    contents_.seriesTestingTable.reset();
    contents_.columnCount = -1;
    connection_.reset();
}

void DataSet3::DoDispose(IDisposable* pObj, bool pDisposing)
{
    if (pObj != nullptr)
        pObj->Dispose(pDisposing);
}
