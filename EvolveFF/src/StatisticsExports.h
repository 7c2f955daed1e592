#pragma once

// The statistics the host computes for series it holds itself (the exports CalculateError,
// CalculateStats, CalculateFitness and CalcularRSquare of the plain build). None of them reads a
// run file or changes the engine's run state.

#include "EngineDefs.h"

namespace engine {

// The uncapped error of one sample by fitness function 0 to 3 (relative in %, or absolute);
// `exceedsBound` is 1 when it lies strictly beyond SR (types 0, 2) or the precision (1, 3).
// A zero target gives 0 with `undefined` 1. Any other type gives |target − model|.
double CalculateSampleError(double target, double model, double selectionRange, double precision, int32_t& exceedsBound,
                            int32_t& undefined, Long errorType);

// R-square (index 2) and the error measures (16 to 22) of `count` model values against targets;
// NoSpread in the figures that need a spread the series lack. Always 0.
Long CalculateSeriesStats(Long count, const double* target, const double* model, double* results);

// The fitness of `count` model values against targets by fitness function 0 to 10 or 13 (custom),
// into results[1], its maximum into results[3] (for the custom one `customMaxFitness`), the
// outliers of types 0 to 3 added to results[15]. The callback hears of every sample of every
// pass. -1, with results[1] and [3] unwritten, for another type or when the callback stops;
// -1 with results[1] UndefinedFigure and defined[0] 0 (when there is a sample) when the custom
// fitness fails. 0 otherwise.
Long CalculateSeriesFitness(SampleOutputCallback callback, Long count, const double* target, const double* model,
                            int32_t* defined, double selectionRange, double precision, double threshold, Long errorType,
                            double* results, const char* customFitnessCode, double customMaxFitness);

// The R-square of two series of `count` values: exactly 1.0 from 0.999999999999999 up; -1.0 with
// `error` 1 when there are no values or a series has no spread, else `error` 0.
double CalculateSeriesRSquare(Long count, int32_t& error, const double* series1, const double* series2);

}  // namespace engine
