/*
 * Turns a series of targets and a series of outputs into fitnesses, confusion counts and error
 * statistics. A pass over the samples gathers plain sums, and the formulas work from those sums
 * and the moments of the targets, so a caller with sums of its own can enter at RSquareFitness or
 * ErrorFitness. Errors become fitnesses on a scale where 1000 is perfect, while MeasureErrors
 * reports them as they are. The loops run over the targets and index the outputs alike, so the
 * outputs must be at least as long.
 */
#include "FitnessMeasures.h"

#include "EvolveFF/EngineApi.h"

#include <cmath>

namespace engine {

namespace {

constexpr double RSquareLift = 0.999999999999999;
// Applies to the mean square before any root is taken, so an RMSE up to about 3.16e-5 also counts
// as no error.
constexpr double MeanSquareFloor = 1e-9;
constexpr double AbsoluteFloor = 1e-5;
constexpr double RelativeSquareFloor = 1e-12;

// A fitness error measure at or below its floor is no error.
double FitnessFloor(double x, double floor)
{
    return x <= floor ? 0.0 : x;
}

// A statistic at or below its floor, or not a number, is 0.
double StatisticFloor(double x, double floor)
{
    // NaN fails every comparison, so it needs its own test; FitnessFloor has none and passes NaN
    // on.
    return x <= floor || std::isnan(x) ? 0.0 : x;
}

// Maps an error of 0 or more onto 1000 down towards 0: error 0 gives 1000, 1 gives 500, 3 gives
// 250.
double InverseFitness(double x)
{
    return (1.0 / (x + 1.0)) * 1000.0;
}

double SumAbsoluteDeviation(Values targets, double mean)
{
    double sum = 0.0;
    for (Long i = 0; i < targets.size(); ++i)
        sum += std::fabs(targets[i] - mean);
    return sum;
}

}  // namespace

ErrorSums SumErrors(Values targets, Values outputs)
{
    ErrorSums sums;
    for (Long i = 0; i < targets.size(); ++i) {
        const double e = outputs[i] - targets[i];
        sums.squared += e * e;
        sums.absolute += std::fabs(e);
    }
    return sums;
}

// The deviations need the mean, hence the second pass. Targets 1, 2, 3 give sum 6, spread √(3 × 14
// − 36) ≈ 2.449, mean 2, and 2 for both deviation sums. An empty series gives a NaN mean and 0
// elsewhere.
TargetMoments MomentsOf(Values targets)
{
    const Long n = targets.size();
    TargetMoments m;
    double squares = 0.0;
    for (Long i = 0; i < n; ++i) {
        m.sum += targets[i];
        squares += targets[i] * targets[i];
    }
    m.spread = std::sqrt(n * squares - m.sum * m.sum);
    m.mean = m.sum / n;
    for (Long i = 0; i < n; ++i) {
        const double d = targets[i] - m.mean;
        m.sumSquares += d * d;
    }
    m.sumAbsolute = SumAbsoluteDeviation(targets, m.mean);
    return m;
}

TargetMoments LoadedMoments(Values targets)
{
    const TargetStatistics& t = state.targets;
    // The values must stay in the field order of TargetMoments. The absolute deviation is summed
    // anew on each call, so keep the result rather than calling this per chromosome.
    return {t.targetSum, t.targetSpread, t.targetMean, t.targetSumSquares, SumAbsoluteDeviation(targets, t.targetMean)};
}

TargetMoments LoadedMoments()
{
    return LoadedMoments(LoadedTargets());
}

double SampleError(Long type, double target, double output)
{
    if (type == TypeOfError::AbsoluteComposite || type == TypeOfError::AbsoluteSimple)
        return std::fabs(target - output);
    if (target != 0.0)
        return std::fabs((output - target) / target * 100.0);
    if (output == 0.0)
        return 0.0;
    // A zero target cannot be divided by: output 0.2 counts as 100 %, and 0.1 itself as 0.
    return std::fabs((output - 0.1) * 10.0 * 100.0);
}

double SampleScore(Long type, double error, double selectionRange, double precision)
{
    if (type == TypeOfError::RelativeSimple || type == TypeOfError::AbsoluteSimple)
        return error <= precision ? 1.0 : 0.0;
    // Capping keeps a far-off sample from taking away what others earned. With range 100 and
    // precision 0.01, error 250 scores 0, error 30 scores 70 and error 0.005 scores the full 100.
    if (error > selectionRange)
        error = selectionRange;
    if (error <= precision)
        error = 0.0;
    return selectionRange - error;
}

double OutlierBound(Long type, double selectionRange, double precision)
{
    return type == TypeOfError::RelativeComposite || type == TypeOfError::AbsoluteComposite ? selectionRange
                                                                                            : precision;
}

OutputSums SumOutputs(Values targets, Values outputs)
{
    OutputSums sums;
    for (Long i = 0; i < targets.size(); ++i) {
        sums.so += outputs[i];
        sums.soo += outputs[i] * outputs[i];
        sums.sto += targets[i] * outputs[i];
    }
    return sums;
}

std::optional<double> RSquareOf(Values targets, Values outputs, double targetSum, double targetSpread)
{
    return RSquareOfSums(targets.size(), SumOutputs(targets, outputs), targetSum, targetSpread);
}

std::optional<double> RSquareOfSums(Long n, const OutputSums& sums, double targetSum, double targetSpread)
{
    // Targets 1, 2, 3 with outputs 1, 3, 2 give d = √6 × √6 = 6 and r = (3 × 13 − 6 × 6) / 6 =
    // 0.5, so the result is 0.25.
    const double d = std::sqrt(n * sums.soo - sums.so * sums.so) * targetSpread;
    // For nearly constant values rounding can push the difference under a root below 0, which
    // makes d NaN; that counts as no spread too.
    if (d == 0.0 || std::isnan(d))
        return std::nullopt;
    double r = (n * sums.sto - targetSum * sums.so) / d;
    // Only the upper side needs a clamp: an r just under −1 squares to just over 1, which the last
    // line turns into 1.0.
    if (r > 1.0)
        r = 1.0;
    const double r2 = r * r;
    return r2 >= RSquareLift ? 1.0 : r2;
}

double RegressionFitness(Long type, Values targets, Values outputs, const TargetMoments& moments)
{
    if (type == TypeOfError::RSquare)
        return RSquareFitness(targets.size(), SumOutputs(targets, outputs), moments);
    return ErrorFitness(type, targets.size(), SumErrors(targets, outputs), moments);
}

double RSquareFitness(Long n, const OutputSums& sums, const TargetMoments& moments)
{
    const std::optional<double> r2 = RSquareOfSums(n, sums, moments.sum, moments.spread);
    return r2 ? *r2 * 1000.0 : 0.0;
}

double ErrorFitness(Long type, Long n, const ErrorSums& e, const TargetMoments& moments)
{
    // Must come before the divisions by n below, since 0 / 0 would give NaN.
    if (n < 1)
        return 0.0;
    switch (type) {
    case TypeOfError::MSE:
        return InverseFitness(FitnessFloor(e.squared / n, MeanSquareFloor));
    case TypeOfError::RMSE:
        return InverseFitness(std::sqrt(FitnessFloor(e.squared / n, MeanSquareFloor)));
    case TypeOfError::MAE:
        return InverseFitness(FitnessFloor(e.absolute / n, AbsoluteFloor));
    case TypeOfError::RSE:
        // Targets that are all equal leave nothing to compare with and score 0, even for perfect
        // outputs. Otherwise, answering the mean for every sample gives a ratio of 1 and so a
        // fitness of 500.
        return moments.sumSquares == 0.0
                   ? 0.0
                   : InverseFitness(FitnessFloor(e.squared / moments.sumSquares, RelativeSquareFloor));
    case TypeOfError::RRSE:
        return moments.sumSquares == 0.0
                   ? 0.0
                   : InverseFitness(std::sqrt(FitnessFloor(e.squared / moments.sumSquares, RelativeSquareFloor)));
    case TypeOfError::RAE:
        return moments.sumAbsolute == 0.0
                   ? 0.0
                   : InverseFitness(FitnessFloor(e.absolute / moments.sumAbsolute, AbsoluteFloor));
    default:
        // The classification codes match no case above, so subtract ClassOffset first: 16 − 11 = 5
        // is MSE.
        return 0.0;
    }
}

double Thresholded(double output, double threshold)
{
    return output >= threshold ? 1.0 : 0.0;
}

// Works in place, so anything that needs the raw outputs must read them before this call.
void ThresholdOutputs(MutableValues outputs, double threshold)
{
    for (Long i = 0; i < outputs.size(); ++i)
        outputs[i] = Thresholded(outputs[i], threshold);
}

ClassCounts CountClasses(Values targets, Values outputs, const uint8_t* defined)
{
    ClassCounts counts;
    for (Long i = 0; i < targets.size(); ++i) {
        if (defined != nullptr && defined[i] == 0)
            continue;
        const double t = targets[i];
        // The comparison is exact, so outputs must be thresholded first: a raw 0.9 against target
        // 1 would count as FN.
        const bool same = outputs[i] == t;
        if (t == 1.0)
            ++(same ? counts.TP : counts.FN);
        else if (t == 0.0)
            ++(same ? counts.TN : counts.FP);
    }
    return counts;
}

double HitsFitness(Long hits, Long majorityCount)
{
    // With 60 of 100 samples in the larger class, 60 hits score 0 and 61 hits score 61.
    return hits > 0 && hits <= majorityCount ? 0.0 : static_cast<double>(hits);
}

namespace {

double RateProduct(Long a, Long aOther, Long b, Long bOther)
{
    const double fitness = (static_cast<double>(a) / (aOther + a)) * (static_cast<double>(b) / (bOther + b)) * 1000.0;
    // A rate with no samples behind it is 0 / 0, and the NaN becomes 0 here. TP 8, FN 2, TN 6, FP
    // 4 give 0.8 × 0.6 × 1000 = 480 for sensitivity and specificity, and 500 for the predictive
    // values.
    return std::isfinite(fitness) ? fitness : 0.0;
}

}  // namespace

double SensitivitySpecificityFitness(const ClassCounts& c)
{
    return RateProduct(c.TP, c.FN, c.TN, c.FP);
}

double PredictiveValuesFitness(const ClassCounts& c)
{
    return RateProduct(c.TP, c.FP, c.TN, c.FN);
}

ErrorMeasures MeasureErrors(Values targets, Values outputs, const TargetMoments& moments)
{
    using EvaluationResults::NoSpread;
    const Long n = targets.size();
    const ErrorSums e = SumErrors(targets, outputs);
    ErrorMeasures m;
    // An empty set gives 0 / 0 here, which StatisticFloor reports as 0.
    m.mse = StatisticFloor(e.squared / n, MeanSquareFloor);
    m.rmse = std::sqrt(m.mse);
    m.mae = StatisticFloor(e.absolute / n, AbsoluteFloor);
    if (moments.sumSquares == 0.0) {
        m.rse = m.rrse = NoSpread;
    } else {
        m.rse = StatisticFloor(e.squared / moments.sumSquares, RelativeSquareFloor);
        m.rrse = std::sqrt(m.rse);
    }
    m.rae = moments.sumAbsolute == 0.0 ? NoSpread : StatisticFloor(e.absolute / moments.sumAbsolute, AbsoluteFloor);

    double outputSum = 0.0;
    for (Long i = 0; i < n; ++i)
        outputSum += outputs[i];
    const double outputMean = outputSum / n;
    double covariance = 0.0;
    double outputSquares = 0.0;
    for (Long i = 0; i < n; ++i) {
        const double d = outputs[i] - outputMean;
        covariance += (targets[i] - moments.mean) * d;
        outputSquares += d * d;
    }
    covariance /= n;
    const double denominator = std::sqrt(moments.sumSquares / n) * std::sqrt(outputSquares / n);
    // Unlike RSquareOfSums this keeps the sign, and it applies neither the clamp nor the lift to
    // 1.0.
    m.correlation = denominator == 0.0 || std::isnan(denominator) ? NoSpread : covariance / denominator;
    return m;
}

}  // namespace engine
