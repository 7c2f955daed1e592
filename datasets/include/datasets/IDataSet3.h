#pragma once

#include "datasets/DataSetEnums.h"
#include "datasets/Export.h"

#include <QString>

#include <cstdint>

// A data set of doubles: samples (rows) by columns, the last column the dependent variable.
// Rows and columns are counted from 0. Failures are raised as NumberedError with the numbers
// of DataSetErrors.
class TABBREN_EXPORT IDataSet3 {
public:
    virtual ~IDataSet3();

    virtual DataSetEnum DataSetType() = 0;
    virtual void SetDataSetType(DataSetEnum value) = 0;
    virtual bool HasLabels() = 0;
    virtual std::int32_t Rows() = 0;
    virtual std::int32_t Columns() = 0;
    virtual std::int32_t TerminalCount() = 0;
    // Stores pValue under pKey (value first, key second) and returns pValue.
    virtual QString SetProperty(const QString& pValue, const QString& pKey) = 0;
    virtual QString GetProperty(const QString& pKey) = 0;
    virtual void Parse(const QString& pDataFilePath, SeparatorEnum pSeparator, bool pHasLabels,
                       DataSetEnum pSetType) = 0;
    virtual bool FormatDataAs(DataTypeEnum pDataType) = 0;
    virtual double GetItem(std::int32_t pColumn, std::int32_t pRow) = 0;
    virtual QString GetItemString(std::int32_t pColumn, std::int32_t pRow) = 0;
    virtual QString GetLabel(std::int32_t pColumn) = 0;
    virtual void ResetColumns() = 0;
    virtual void ResetProperties() = 0;
    virtual QString SeparatorToString(SeparatorEnum pType) = 0;
    virtual bool IsValidDataSet(const QString& pPath, bool pHasLabels, SeparatorEnum& pSeparator,
                                QString& outMessage) = 0;
    // The column and row (1-based) of the value that the last check rejected.
    virtual void InvalidPosition(std::int32_t& pColumn, std::int32_t& pRow) = 0;
    virtual void Replace(const QString& pDataFilePath, SeparatorEnum pSeparator, bool pHasLabels) = 0;
};
