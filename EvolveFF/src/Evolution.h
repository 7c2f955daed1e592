#pragma once

#include "EngineDefs.h"
#include "Testing.h"

namespace engine {

// The callbacks of one evolution; any may be null.
struct EvolutionCallbacks {
    EvolveProgressCallback initProgress = nullptr;        // the initial-population search (fresh start only)
    EvolveProgressCallback generationProgress = nullptr;  // after each generation; its flag stops the run
    EvolveNotifyCallback runDone = nullptr;               // once, when the evolution stage has ended
    EvolveNotifyCallback testingStarts = nullptr;         // once, before the testing pass
    SampleOutputCallback testingSample = nullptr;         // per sample of the testing pass
    TestingResultCallback testingDone = nullptr;          // the testing figures of the best model
};

// When an evolution stops, by StopType.
namespace StopType {
inline constexpr Long Generations = 0;  // the generation number reaches StopValue truncated toward zero
inline constexpr Long Fitness = 1;      // the best fitness reaches StopValue
inline constexpr Long RSquare = 2;      // the best R-square reaches StopValue
inline constexpr Long MaxFitness = 3;   // the best fitness reaches the maximum fitness
}  // namespace StopType

struct EvolutionRequest {
    EvolutionCallbacks callbacks;
    double stopValue = 0.0;
    Long stopType = StopType::Generations;
    bool startFromModel = false;      // seed slot 0 with `model` and start at generation 0
    bool evaluateTestingSet = false;  // test the final best model on the testing set
    const char* runPath = nullptr;
    const char* bestModelsPath = nullptr;
    ModelInput model;  // read only when starting from the model
};

// EvolveMainFF: one complete evolution of the run file. Writes the best-models file and sets
// `modelCount` (when not null) to its number of records once the evolution stage has ended;
// neither happens on an early failure. 0 when the stop condition held; 1 when the host stopped
// the run; 2 or 3, or a failure code, from the testing pass; -12004, -12006, -12007, -12001 or a
// failure code of the preparation; -12009 when the best-models file cannot be written; -12011,
// without a file, when a script function stopped at a limit.
Long Evolve(const EvolutionRequest& request, int32_t* modelCount);

}  // namespace engine
