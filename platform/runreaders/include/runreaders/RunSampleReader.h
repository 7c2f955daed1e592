#pragma once

#include "platform/Database.h"

#include <QString>

#include <cstdint>

namespace platform {

// Reads the samples of one data set of a run file one after the other (the stored query of
// DataSets, read whole at Open). Failures throw RunReaderError or DatabaseError.
class RunSampleReader {
public:
    void Open(const QString& runPath, int32_t dataSetType);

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

    Recordset rows_;
    bool open_ = false;
    int current_ = -1;
};

}  // namespace platform
