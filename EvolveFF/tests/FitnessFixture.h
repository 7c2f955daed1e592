#pragma once

#include "EngineTest.h"
#include "SyntheticRun.h"

#include <algorithm>
#include <vector>

namespace enginetest {

// Outputs of a population: per chromosome, per sample.
using PopulationOutputs = std::vector<std::vector<double>>;

// A run of one input column whose population holds given outputs, for the fitness functions and
// the statistics.
class FitnessFixture : public EngineTest {
protected:
    void TearDown() override
    {
        state.settings.ErrorType = 0;
        state.settings.ProblemCategory = 0;
        EngineTest::TearDown();
    }

    // The targets, one chromosome per output row (all free of error, every sample defined), the
    // fitness function `type` and the problem category; SR 10, precision 0.5, threshold 0.5.
    void install(const std::vector<double>& targets, const PopulationOutputs& outputs, engine::Long type,
                 engine::Long category = 0)
    {
        SyntheticRun run;
        run.samples.clear();
        for (const double t : targets)
            run.samples.push_back({0.0, t});
        run.chromosomes = static_cast<engine::Long>(outputs.size());
        ASSERT_NO_FATAL_FAILURE(Install(run));
        engine::RunSettings& s = state.settings;
        s.ErrorType = type;
        s.ProblemCategory = category;
        s.SelectionRange = 10.0;
        s.Precision = 0.5;
        s.Threshold = 0.5;
        engine::ComputeTargetStatistics();
        for (size_t c = 0; c < outputs.size(); ++c) {
            state.arrays.pIsErrorFree[c] = 1;
            for (size_t i = 0; i < targets.size(); ++i)
                state.arrays.modelOutput(i, c) = outputs[c][i];
        }
        std::fill(state.arrays.pIsDefined.begin(), state.arrays.pIsDefined.end(), 1);
    }

    double fitness(engine::Long c) const { return state.arrays.pArrayFitnesses[static_cast<size_t>(c)]; }
    std::vector<double> fitnesses() const { return state.arrays.pArrayFitnesses; }

    std::vector<double> outputs(engine::Long c) const
    {
        std::vector<double> values;
        for (engine::Long i = 0; i < state.settings.nSamples; ++i)
            values.push_back(state.arrays.modelOutput(static_cast<size_t>(i), static_cast<size_t>(c)));
        return values;
    }
};

}  // namespace enginetest
