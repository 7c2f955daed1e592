#include "GeneExpression.h"

#include "EngineState.h"

#include <algorithm>

namespace engine {

void ExpressGene(Long c, Long g)
{
    WorkingArrays& a = state.arrays;
    const Long levels = state.dims.nLevels;
    const Long width = state.dims.levelWidth;
    const Long end = state.dims.chromosomeLength;
    const Long nFunctions = state.symbols.nFunctions;
    for (Long level = 0; level < levels; ++level) {
        Long* row = a.parseTreeRef(static_cast<size_t>(level));
        std::fill(row, row + width, 0);
    }

    Long p = g * state.dims.geneLength;
    if (p >= end || p < 0)
        return;
    const Long* chromosome = a.chromosome(static_cast<size_t>(c));
    Long toRead = 1;
    // Reading stops at the last row: only a minimum arity above 1 makes a tree deeper than the rows.
    for (Long level = 0; level < levels && p < end; ++level) {
        Long* row = a.parseTreeRef(static_cast<size_t>(level));
        Long arities = 0;
        for (Long i = 0; i < toRead && i < width && p < end; ++i, ++p) {
            const Long number = chromosome[p];
            row[i] = number;
            if (IsFunctionNode(number, nFunctions))
                arities += state.symbols.functionArity[static_cast<size_t>(number - 1)];
        }
        if (arities == 0)
            return;
        toRead = arities;
    }
}

void ExpressGeneWithConstantRefs(Long c, Long g)
{
    // Constant references are below 1, so they read as leaves like every other leaf.
    ExpressGene(c, g);
}

}  // namespace engine
