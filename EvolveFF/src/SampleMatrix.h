#pragma once

#include "EngineDefs.h"
#include "ZeroPages.h"

#include <cstddef>
#include <vector>

namespace engine {

// The samples of the loaded data set: one row per sample, terminals first, the dependent variable
// last. Values of a newly allocated row are 0 until the load writes them.
class SampleMatrix {
public:
    // Rows rows of `width` doubles; false when memory ran out, leaving no matrix.
    bool allocate(Long rows, Long width);
    void free();

    bool isAllocated() const { return rows_ > 0; }
    Long rows() const { return rows_; }
    Long width() const { return width_; }
    double* row(Long r) { return values_.data() + static_cast<size_t>(r) * static_cast<size_t>(width_); }
    const double* row(Long r) const { return values_.data() + static_cast<size_t>(r) * static_cast<size_t>(width_); }

private:
    ZeroedDoubles values_;
    Long rows_ = 0;
    Long width_ = 0;
};

// Statistics of the dependent variable over the loaded samples.
struct TargetStatistics {
    double targetSum = 0.0;
    double targetSpread = 0.0;
    double targetMean = 0.0;
    double targetSumSquares = 0.0;
    Long majorityCount = 0;
};

// Replaces the matrix by Rows rows of Columns + 1 doubles: 0, or -12003 without memory.
Long AllocSampleMatrix(Long rows, Long columns);
void FreeSampleMatrix();

// Fills the matrix with the first nSamples rows of the data set's stored query: 0, -7 when the
// file, the query or a value cannot be read, 0x8007000E without memory.
Long LoadDataSetMatrix(const char* runPath, Long dataSetType);
// LoadDataSetMatrix, once more when the first attempt fails.
Long LoadDataSetMatrixRetry(const char* runPath, Long dataSetType);

// The target statistics of the loaded samples; majorityCount only for classification runs and
// the NumberOfHits fitness function.
void ComputeTargetStatistics();

}  // namespace engine
