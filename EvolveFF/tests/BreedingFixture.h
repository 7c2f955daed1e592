/*
 * Prepares engine state for breeding tests and gives them copies of it to compare before and after
 * an operator runs. A test calls install first, since the accessors read the arrays and dimensions
 * held in the shared state. It can then plant symbols with setRow, run an operator, and check the
 * result against a snapshot or with isValid.
 */
#pragma once

#include "DrawCount.h"
#include "EngineTest.h"
#include "SyntheticRun.h"

#include "Chromosome.h"

#include <vector>

namespace enginetest {

// A synthetic run with a random population (and constants), every operator rate at 0.
class BreedingTest : public EngineTest {
protected:
    void install(const SyntheticRun& run, unsigned seed = 7)
    {
        // A fatal failure here returns from install only, so the calling test carries on unless it
        // wraps this call in the same macro.
        ASSERT_NO_FATAL_FAILURE(Install(run));
        engine::RunSettings& s = state.settings;
        s.NCmutation = s.NCdcMutation = s.NCdcInversion = s.NCdcTransp = 0.0;
        // Seeding comes before both creation calls, so the same run and seed draw the same
        // population and constants.
        state.random.seed(seed);
        engine::CreateRandomPopulation();
        engine::CreateRandomConstants();
    }

    std::vector<engine::Long> row(engine::Long c) const
    {
        const engine::Long* p = state.arrays.chromosome(static_cast<size_t>(c));
        return std::vector<engine::Long>(p, p + state.dims.chromosomeLength);
    }
    // Writes straight into the engine's array with no length check: symbols must hold at most
    // chromosomeLength values, and a shorter vector leaves the rest of the row as it was.
    void setRow(engine::Long c, const std::vector<engine::Long>& symbols)
    {
        std::copy(symbols.begin(), symbols.end(), state.arrays.chromosome(static_cast<size_t>(c)));
    }
    std::vector<engine::Long> population() const
    {
        const std::vector<engine::Long>& p = state.arrays.pCromossomaNumerico;
        return p;
    }
    std::vector<double> constants() const { return state.arrays.valoresRandomConstants; }

    // Chromosome c breaks no rule of its regions: head 1 … S, tail F + U + 1 … S, Dc S + 1 … S + NC.
    bool isValid(engine::Long c) const
    {
        const engine::SymbolDomains d = engine::CurrentSymbolDomains();
        const engine::Long* p = state.arrays.chromosome(static_cast<size_t>(c));
        const engine::Long head = state.settings.Head;
        const engine::Long headAndTail = head + state.dims.tailLength;
        for (engine::Long g = 0; g < state.settings.Genes; ++g)
            for (engine::Long i = 0; i < state.dims.geneLength; ++i) {
                const engine::Long v = p[g * state.dims.geneLength + i];
                // With a head of 3 and a tail of 4, i = 0 to 2 is head, 3 to 6 tail, and 7 onwards
                // constants.
                const bool ok = i < head          ? v >= 1 && v <= d.lastHeadSymbol
                                : i < headAndTail ? v > d.lastUserFunction && v <= d.lastHeadSymbol
                                                  : v > d.lastHeadSymbol && v <= d.lastConstant;
                if (!ok)
                    return false;
            }
        return true;
    }
};

}  // namespace enginetest
