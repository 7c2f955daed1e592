/*
 * Holds the samples of the run as one block of doubles in the shared engine state, fills it from
 * the run file's stored query and condenses its last column into the target statistics. A load
 * first replaces the matrix at the size the settings give and then copies value by value, so one
 * that fails midway leaves an allocated matrix partly written. The statistics read the same matrix
 * and settings and so must follow a load that returned Done.
 */
#include "SampleMatrix.h"

#include "Allocation.h"
#include "EngineOutput.h"
#include "EngineState.h"
#include "RunFiles.h"

#include "platform/LargerClass.h"
#include "runreaders/DataSetQuery.h"
#include "runreaders/RunValue.h"

#include <QString>

#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <ostream>
#include <string>

namespace engine {

namespace {

// Toward zero, saturated at the Long range.
Long TruncateToLong(double value)
{
    const double whole = std::trunc(value);
    // Negated so that NaN, which fails every comparison, also ends at the minimum and never
    // reaches the cast, where it would be undefined behaviour.
    if (!(whole > static_cast<double>(std::numeric_limits<Long>::min())))
        return std::numeric_limits<Long>::min();
    if (whole >= static_cast<double>(std::numeric_limits<Long>::max()))
        return std::numeric_limits<Long>::max();
    return static_cast<Long>(whole);
}

}  // namespace

bool SampleMatrix::allocate(Long rows, Long width)
{
    // The old matrix goes first, so a failed allocation leaves both dimensions at 0 and
    // isAllocated() false.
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
    // The extra column takes the dependent variable: 3 terminals make rows of 4 doubles, with the
    // target at index 3.
    return state.sampleMatrix.allocate(rows, columns + 1) ? EngineResult::Done : SampleMatrixOutOfMemory;
}

void FreeSampleMatrix()
{
    state.sampleMatrix.free();
}

namespace {

// The outcome of one load: its code, and whether a second attempt could fare otherwise (a query
// stopped at its limits would only be stopped again).
struct LoadOutcome {
    Long code = EngineResult::Done;
    bool worthRetrying = false;
};

void ReportLoadFailure(Long dataSetType, const std::string& reason)
{
    if (std::ostream* out = DiagnosticStream())
        *out << "Samples of data set " << dataSetType << " not read: " << reason << std::endl;
}

LoadOutcome LoadSamples(const char* runPath, Long dataSetType)
{
    const Long samples = state.settings.nSamples;
    const Long terminals = state.settings.nTerminals;
    if (AllocSampleMatrix(samples, terminals) != EngineResult::Done)
        return {EngineResult::OutOfMemory, true};
    try {
        // Every sample needs its row, and every row exactly the inputs and the dependent variable.
        const platform::SampleTable rows =
            platform::readDataSet(OpenRunFile(runPath), dataSetType, samples, terminals + 1);
        // Too few rows fail before any is copied, since the loop below reads exactly nSamples of
        // them.
        if (rows.rows < samples) {
            ReportLoadFailure(dataSetType, "the stored query returns fewer rows than the set has samples");
            return {EngineResult::SamplesNotRead, true};
        }
        for (Long r = 0; r < samples; ++r) {
            double* row = state.sampleMatrix.row(r);
            for (Long c = 0; c <= terminals; ++c) {
                const double value = rows.at(r, c);
                if (std::isnan(value)) {
                    ReportLoadFailure(dataSetType, "field " + std::to_string(c + 1) + " of row " +
                                                       std::to_string(r + 1) + " is not a number");
                    return {EngineResult::SamplesNotRead, true};
                }
                row[c] = value;
            }
        }
        return {EngineResult::Done, false};
    } catch (const platform::QueryLimitError& e) {
        ReportLoadFailure(dataSetType, e.what());
        return {EngineResult::SamplesNotRead, false};
    } catch (const std::bad_alloc&) {
        // This handler must stay ahead of the one for std::exception, which would also catch
        // bad_alloc and mark the failure as worth retrying.
        ReportLoadFailure(dataSetType, "no memory for the samples");
        return {EngineResult::SamplesNotRead, false};
    } catch (const std::exception& e) {
        ReportLoadFailure(dataSetType, e.what());
        return {EngineResult::SamplesNotRead, true};
    }
}

}  // namespace

Long LoadDataSetMatrix(const char* runPath, Long dataSetType)
{
    return LoadSamples(runPath, dataSetType).code;
}

Long LoadDataSetMatrixRetry(const char* runPath, Long dataSetType)
{
    const LoadOutcome first = LoadSamples(runPath, dataSetType);
    // The second attempt allocates the matrix anew, so nothing of the first remains, and its code
    // is final.
    return first.code == EngineResult::Done || !first.worthRetrying ? first.code
                                                                    : LoadDataSetMatrix(runPath, dataSetType);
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
    // This is n times the population standard deviation: targets 1, 2 and 3 give sqrt(3 * 14 - 6 *
    // 6), about 2.449.
    t.targetSpread = std::sqrt(n * sumOfSquares - sum * sum);
    t.targetMean = sum / n;
    double squares = 0.0;
    for (Long r = 0; r < n; ++r) {
        // The deviations need the finished mean, hence a second pass; targets 1, 2 and 3 give 1 +
        // 0 + 1 = 2.
        const double d = matrix.row(r)[target] - t.targetMean;
        squares += d * d;
    }
    t.targetSumSquares = squares;

    // In other runs majorityCount keeps the value it had.
    if (state.settings.ProblemCategory == Classification || state.settings.ErrorType == NumberOfHits) {
        Long count = 0;
        // The count is truncated after each addition, not once at the end: targets 0.6 and 0.6
        // count 0, though their sum is 1.2.
        for (Long r = 0; r < n; ++r)
            count = TruncateToLong(count + matrix.row(r)[target]);
        // Counted in doubles: a target column whose sum saturated the count must not overflow the
        // difference.
        t.majorityCount = TruncateToLong(platform::largerClassSize(static_cast<double>(count), static_cast<double>(n)));
    }
}

}  // namespace engine
