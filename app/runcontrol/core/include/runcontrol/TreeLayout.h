#pragma once

#include "objectmodel/RunEnums.h"

#include "EvolveFF/EngineApi.h"

#include <cstdint>
#include <vector>

class Run;

// The expression trees of a run's current model, laid out by the engine: one tree per gene on a
// grid of columns and levels, the genes stacked from top to bottom.
namespace runcontrol {

// The number of records a node array holds before a layout.
inline constexpr int TreeNodeArraySize = 1001;

// A record in the state a layout expects to find: Gene -10000, Kind -1, the two ids 0 and the
// seven Single fields -10000.
TreeNodeRecord ResetTreeNode();

// Lays out the run's current model by the algorithm: atBasic through libOstrel.so (the model's
// codes; terminals and functions kept), atBasicRand through libOstrelnc.so (each constant
// placeholder replaced by the reference of the gene's constant; constant references kept too);
// any other algorithm does nothing, leaving pNodes as they are. The kept
// records go to pNodes from index 0 in the engine's order, each gene's levels shifted below the
// trees before it (the deepest raw level seen so far plus two); records behind them keep what they
// held. The array grows to 2 x the next index + 1 records when a kept record finds it full; added
// records are all zero. pCodes receives the codes handed to the engine.
//
// The engine's layout is closed on every path once its library is bound. Any failure - the
// engine's init code, the library, the object model - raises -32000 with no text or source.
void LayOutTrees(const Run& pRun, AlgorithmType pAlgorithm, std::vector<TreeNodeRecord>& pNodes,
                 std::vector<std::int32_t>& pCodes);

}  // namespace runcontrol
