#pragma once

// The formulas of the fitness functions and of the statistics, on a series of targets T and a
// series of model outputs M. The passes over the population, the testing figures and the
// statistics exports all compute through them.

#include "EngineDefs.h"
#include "Series.h"

#include <optional>

namespace engine {

// The fitness functions (TypeOfErrorEnum).
namespace TypeOfError {
inline constexpr Long RelativeComposite = 0;
inline constexpr Long RelativeSimple = 1;
inline constexpr Long AbsoluteComposite = 2;
inline constexpr Long AbsoluteSimple = 3;
inline constexpr Long RSquare = 4;
inline constexpr Long MSE = 5;
inline constexpr Long RMSE = 6;
inline constexpr Long MAE = 7;
inline constexpr Long RSE = 8;
inline constexpr Long RRSE = 9;
inline constexpr Long RAE = 10;
inline constexpr Long NumberOfHits = 11;
inline constexpr Long SensitivitySpecificty = 12;
inline constexpr Long Custom = 13;
inline constexpr Long PPV_NPV = 14;
inline constexpr Long ClassRSquare = 15;
inline constexpr Long ClassRAE = 21;
// The classification twin of a function-finding measure: ClassRSquare is RSquare, ... ClassRAE is RAE.
inline constexpr Long ClassOffset = ClassRSquare - RSquare;
}  // namespace TypeOfError

// What the formulas need of the targets.
struct TargetMoments {
    double sum = 0.0;          // Σ T
    double spread = 0.0;       // √(n Σ T² − (Σ T)²)
    double mean = 0.0;         // Σ T / n
    double sumSquares = 0.0;   // Σ (T − mean)²
    double sumAbsolute = 0.0;  // Σ |T − mean|
};

// The moments of a series of targets.
TargetMoments MomentsOf(Values targets);
// The moments of the loaded set: its target statistics and Σ |T − mean| of `targets`, its
// targets or a copy of them.
TargetMoments LoadedMoments(Values targets);
TargetMoments LoadedMoments();

// Error of one sample for fitness functions 0 to 3: relative for 0 and 1 (in %, a zero target
// measures a non-zero output against 0.1), absolute for 2 and 3.
double SampleError(Long type, double target, double output);
// What one sample with error `error` adds to fitness functions 0 to 3: SR − error (capped at SR,
// SR in full within the precision) for 0 and 2; 1 for a hit (error within the precision) for 1 and 3.
double SampleScore(Long type, double error, double selectionRange, double precision);
// The bound beyond which a sample is an outlier: SR for types 0 and 2, the precision for 1 and 3.
double OutlierBound(Long type, double selectionRange, double precision);

// The sums of outputs M against targets T that the formulas start from, each taken in sample
// order: whoever sums a chromosome's outputs by other means gets the same figures from them only
// in that order.
struct OutputSums {
    double so = 0.0;   // Σ M
    double soo = 0.0;  // Σ M²
    double sto = 0.0;  // Σ T M
};
struct ErrorSums {
    double squared = 0.0;   // Σ (M − T)²
    double absolute = 0.0;  // Σ |M − T|
};
OutputSums SumOutputs(Values targets, Values outputs);
ErrorSums SumErrors(Values targets, Values outputs);

// Square of the Pearson correlation of outputs and targets, 1.0 from 0.999999999999999 up;
// nullopt when the outputs or the targets have no spread.
std::optional<double> RSquareOf(Values targets, Values outputs, double targetSum, double targetSpread);
std::optional<double> RSquareOfSums(Long n, const OutputSums& sums, double targetSum, double targetSpread);

// Fitness functions 4 to 10 (RSquare to RAE) on the outputs as they are; 0 for a zero
// denominator or a set without samples.
double RegressionFitness(Long type, Values targets, Values outputs, const TargetMoments& moments);
// The same from the sums of n samples: RSquare, and the error functions 5 to 10.
double RSquareFitness(Long n, const OutputSums& sums, const TargetMoments& moments);
double ErrorFitness(Long type, Long n, const ErrorSums& sums, const TargetMoments& moments);

// Classification: every output becomes 1.0 when it is at least `threshold`, otherwise 0.0 (NaN too).
double Thresholded(double output, double threshold);
void ThresholdOutputs(MutableValues outputs, double threshold);

struct ClassCounts {
    Long TP = 0;
    Long FN = 0;
    Long FP = 0;
    Long TN = 0;
};
// The confusion counts of outputs against 0/1 targets; samples whose target is neither enter no
// count. With `defined`, only the samples whose flag is not 0.
ClassCounts CountClasses(Values targets, Values outputs, const uint8_t* defined = nullptr);

// NumberOfHits: the hits, or 0 when they do not beat always answering the larger class.
double HitsFitness(Long hits, Long majorityCount);
// SensitivitySpecificty and PPV_NPV: the product of the two rates × 1000, 0 when not finite.
double SensitivitySpecificityFitness(const ClassCounts& counts);
double PredictiveValuesFitness(const ClassCounts& counts);

// The error measures of the statistics. A figure that needs a spread the series lack is NoSpread
// (-1.0); MSE, MAE, RSE and RAE at or below their floors (and NaN) are 0.
struct ErrorMeasures {
    double mse = 0.0;
    double rmse = 0.0;
    double mae = 0.0;
    double rse = 0.0;
    double rrse = 0.0;
    double rae = 0.0;
    double correlation = 0.0;
};
ErrorMeasures MeasureErrors(Values targets, Values outputs, const TargetMoments& moments);

}  // namespace engine
