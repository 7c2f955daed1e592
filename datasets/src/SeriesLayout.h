#pragma once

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

// The layout of `records` records under the properties "TestingSamples", "EmbeddingDimension" and
// "DelayTime". The delayed series takes every DelayTime-th record from the last one backwards;
// the window count is records / DelayTime - TestingSamples - EmbeddingDimension, halves to even.
// nullopt when not one window fits; a missing or invalid property, a delay of 0 and negative
// counts raise 41009.
std::optional<SeriesLayout> planSeriesLayout(std::int64_t records, const PropertyList& properties);
