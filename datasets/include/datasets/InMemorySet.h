#pragma once

#include "datasets/DataFileChecker.h"
#include "datasets/Export.h"
#include "datasets/IIsDirty.h"
#include "datasets/IIterator.h"
#include "datasets/MemberRouting.h"
#include "datasets/PropertyList.h"

#include <utilities/IPersistable.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// A data set held in memory: the samples of a data file as its normalised text lines, read as
// numbers with the user's locale on every access. Used to check, preview and embed a data file
// before anything is stored in a run.
class TABBREN_EXPORT InMemorySet final : public DataSetRouter,
                                         public IIterator,
                                         public ExtraSetRouter,
                                         public IIsDirty,
                                         public IPersistable {
public:
    // IDataSet3
    DataSetEnum DataSetType() override;
    void SetDataSetType(DataSetEnum value) override;
    bool HasLabels() override;
    std::int32_t TerminalCount() override;
    QString SetProperty(const QString& pValue, const QString& pKey) override;
    QString GetProperty(const QString& pKey) override;
    void Parse(const QString& pDataFilePath, SeparatorEnum pSeparator, bool pHasLabels, DataSetEnum pSetType) override;
    bool FormatDataAs(DataTypeEnum pDataType) override;
    QString GetItemString(std::int32_t pColumn, std::int32_t pRow) override;
    QString GetLabel(std::int32_t pColumn) override;
    void ResetColumns() override;
    void ResetProperties() override;
    QString SeparatorToString(SeparatorEnum pType) override;
    bool IsValidDataSet(const QString& pPath, bool pHasLabels, SeparatorEnum& pSeparator, QString& outMessage) override;
    void InvalidPosition(std::int32_t& pColumn, std::int32_t& pRow) override;
    // Does nothing: an in-memory set is parsed once.
    void Replace(const QString& pDataFilePath, SeparatorEnum pSeparator, bool pHasLabels) override;

    // IIterator
    bool GetCurrentSample(std::vector<double>& pArr) override;
    std::int32_t CurrentRow() override;
    void ResetIterator() override;

    // IExtraSet
    bool Exists() override;
    void SetItem(std::int32_t pColumn, std::int32_t pRow, double pValue) override;

    // IIsDirty
    bool IsDirty() override;
    void SetIsDirty(bool value) override;

    // IPersistable: writes the sample rows to the path pStream and the extra rows to that path
    // followed by ".extra", each line ended by CR LF; pParams is not used. True when both files
    // were written; a failure is no error.
    bool Save(const QVariant& pStream, const QVariant& pParams) override;
    // Does nothing: an in-memory set is never loaded.
    bool Load(const QVariant& pStream, const QVariant& pParams) override;

    // A copy with the labels, rows, extra rows, properties, flags, type and cursor.
    std::shared_ptr<IDataSet3> Clone() const;

protected:
    std::int32_t DataSetRows() override;
    std::int32_t DataSetColumns() override;
    double DataSetGetItem(std::int32_t pColumn, std::int32_t pRow) override;
    std::int32_t ExtraRows() override;
    std::int32_t ExtraColumns() override;
    double ExtraGetItem(std::int32_t pColumn, std::int32_t pRow) override;

private:
    bool embedSeries();
    // The text of a value of a data row; the row read last stays split, so that reading a row
    // value by value takes time linear in its length.
    QStringView rowValue(std::int32_t pColumn, std::int32_t pRow, const char* pSource);

    QStringList rows_;
    QStringList labels_;
    QStringList extraRows_;
    bool hasLabels_ = false;
    DataSetEnum dataSetType_ = static_cast<DataSetEnum>(0);
    PropertyList properties_;
    std::int32_t columnCount_ = -1;
    std::int32_t currentRow_ = -1;
    std::int32_t splitRow_ = -1;
    QList<QStringView> splitValues_;
    bool isDirty_ = false;
    DataFileChecker checker_;
};
