#pragma once

#include "datasets/Export.h"
#include "datasets/IDataSet3.h"
#include "datasets/IExtraSet.h"

#include <cstdint>

// IDataSet3 and IExtraSet share the member names Rows, Columns and GetItem. A class that
// implements both derives from these two routers and gives each side its own body; callers reach
// either side through its interface.

class TABBREN_EXPORT DataSetRouter : public IDataSet3 {
public:
    std::int32_t Rows() final { return DataSetRows(); }
    std::int32_t Columns() final { return DataSetColumns(); }
    double GetItem(std::int32_t pColumn, std::int32_t pRow) final { return DataSetGetItem(pColumn, pRow); }

protected:
    virtual std::int32_t DataSetRows() = 0;
    virtual std::int32_t DataSetColumns() = 0;
    virtual double DataSetGetItem(std::int32_t pColumn, std::int32_t pRow) = 0;
};

class TABBREN_EXPORT ExtraSetRouter : public IExtraSet {
public:
    std::int32_t Rows() final { return ExtraRows(); }
    std::int32_t Columns() final { return ExtraColumns(); }
    double GetItem(std::int32_t pColumn, std::int32_t pRow) final { return ExtraGetItem(pColumn, pRow); }

protected:
    virtual std::int32_t ExtraRows() = 0;
    virtual std::int32_t ExtraColumns() = 0;
    virtual double ExtraGetItem(std::int32_t pColumn, std::int32_t pRow) = 0;
};
