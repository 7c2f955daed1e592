#pragma once

#include "EngineDefs.h"
#include "Testing.h"

#include <cstdint>
#include <span>

namespace engine {

// Time-series prediction: the model's outputs on the training windows, then points predicted one
// after another, each becoming the newest input of the next window.

// TimeSeriesPredictionInit: the settings, function set and user-function values of `settingsPath`,
// the training samples of `dataPath`, working arrays with room for `pointsToPredict` samples more,
// and the model in slot 0. 0 opens the prediction, keeping the arrays; otherwise the arrays are
// released and the failing step's code returned (-12007 for an invalid model).
Long InitPrediction(const char* settingsPath, Long pointsToPredict, const char* dataPath, const ModelInput& model);

// TimeSeriesPrediction: element i < nSamples of `values` receives the output on training sample i
// (`defined` 1), or `defined` 0 where the model is undefined there; element nSamples + p the p-th
// predicted point. The points predicted are set_gen#tsTestSamples when the run sets testing samples
// aside, else `pointsToPredict`; they stop at the first undefined point, or when the arrays are
// full. Nothing is written at or beyond the shorter array's end. Releases the working arrays and
// closes the prediction. 0; -4 or -6 when the user functions fail on a predicted window; -12005
// when the code of the dynamically defined functions does not load; -12010 when no prediction is
// open.
Long PredictTimeSeries(Long pointsToPredict, std::span<double> values, std::span<int32_t> defined);

}  // namespace engine
