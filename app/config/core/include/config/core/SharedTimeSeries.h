#pragma once

#include <QString>

#include <cstdint>

class Run;

// The time-series settings of a run: checking a combination of embedding dimension, delay time
// and testing predictions against the records of the series, laying the training set out anew
// with it, and the message for a refused field.
namespace config {

// True when the time-series layout of the series makes at least one window with these values
// (seriesWindowCount), the records being data#test_Samples (missing: 0): exactly what
// ApplyTimeSeriesSettings lays out. A delay of 0 or less is never valid. Records that are no number
// raise 13.
bool IsValidTimeSeries(Run& pRun, std::int32_t pEmbeddingDimension, std::int32_t pDelayTime,
                       std::int32_t pTestingPredictions);

// Rebuilds the run's training set from its series with the three values and copies the new sizes
// and values into the run's parameters. False, with the training set and the parameters as they
// were, when IsValidTimeSeries refuses the values, the run has no run-file training set, or any
// step fails. Never raises.
bool ApplyTimeSeriesSettings(Run& pRun, std::int32_t pEmbeddingDimension, std::int32_t pDelayTime,
                             std::int32_t pTestingPredictions);

// The message for a refused field by its index: 3 "Invalid Embedding Dimension.", 4 "Invalid Delay
// Time.", 16 "Invalid number of Testing Predictions.", any other "Invalid Time Series settings.".
QString TimeSeriesErrorMessage(std::int16_t pFieldIndex);

}  // namespace config
