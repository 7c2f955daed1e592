#pragma once

#include "datasets/Export.h"

#include <cstdint>

// The samples kept beside a data set (for a time series, those set aside for testing).
class TABBREN_EXPORT IExtraSet {
public:
    virtual ~IExtraSet();

    virtual std::int32_t Rows() = 0;
    virtual std::int32_t Columns() = 0;
    virtual bool Exists() = 0;
    virtual double GetItem(std::int32_t pColumn, std::int32_t pRow) = 0;
    virtual void SetItem(std::int32_t pColumn, std::int32_t pRow, double pValue) = 0;
};
