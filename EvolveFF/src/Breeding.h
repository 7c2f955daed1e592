#pragma once

#include "EngineDefs.h"

namespace engine {

// One breeding step after SaveBest: roulette-wheel selection, the operators in their order (with
// constants also the Dc and constant operators), then RestoreBest; bestIndex becomes 0.
// 0, or 0x8007000E when a temporary array cannot be had (the step then stops).
Long BreedNextGeneration();

}  // namespace engine
