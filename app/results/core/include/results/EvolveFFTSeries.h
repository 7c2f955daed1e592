#pragma once

#include <cstdint>
#include <vector>

class Run;

// Running the current model of a time-series run forward in time through the engine.
namespace EvolveFFTSeries {

// The model's output on each of the S training rows (S = data#train_Samples) followed by
// pPointsToPredict points, each computed from the points before it, from the library of the run's
// algorithm, which reads the run's settings and series from its file. pValues and pDefined are
// made anew with S + pPointsToPredict entries (the engine writes no further); an entry the engine
// did not produce stays 0 with the flag 0. False when either engine call fails, and, without an
// engine call, when the run's training set does not hold S rows (the outputs could not be paired
// with the rows). Binding failures (53, 453) and 1112 for an engine call inside another reach the
// caller.
bool PredictTimeSeries(Run& pRun, std::int32_t pPointsToPredict, std::vector<double>& pValues,
                       std::vector<std::int32_t>& pDefined);

}  // namespace EvolveFFTSeries
