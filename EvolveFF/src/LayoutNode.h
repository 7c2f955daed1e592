#pragma once

#include "EngineDefs.h"

namespace engine {

// One slot of the expression-tree layout grid; the defaults are the values of an empty slot.
struct LayoutNode {
    Long Gene = 0;
    Long Kind = -1;               // 1 leaf, 2 function, 3 constant reference, -1 empty
    Long FunctionIndex = -10000;  // function: its symbolTable index
    Long Symbol = -10000;         // leaf: its internal symbol number or constant reference code
    float X = -1.0f;
    float Y = -1.0f;
    float ChildX[4] = {-10000.0f, -10000.0f, -10000.0f, -10000.0f};
};

static_assert(sizeof(LayoutNode) == 40, "LayoutNode is a 40-byte record");

}  // namespace engine
