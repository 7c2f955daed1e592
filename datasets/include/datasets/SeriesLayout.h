#pragma once

#include "datasets/Export.h"
#include "datasets/PropertyList.h"

#include <cstdint>
#include <optional>
#include <vector>

// The embedding of a time series: which records of the raw series make each window and which are
// set aside for testing. Records are counted from 0 in time order.
struct SeriesLayout {
    std::int64_t windows = 0;
    // dimension + 1: the past values of a window and the value to predict.
    std::int64_t width = 0;
    // The records of window r, in time order, at [r * width, (r + 1) * width).
    std::vector<std::int64_t> windowRecords;
    // The records set aside for testing, the earliest first.
    std::vector<std::int64_t> testingRecords;
};

// The entries of the delayed series of `records` records: every `delay`-th record from the last one
// backwards, records / delay - 1 (halves to even) + 1 of them. 0 for a delay of 0 or less.
TABBREN_EXPORT std::int64_t delayedSeriesEntries(std::int64_t records, std::int64_t delay);

// The windows that the layout makes of `records` records: records / delay - testing - dimension
// (halves to even), but no more than the delayed series holds once the testing samples and the
// past values of the first window are taken from it. 0 or less where not one window fits, also for
// a delay of 0 or less and negative counts. The time-series check of the settings takes its answer
// from here, so that it accepts exactly what can be laid out.
TABBREN_EXPORT std::int64_t seriesWindowCount(std::int64_t records, std::int64_t dimension, std::int64_t delay,
                                              std::int64_t testing);

// The layout of `records` records with seriesWindowCount windows, the last one ending right before
// the testing samples. nullopt when not one window fits; a delay of 0 and negative counts raise 41009.
TABBREN_EXPORT std::optional<SeriesLayout> planSeriesLayout(std::int64_t records, std::int64_t dimension,
                                                            std::int64_t delay, std::int64_t testing);

// The same under the properties "TestingSamples", "EmbeddingDimension" and "DelayTime"; a missing
// or invalid property raises 41009.
std::optional<SeriesLayout> planSeriesLayout(std::int64_t records, const PropertyList& properties);
