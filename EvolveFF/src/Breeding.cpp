/*
 * Runs one generation's change of the shared population in `state`, each operator working on what
 * the one before left; when RouletteSelection or ConstantMutation fails, the step returns at once,
 * before RestoreBest and before bestIndex is set.
 */
#include "Breeding.h"

#include "DcOperators.h"
#include "EngineState.h"
#include "Operators.h"
#include "Selection.h"

namespace engine {

Long BreedNextGeneration()
{
    if (!RouletteSelection())
        return EngineResult::OutOfMemory;
    RisTransposition();
    IsTransposition();
    Inversion();
    Mutation();
    GeneTransposition();
    OnePointRecombination();
    TwoPointRecombination();
    GeneRecombination();
    if constexpr (WithConstants) {
        DcMutation();
        if (!ConstantMutation())
            return EngineResult::OutOfMemory;
        DcInversion();
        DcTransposition();
    }
    RestoreBest();
    state.run.bestIndex = 0;
    return EngineResult::Done;
}

}  // namespace engine
