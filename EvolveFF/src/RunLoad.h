#pragma once

#include "EngineDefs.h"

namespace engine {

// How the samples of a run are loaded.
enum class SampleLoad {
    Retry,  // LoadDataSetMatrixRetry
    Once,   // LoadDataSetMatrix
    Skip,   // no samples (tree layout)
};

// Where an export loads a run from.
struct RunLoadPlan {
    const char* settingsPath = nullptr;
    const char* dataPath = nullptr;
    Long dataSetType = 1;
    bool reset = true;
    SampleLoad samples = SampleLoad::Retry;
};

// Rebuilds the engine state from a run file in the one order every export follows: reset,
// settings, dimensions, samples, symbol table. Each step runs once; the first that fails ends the
// load with its code.
Long LoadRunFile(const RunLoadPlan& plan);

}  // namespace engine
