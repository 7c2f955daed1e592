#pragma once

#include <cstdint>

// The role of a data set; also the key of its rows in the run file's DataSets and DataSetLabels.
enum DataSetEnum : std::int32_t {
    dsTrainingSet = 1,
    dsTestingSet = 2,
    dsTimeSeriesTrainingSet = 3,
    dsTimeSeries = 4,
    dsTimeSeriesTestingSet = 5,
    dsUnknown = 1000,
};

// The separator of a data text file. Callers may hand in values outside the list; the members
// that take one refuse them.
enum SeparatorEnum : std::int32_t {
    seSpace = 0,
    seTab = 1,
    seComma = 2,
    seSemiColon = 3,
    seNone = 4,
};

// How FormatDataAs lays the data out.
enum DataTypeEnum : std::int32_t {
    dtFunctionFinding = 0,
    dtTimeSeries = 1,
};
