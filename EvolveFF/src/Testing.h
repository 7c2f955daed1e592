#pragma once

#include "EngineDefs.h"

#include <span>

namespace engine {

// A model as the host passes it: its symbol codes and, in the constants build, its constants
// (NC values per gene, gene after gene; ignored by the plain build).
struct ModelInput {
    std::span<const Long> codes;
    std::span<const double> constants;
};

// LoadTestModel of the host's model: into slot 0 and checked (-12007 when invalid).
Long LoadTestModel(const ModelInput& model);

// TestingMainFF: scores the model on the training (1) or testing (2) set of the run file, reports
// every sample's output through `callback` and fills the EvaluationResults record `results`.
// 0; 2 when the callback stopped the evaluation (`results` is then left as it was); a failure code
// of the preparation, -12007 for a model that is not a valid chromosome of the run.
Long TestingMain(SampleOutputCallback callback, Long dataSetType, const char* runPath, double* results,
                 const ModelInput& model);

// The testing pass after an evolution: scores the best chromosome (internal symbols, and in the
// constants build its G × NC constants) on the testing set, reporting each sample through
// `callback`. It leaves the testing fitness in pArrayFitnesses[0] and the R-square in bestRSquare,
// and keeps the working arrays for the caller to release. 0; 2 when the callback stopped it; 3 when
// the model is undefined on a sample (the samples before it are reported); a failure code of the
// preparation.
Long TestingPass(SampleOutputCallback callback, const char* runPath, bool useScript,
                 std::span<const Long> bestChromosome, std::span<const double> bestConstants);

// TestModel: the fitness of the model with the settings, function set and user functions of
// `settingsPath` on the training samples of `dataPath`, written to `fitness`. 0, or a failure code
// of the preparation (-12007 for an invalid model), `fitness` then unwritten.
Long TestModelFitness(const char* settingsPath, const char* dataPath, const ModelInput& model, double* fitness);

}  // namespace engine
