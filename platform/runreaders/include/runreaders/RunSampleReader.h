#pragma once

#include "runreaders/DataSetQuery.h"

#include <QString>

#include <cstdint>

namespace platform {

// Reads the samples of one data set of a run file one after the other: the stored query of
// DataSets, read at Open up to `maxRows` rows (0: every row). Failures throw RunReaderError or
// DatabaseError.
class RunSampleReader {
public:
    void Open(const QString& runPath, int32_t dataSetType, qint64 maxRows = 0);
    // The same on an open read-only connection to the run file.
    void Open(Database& db, int32_t dataSetType, qint64 maxRows = 0);

    // The number of input columns of the current sample; the dependent variable is not counted.
    int32_t ColumnCount() const;
    // Input `column` of the current sample, counted from 1: column i is terminal i - 1.
    double Value(int32_t column) const;
    // The next NextSample delivers the first sample.
    void Rewind();
    // True when a next sample became current, false after the last one.
    bool NextSample();

private:
    void requireSample() const;

    SampleTable rows_;
    bool open_ = false;
    qint64 current_ = -1;
};

}  // namespace platform
