#pragma once

#include "EvolveFF/EngineApi.h"
#include "datasets/DataSetEnums.h"

#include <cstdint>
#include <vector>

class Run;

// Scoring series of a run with its fitness settings through the engine's statistics exports.
namespace SharedRunStats {

// Recursive testing of a time-series run: predicts its set_gen#tsTestSamples held-back points and
// scores them against the values held back in the training set's extra columns. Writes fitness,
// R-square and maximum fitness (set_ff#CFFTestMaxFitness for the custom fitness) only when the
// testing completes; when a predicted point is undefined, fitness and R-square are -11111. Every
// early exit leaves the three as the caller set them. pProgress hears of every sample the
// scoring passes over (none when null). A missing set_gen#tsTestSamples raises 12002; held-back
// values of another count than set_gen#tsTestSamples raise 9.
void CalculateTimeSeriesTesting(Run& pRun, double& pFitness, double& pRSquare, double& pMaxFitness,
                                SampleOutputCallback pProgress = nullptr);

// Fitness (results 1), maximum fitness (3), samples beyond the bound (added to 15) and R-square
// (2) of pCount model values against targets, with the run's set_ff settings; the custom fitness
// takes the maximum of the set (set_ff#CFFTrainMaxFitness or CFFTestMaxFitness). pDefined 0
// leaves a sample out under error types 0 to 3. False, with R-square unwritten, when the engine
// cannot score the series (error types 11, 12 and above 13, a failing custom fitness). A missing
// set_ff key raises 12002; arrays shorter than pCount or results shorter than 23 raise 9.
bool CalculateSeriesFitness(Run& pRun, std::int32_t pCount, const std::vector<double>& pTarget,
                            const std::vector<double>& pModel, std::vector<std::int32_t>& pDefined,
                            std::vector<double>& pResults, DataSetEnum pSet = dsTrainingSet);
// The same, telling pProgress of every sample of every pass (a flag of 0 stops it: False); an
// R-square that cannot be computed is -1.
bool CalculateSeriesFitnessProgress(Run& pRun, std::int32_t pCount, const std::vector<double>& pTarget,
                                    const std::vector<double>& pModel, std::vector<std::int32_t>& pDefined,
                                    std::vector<double>& pResults, SampleOutputCallback pProgress,
                                    DataSetEnum pSet = dsTestingSet);

}  // namespace SharedRunStats
