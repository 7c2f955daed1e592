#pragma once

#include "datasets/DataFileChecker.h"
#include "datasets/Export.h"
#include "datasets/ICloneableEx.h"
#include "datasets/IIsDirty.h"
#include "datasets/IIterator.h"
#include "datasets/MemberRouting.h"
#include "datasets/PropertyList.h"

#include <utilities/IConnectable.h>
#include <utilities/IConstructor.h>
#include <utilities/IDisposable.h>
#include <utilities/IPersistable.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace platform {
class Database;
}
class TableEx;
struct DataFileSamples;

// A data set whose samples live in tables of the run file: TrainingSet000000 and so on, listed in
// a Control table, with the query in DataSets through which the engine reads them, and the labels
// in DataSetLabels. For a time series it also holds the testing samples set aside
// (TimeSeriesTestingSet000000), read through IExtraSet.
//
// The run lends its open connection, as a platform::Database* or a
// std::shared_ptr<platform::Database> in a QVariant: through IConstructor::Init, IPersistable or
// IConnectable::Connect. The set never closes a lent connection; only one it opened itself for a
// run-file path is closed when the set lets it go.
class TABBREN_EXPORT DataSet3 final : public DataSetRouter,
                                      public IIterator,
                                      public ExtraSetRouter,
                                      public IIsDirty,
                                      public ICloneableEx,
                                      public IPersistable,
                                      public IConstructor,
                                      public IDisposable,
                                      public IConnectable {
public:
    DataSet3();
    DataSet3(const DataSet3&) = delete;
    DataSet3& operator=(const DataSet3&) = delete;
    ~DataSet3() override;

    // IDataSet3
    DataSetEnum DataSetType() override;
    // Also points the stored query of the new type at the set's tables.
    void SetDataSetType(DataSetEnum value) override;
    bool HasLabels() override;
    std::int32_t TerminalCount() override;
    QString SetProperty(const QString& pValue, const QString& pKey) override;
    QString GetProperty(const QString& pKey) override;
    // Replaces the set's tables, labels and stored query by those of the data file in one
    // transaction (a savepoint inside the caller's); any failure raises 41001 and leaves the file
    // and the set as they were.
    void Parse(const QString& pDataFilePath, SeparatorEnum pSeparator, bool pHasLabels, DataSetEnum pSetType) override;
    // dtTimeSeries lays the one-column series out as embedding windows (see CopyTimeSeries);
    // other types leave the data as it is. Failures raise 41009 and change nothing.
    bool FormatDataAs(DataTypeEnum pDataType) override;
    QString GetItemString(std::int32_t pColumn, std::int32_t pRow) override;
    QString GetLabel(std::int32_t pColumn) override;
    void ResetColumns() override;
    void ResetProperties() override;
    QString SeparatorToString(SeparatorEnum pType) override;
    bool IsValidDataSet(const QString& pPath, bool pHasLabels, SeparatorEnum& pSeparator, QString& outMessage) override;
    void InvalidPosition(std::int32_t& pColumn, std::int32_t& pRow) override;
    // Parse keeping the set's type; a set without tables raises 41001.
    void Replace(const QString& pDataFilePath, SeparatorEnum pSeparator, bool pHasLabels) override;

    // IIterator
    bool GetCurrentSample(std::vector<double>& pArr) override;
    std::int32_t CurrentRow() override;
    void ResetIterator() override;

    // IExtraSet: the time-series testing samples.
    bool Exists() override;
    void SetItem(std::int32_t pColumn, std::int32_t pRow, double pValue) override;

    // IIsDirty
    bool IsDirty() override;
    void SetIsDirty(bool value) override;

    // ICloneableEx: pParam is the new DataSetEnum. A copy of the tables under the new type's
    // names, with the same labels, properties and testing samples; none for the set's own type or
    // on any failure, which leaves the file as it was.
    std::shared_ptr<ICloneableEx> Clone(QVariant& pParam) override;

    // IPersistable. pStream is the run's connection or a run-file path; pParams the DataSetEnum.
    // Save writes the Control rows, changed values and labels in one savepoint; false without
    // tables, 41001 without a type or for a path that names no file, 41014 from the labels.
    bool Save(const QVariant& pStream, const QVariant& pParams) override;
    // Reads the set of that type; false, with the set unchanged, when it cannot be read.
    bool Load(const QVariant& pStream, const QVariant& pParams) override;

    // IConstructor: pParams[0] is the run's connection.
    QVariant Init(const QVariantList& pParams) override;
    // IDisposable: with pIsDisposing lets the tables and the connection go.
    void Dispose(bool pIsDisposing) override;
    // IConnectable: Connect reloads the set of its own type from pConnection; Disconnect lets the
    // tables and the connection go.
    void Connect(const QVariant& pConnection, const QVariant& pParams) override;
    void Disconnect(const QVariant& pParams) override;

    void DoDispose(IDisposable* pObj, bool pDisposing);

    // Relaying out a time series with other settings: CopyTimeSeries opens a savepoint and makes
    // the set's table a one-column copy of the raw series in TestingSet000000 (false, with
    // nothing changed, when there is none); FormatDataAs(dtTimeSeries) then lays it out;
    // ClearUndo keeps the result and UndoCopy rolls everything since CopyTimeSeries back, objects
    // included. A set that ends with the savepoint open keeps the result.
    bool CopyTimeSeries();
    void ClearUndo();
    void UndoCopy();

protected:
    std::int32_t DataSetRows() override;
    std::int32_t DataSetColumns() override;
    double DataSetGetItem(std::int32_t pColumn, std::int32_t pRow) override;
    std::int32_t ExtraRows() override;
    std::int32_t ExtraColumns() override;
    double ExtraGetItem(std::int32_t pColumn, std::int32_t pRow) override;

private:
    // What the set holds apart from its connection; restored whole by UndoCopy.
    struct Contents {
        DataSetEnum dataSetType = static_cast<DataSetEnum>(0);
        std::shared_ptr<TableEx> dataTable;
        std::shared_ptr<TableEx> seriesTestingTable;
        bool hasLabels = false;
        QStringList labels;
        SeparatorEnum separator = seSpace;
        PropertyList properties;
        std::int32_t columnCount = -1;
        std::int32_t currentRow = -1;
        bool isDirty = false;
    };
    struct UndoPoint;

    void fill(const QString& path, SeparatorEnum separator, bool hasLabels, DataSetEnum type, bool replacing);
    std::shared_ptr<TableEx> createTable(std::int32_t columns, DataSetEnum type) const;
    void layOutSeries();
    void finishUndo();
    void release();
    platform::Database& connection() const;

    std::shared_ptr<platform::Database> connection_;
    Contents contents_;
    std::unique_ptr<UndoPoint> undo_;
    DataFileChecker checker_;
};
