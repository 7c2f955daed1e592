/*
 * Computes errors, fitness and R-square for arrays that the caller passes in, wrapping them as
 * series and handing them to the shared measure functions. The fitness path splits by error type:
 * the four sample types are scored and summed one sample at a time, while the others are computed
 * over the whole series once the callback has been told of the samples. A callback can stop the
 * work by clearing its flag, which ends the call with -1.
 */
#include "StatisticsExports.h"

#include "CustomFitness.h"
#include "Fitness.h"
#include "FitnessMeasures.h"
#include "Series.h"
#include "Statistics.h"

#include "EvolveFF/EngineApi.h"
#include "platform/LargerClass.h"

#include <cmath>

namespace engine {

namespace {

namespace Field = EvaluationResults;

// Relies on the four per-sample types having consecutive numbers.
bool IsSampleType(Long type)
{
    return type >= TypeOfError::RelativeComposite && type <= TypeOfError::AbsoluteSimple;
}

// Tells the callback of sample i: false when it stops the work.
bool GoOn(SampleOutputCallback callback, Long i)
{
    if (callback == nullptr)
        return true;
    // Preset to 1, so a callback that leaves the flag alone lets the work go on.
    int32_t go = 1;
    callback(i, 0.0, 0, &go);
    return go != 0;
}

// Passes of the statistics over the samples, each sample told to the callback: false when it stops.
bool Passes(SampleOutputCallback callback, Long count, int passes)
{
    for (int pass = 0; pass < passes; ++pass)
        for (Long i = 0; i < count; ++i)
            if (!GoOn(callback, i))
                return false;
    return true;
}

}  // namespace

double CalculateSampleError(double target, double model, double selectionRange, double precision, int32_t& exceedsBound,
                            int32_t& undefined, Long errorType)
{
    // Both flags are cleared before any return, so the caller reads no stale value.
    exceedsBound = 0;
    undefined = 0;
    if (!IsSampleType(errorType))
        return std::fabs(target - model);
    // This applies to the absolute types too, although they do not divide by the target.
    if (target == 0.0) {
        undefined = 1;
        return 0.0;
    }
    const double error = SampleError(errorType, target, model);
    if (error > OutlierBound(errorType, selectionRange, precision))
        exceedsBound = 1;
    return error;
}

Long CalculateSeriesStats(Long count, const double* target, const double* model, double* results)
{
    SeriesStatistics(ArrayValues(target, count), ArrayValues(model, count), results);
    return 0;
}

Long CalculateSeriesFitness(SampleOutputCallback callback, Long count, const double* target, const double* model,
                            int32_t* defined, double selectionRange, double precision, double threshold, Long errorType,
                            double* results, const char* customFitnessCode, double customMaxFitness)
{
    const bool custom = errorType == TypeOfError::Custom;
    if (!custom && (errorType < TypeOfError::RelativeComposite || errorType > TypeOfError::RAE))
        return -1;
    const Values targets = ArrayValues(target, count);
    const Values outputs = ArrayValues(model, count);
    double fitness = 0.0;
    if (IsSampleType(errorType)) {
        const double bound = OutlierBound(errorType, selectionRange, precision);
        for (Long i = 0; i < targets.size(); ++i) {
            // The callback hears of a sample before its defined mark is checked, so undefined
            // samples are reported as well.
            if (!GoOn(callback, i))
                return -1;
            if (defined[i] == 0)
                continue;
            const double error = SampleError(errorType, targets[i], outputs[i]);
            // A zero target is never an outlier of the relative composite measure.
            if (error > bound && !(errorType == TypeOfError::RelativeComposite && targets[i] == 0.0))
                results[Field::Outliers] += 1.0;
            fitness += SampleScore(errorType, error, selectionRange, precision);
        }
    } else {
        // The callback is told of the samples before the fitness is computed: 100 samples mean 200
        // calls for R-square, and a stop costs no computation.
        const bool twoPasses = errorType == TypeOfError::RSquare || errorType >= TypeOfError::RSE;
        if (!Passes(callback, targets.size(), twoPasses ? 2 : 1))
            return -1;
        const TargetMoments moments = MomentsOf(targets);
        if (custom) {
            const double larger = platform::largerClassSize(moments.sum, static_cast<double>(count));
            Long failed = 0;
            fitness = EvaluateCustomFitnessModel(callback, target, model, count, failed, moments.mean,
                                                 moments.sumSquares, threshold, larger, customFitnessCode);
            // A failure leaves MaxFitness unwritten. The defined array is touched only when count
            // is positive, since it may otherwise have no element 0.
            if (failed != 0) {
                results[Field::Fitness] = Field::UndefinedFigure;
                if (count > 0)
                    defined[0] = 0;
                return -1;
            }
        } else {
            fitness = RegressionFitness(errorType, targets, outputs, moments);
        }
    }
    // NaN compares false with 0, so the finiteness test is what catches it; NaN, infinities and
    // negative values all become 0.
    if (!std::isfinite(fitness) || fitness < 0.0)
        fitness = 0.0;
    results[Field::Fitness] = fitness;
    results[Field::MaxFitness] = custom ? customMaxFitness : CalculateMaxFitness(count, selectionRange, errorType);
    return 0;
}

double CalculateSeriesRSquare(Long count, int32_t& error, const double* series1, const double* series2)
{
    // Starts as failure and is cleared only once a figure exists, so both NoSpread returns report
    // an error.
    error = 1;
    if (count == 0)
        return Field::NoSpread;
    const Values x = ArrayValues(series1, count);
    const TargetMoments moments = MomentsOf(x);
    const std::optional<double> r2 = RSquareOf(x, ArrayValues(series2, count), moments.sum, moments.spread);
    if (!r2)
        return Field::NoSpread;
    error = 0;
    return *r2;
}

}  // namespace engine
