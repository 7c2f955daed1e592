#pragma once

#include "objectmodel/Export.h"

#include <QString>

#include <cstdint>
#include <vector>

class Run;

// The fitness of a chromosome on the run's training set, from the engine library of the run's
// algorithm (libOstrel.so plain, libOstrelnc.so with random constants), which reads the run from
// its file. A changed run is first saved into its file (parameters and models) and stays marked
// changed; a failing save raises its error.
//
// Result: 0 with pFitness the training fitness; -1 with pFitness 0 when the fitness is 0 or
// undefined; the engine's own code when it refused (pFitness unchanged); -3 when the library or
// its export cannot be used (pFitness unchanged).
namespace FF {

MARROWIN_EXPORT std::int32_t ScoreModel(Run& pRun, const std::vector<std::int32_t>& pModel, double& pFitness);
// pRandomConstants: the model's constants, gene after gene.
MARROWIN_EXPORT std::int32_t ScoreModelRand(Run& pRun, const std::vector<std::int32_t>& pModel,
                                            const std::vector<double>& pRandomConstants, double& pFitness);

// The one-line reason a seed was refused for a code of the two above (never 0).
MARROWIN_EXPORT QString RefusalText(std::int32_t pCode);

}  // namespace FF
