#pragma once

#include "EngineDefs.h"
#include "RunSettings.h"
#include "SampleMatrix.h"
#include "SymbolTable.h"
#include "WorkingArrays.h"
#include "ZeroPages.h"

#include "platform/CrtRandom.h"

#include <vector>

namespace engine {

// Figures of the current generation and of the best chromosome.
struct RunScalars {
    double bestFitness = 0.0;
    double averageFitness = 0.0;
    double bestRSquare = 0.0;
    double maxFitness = 0.0;
    double lastRecordedFitness = 0.0;
    Long bestIndex = 0;
    Long countTP = 0;
    Long countFN = 0;
    Long countFP = 0;
    Long countTN = 0;
    // Percentages of the classification counts of a tested model.
    double accuracy = 0.0;
    double errorRate = 0.0;
    double sensitivity = 0.0;
    double specificity = 0.0;
    double ppv = 0.0;
    double npv = 0.0;
};

// Everything the engine keeps between the steps of an export, one set per library.
struct EngineState {
    RunSettings settings;
    Dimensions dims;
    SymbolTables symbols;
    SampleMatrix sampleMatrix;
    TargetStatistics targets;
    ZeroedDoubles pValuesUDFs;  // nSamples rows of UserFunctionStride values
    WorkingArrays arrays;
    RunScalars run;
    platform::CrtRandom random;
};

extern EngineState state;

// Clears the sizes, counts, rates and run figures before a run file is read again. The problem
// category, the fitness function, the time-series settings, the custom-fitness maxima and the
// constants settings stay: every export reads them anew. Frees nothing.
void ResetEngineState();

}  // namespace engine
