#pragma once

#include "EngineDefs.h"

namespace engine {

// Whether internal symbol `number` is a function node: 1 … nFunctions. Every other number is a
// leaf (a static user function, a terminal, the placeholder or a constant reference), so no
// other number ever indexes the function columns.
inline bool IsFunctionNode(Long number, Long nFunctions)
{
    return number >= 1 && number <= nFunctions;
}

// Reads gene g of chromosome c in Karva notation into pParseTreeRef: level 0 holds the root, each
// further level the children of the function nodes above it, left to right; a 0 ends a level.
// A gene index at or beyond the chromosome's genes leaves every row empty.
void ExpressGene(Long c, Long g);

// ExpressGene for a chromosome whose placeholder positions hold constant references
// (-50000 - i): they are leaves and are stored as they stand.
void ExpressGeneWithConstantRefs(Long c, Long g);

}  // namespace engine
