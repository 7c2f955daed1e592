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

// The function nodes of the expressed tree in the order of their evaluation: from the deepest level
// up, the children of a level's function nodes being the nodes of the level below, handed out from
// left to right. Calls visit(level, i, j, f) for node i of `level` whose children start at node j of
// level + 1, f being its index in the function tables (symbol number - 1); stops when visit returns
// false. row(level) gives a level's symbols, `levels` and `width` their count and width, arity(f)
// the arity of function f.
template <typename Row, typename Arity, typename Visit>
bool ForEachFunctionNode(Row row, Long levels, Long width, Long nFunctions, Arity arity, Visit visit)
{
    for (Long level = levels - 1; level >= 1; --level) {
        const Long* childRef = row(level);
        const Long* parentRef = row(level - 1);
        Long i = 0;
        for (Long j = 0; j < width && childRef[j] != 0 && parentRef[i] != 0;) {
            const Long parent = parentRef[i];
            if (!IsFunctionNode(parent, nFunctions)) {
                ++i;
                continue;
            }
            if (!visit(level - 1, i, j, parent - 1))
                return false;
            ++i;
            j += arity(parent - 1);
        }
    }
    return true;
}

// Reads gene g of chromosome c in Karva notation into pParseTreeRef: level 0 holds the root, each
// further level the children of the function nodes above it, left to right; a 0 ends a level.
// A gene index at or beyond the chromosome's genes leaves every row empty.
void ExpressGene(Long c, Long g);

// ExpressGene for a chromosome whose placeholder positions hold constant references
// (-50000 - i): they are leaves and are stored as they stand.
void ExpressGeneWithConstantRefs(Long c, Long g);

}  // namespace engine
