#include "SampleMatrix.h"

#include "Allocation.h"
#include "EngineState.h"

#include "runreaders/DataSetQuery.h"
#include "runreaders/RunValue.h"

#include <QString>

#include <cmath>
#include <exception>
#include <limits>

namespace engine {

namespace {

// Toward zero, saturated at the Long range.
Long TruncateToLong(double value)
{
    const double whole = std::trunc(value);
    if (!(whole > static_cast<double>(std::numeric_limits<Long>::min())))
        return std::numeric_limits<Long>::min();
    if (whole >= static_cast<double>(std::numeric_limits<Long>::max()))
        return std::numeric_limits<Long>::max();
    return static_cast<Long>(whole);
}

}  // namespace

bool SampleMatrix::allocate(Long rows, Long width)
{
    free();
    if (rows < 0 || width < 0 || !TryAllocate(values_, ElementCount({rows, width})))
        return false;
    rows_ = rows;
    width_ = width;
    return true;
}

void SampleMatrix::free()
{
    Release(values_);
    rows_ = 0;
    width_ = 0;
}

Long AllocSampleMatrix(Long rows, Long columns)
{
    return state.sampleMatrix.allocate(rows, columns + 1) ? EngineResult::Done : SampleMatrixOutOfMemory;
}

void FreeSampleMatrix()
{
    state.sampleMatrix.free();
}

Long LoadDataSetMatrix(const char* runPath, Long dataSetType)
{
    const Long samples = state.settings.nSamples;
    const Long terminals = state.settings.nTerminals;
    if (AllocSampleMatrix(samples, terminals) != EngineResult::Done)
        return EngineResult::OutOfMemory;
    try {
        const platform::Recordset rows = platform::readDataSet(QString::fromUtf8(runPath), dataSetType);
        // Every sample needs its row, and every row exactly the inputs and the dependent variable.
        if (rows.fieldCount() != terminals + 1 || rows.rowCount() < samples)
            return EngineResult::SamplesNotRead;
        for (Long r = 0; r < samples; ++r) {
            double* row = state.sampleMatrix.row(r);
            for (Long c = 0; c <= terminals; ++c) {
                const std::optional<double> value = platform::toDouble(rows.value(r, c));
                if (!value)
                    return EngineResult::SamplesNotRead;
                row[c] = *value;
            }
        }
        return EngineResult::Done;
    } catch (const std::exception&) {
        return EngineResult::SamplesNotRead;
    }
}

Long LoadDataSetMatrixRetry(const char* runPath, Long dataSetType)
{
    const Long first = LoadDataSetMatrix(runPath, dataSetType);
    return first == EngineResult::Done ? first : LoadDataSetMatrix(runPath, dataSetType);
}

void ComputeTargetStatistics()
{
    const Long n = state.settings.nSamples;
    const Long target = state.settings.nTerminals;
    const SampleMatrix& matrix = state.sampleMatrix;
    TargetStatistics& t = state.targets;

    double sum = 0.0;
    double sumOfSquares = 0.0;
    for (Long r = 0; r < n; ++r) {
        const double y = matrix.row(r)[target];
        sum += y;
        sumOfSquares += y * y;
    }
    t.targetSum = sum;
    t.targetSpread = std::sqrt(n * sumOfSquares - sum * sum);
    t.targetMean = sum / n;
    double squares = 0.0;
    for (Long r = 0; r < n; ++r) {
        const double d = matrix.row(r)[target] - t.targetMean;
        squares += d * d;
    }
    t.targetSumSquares = squares;

    if (state.settings.ProblemCategory == Classification || state.settings.ErrorType == NumberOfHits) {
        Long count = 0;
        for (Long r = 0; r < n; ++r)
            count = TruncateToLong(count + matrix.row(r)[target]);
        if (count < n / 2)
            count = n - count;
        if (count == n)
            count = 0;
        t.majorityCount = count;
    }
}

}  // namespace engine
