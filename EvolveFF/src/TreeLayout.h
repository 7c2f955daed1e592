#pragma once

#include "EngineDefs.h"

#include <span>

namespace engine {

// The expression-tree layout: a model's genes laid out one at a time on a grid of levels and
// columns. Leaves stand in the even columns 0, 2, 4, … from left to right; a function stands above
// its middle child (odd arity) or midway between its first and last child (even arity); a node's
// level is its depth, the root at level 0.

// CreateTreeFF_Init: reads the run's settings and function set, allocates the working arrays and
// puts the model into slot 0. 0 opens the layout, keeping the arrays; otherwise the arrays are
// released and the failing step's code returned, -12007 for a model that has not the run's L
// codes or holds a code the layout cannot draw (a code the run does not know, a function outside
// a gene's head, a constant reference beyond the gene's constants).
Long InitTreeLayout(const char* runPath, std::span<const Long> codes);

// CreateTreeFF: expresses gene `gene` of slot 0 and lays it out on the grid, and puts the cursor
// back on the first slot. A gene outside the model leaves the grid empty. Nothing while no layout
// is open.
void LayOutGene(Long gene);

// get_Position: fills `record` from grid slot (level, index): 0, or -1, with the record untouched,
// for a slot outside 0 … nLevels × 0 … levelWidth or while no layout is open. An empty slot writes
// only the record's Kind (-1).
Long GetLayoutPosition(Long level, Long index, TreeNodeRecord* record);

// get_NextPosition: the slot at the cursor, level by level and each level from index 0 to
// levelWidth - 1, then the cursor moves on: 0, or -1 once every slot of levels 0 … nLevels has
// been reported.
Long GetNextLayoutPosition(TreeNodeRecord* record);

// CreateTreeFF_End: releases the working arrays and closes the layout.
void EndTreeLayout();

// The column of a function of arity `arity` over children in the columns `childX`: the middle
// child's for an odd arity, the midpoint of the first and the last child's for an even one.
double CalcularPosicoes(Long arity, const float* childX);

}  // namespace engine
