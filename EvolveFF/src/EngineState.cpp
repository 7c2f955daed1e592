/*
 * Defines the one state object that the engine's steps share and sets its per-run figures back to
 * their starting values.
 */
#include "EngineState.h"

namespace engine {

EngineState state;

void ResetEngineState()
{
    RunSettings& s = state.settings;
    s.Chromosomes = 0;
    s.Genes = 0;
    s.Head = 0;
    s.nTerminals = 0;
    s.nSamples = 0;
    s.LinkingFunction = 0;
    s.Mutation = s.TwoPointRec = s.OnePointRec = s.GeneRec = s.GeneTransp = s.RIS = s.IS = s.Inversion = 0.0;
    s.Threshold = s.Precision = s.SelectionRange = 0.0;
    s.CFFTimeout = 0;
    s.CustomFitnessFunction.clear();

    state.dims.tailLength = 0;
    state.dims.chromosomeLength = 0;
    state.dims.nLevels = 0;
    state.dims.levelWidth = 0;

    state.symbols.minArity = 0;
    state.symbols.maxArity = 0;
    state.symbols.nFunctions = 0;
    state.symbols.nUDFs = 0;

    // Assigning fresh objects restores each field's default initialiser, so a figure added to
    // RunScalars later is reset here without another line.
    state.targets = TargetStatistics{};
    state.run = RunScalars{};
}

}  // namespace engine
