/*
 * Turns one gene of a model into a grid of tree nodes with columns, which a caller then reads slot
 * by slot. InitTreeLayout loads the run, checks the model in slot 0 and opens the sequence that
 * the other calls test for. LayOutGene expresses a gene, copies it into the grid, places the
 * leaves from left to right and then the functions from the bottom up, since a function's column
 * depends on its children's. The grid lives in the shared working arrays and the read cursor in
 * this file, so one layout exists at a time. EndTreeLayout frees the arrays.
 */
#include "TreeLayout.h"

#include "Allocation.h"
#include "Chromosome.h"
#include "EngineClock.h"
#include "EngineOutput.h"
#include "EngineSequence.h"
#include "EngineState.h"
#include "GeneExpression.h"
#include "GeneLayout.h"
#include "HostModel.h"
#include "RunLoad.h"
#include "SymbolMapping.h"

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr Long EmptyKind = -1;
constexpr Long LeafKind = 1;
constexpr Long FunctionKind = 2;
constexpr Long ConstantKind = 3;
constexpr Long Finished = -1;  // walk counter of a placed node

// The next slot get_NextPosition reports.
struct LayoutCursor {
    Long CursorLevel = 0;
    Long CursorIndex = 0;
};
LayoutCursor cursor;

bool IsOpen()
{
    return IsSequenceOpen(EngineSequence::TreeLayout);
}

// The same flat index addresses the node, arity and walk counter arrays, which run in parallel.
size_t Slot(Long level, Long index)
{
    return state.arrays.layoutSlot(static_cast<size_t>(level), static_cast<size_t>(index));
}

LayoutNode& Node(Long level, Long index)
{
    return state.arrays.pParseTreePos[Slot(level, index)];
}

// A constant reference as the host resolved it: -50000 - i for constant i of the gene.
bool IsConstantReference(Long value)
{
    // With 10 constants per gene, -50000 to -50009 pass, and -50010 gives a difference of 10 and
    // is refused. The subtraction is done in long long because a very low value would overflow
    // Long.
    return WithConstants && value <= FirstConstantCode &&
           static_cast<long long>(FirstConstantCode) - value < state.settings.NCnumconsts;
}

// Whether slot 0 holds a model whose genes express into complete trees: known symbols only,
// functions only in the heads, and constant references only to the gene's own constants.
bool IsDrawableModel()
{
    const GeneLayout g = CurrentGeneLayout();
    const SymbolDomains d = CurrentSymbolDomains();
    const Long* row = state.arrays.chromosome(0);
    for (Long p = 0; p < g.length; ++p) {
        // Position within the gene, which decides whether the symbol stands in the head, the tail
        // or behind them.
        const Long position = p % g.gene;
        const Long value = row[p];
        if (position >= g.headAndTail())
            continue;  // Dc positions are not drawn
        // Function symbols come first in the numbering, so a tail position starts just above them:
        // with a last function of 4, a tail accepts 5 and up. Code 0 is refused in both places, as
        // it marks the end of a level in the expressed tree.
        const Long lowest = position < g.head ? 1 : d.lastFunction + 1;
        if (!IsConstantReference(value) && (value < lowest || value > d.lastHeadSymbol))
            return false;
    }
    return true;
}

// Every slot of the grid back to its empty values; a slot keeps its gene.
void ClearGrid()
{
    WorkingArrays& a = state.arrays;
    std::fill(a.pParseTreeDir.begin(), a.pParseTreeDir.end(), 0);
    std::fill(a.pParseTreeAri.begin(), a.pParseTreeAri.end(), 0);
    for (LayoutNode& node : a.pParseTreePos) {
        const Long gene = node.Gene;
        node = LayoutNode{};
        node.Gene = gene;
    }
}

// The expressed gene into the grid: each node's kind, arity and symbol.
void FillGrid(Long gene)
{
    WorkingArrays& a = state.arrays;
    const Long levels = state.dims.nLevels;
    const Long width = state.dims.levelWidth;
    const Long nFunctions = state.symbols.nFunctions;
    for (Long level = 0; level < levels; ++level) {
        const Long* ref = a.parseTreeRef(static_cast<size_t>(level));
        // A level's symbols are packed from index 0, and the first 0 ends them.
        for (Long i = 0; i < width && ref[i] != 0; ++i) {
            const Long s = ref[i];
            const size_t slot = Slot(level, i);
            LayoutNode& node = a.pParseTreePos[slot];
            node.Gene = gene;
            // Symbols count from 1 and the function tables from 0, so symbol 3 uses entry 2. The
            // walk counter starts at 1, the number of the next child to visit. Other nodes keep
            // the arity 0 set by ClearGrid, by which PlaceLeaves recognizes a leaf.
            if (IsFunctionNode(s, nFunctions)) {
                a.pParseTreeAri[slot] = state.symbols.functionArity[static_cast<size_t>(s - 1)];
                a.pParseTreeDir[slot] = 1;
                node.FunctionIndex = s - 1;
                node.Kind = FunctionKind;
            } else {
                node.Symbol = s;
                node.Kind = WithConstants && s <= FirstConstantCode ? ConstantKind : LeafKind;
            }
        }
    }
}

// Left-to-right depth-first walk from the root: the n-th leaf met gets column 2n. In Karva order
// the children of a level's nodes fill the next level in the same order, so apontadorNode, one
// cursor per level, always names the next child to visit there.
void PlaceLeaves(std::vector<Long>& apontadorNode)
{
    WorkingArrays& a = state.arrays;
    const Long levels = state.dims.nLevels;
    const Long width = state.dims.levelWidth;
    if (Node(0, 0).Kind == EmptyKind)
        return;
    // The nodes from the root down to the current one, as level and index, used as a stack in
    // place of recursion.
    std::vector<std::pair<Long, Long>> path{{0, 0}};
    Long leaves = 0;
    while (!path.empty()) {
        // Copied out of the path, since the pop and the append below would invalidate a reference
        // into it.
        const auto [level, index] = path.back();
        const size_t slot = Slot(level, index);
        Long& counter = a.pParseTreeDir[slot];
        const Long arity = a.pParseTreeAri[slot];
        // For the level-order gene + * a b c, the walk meets b, c and a, which get columns 0, 2
        // and 4.
        if (arity == 0) {
            a.pParseTreePos[slot].X = static_cast<float>(2 * leaves++);
            counter = Finished;
            path.pop_back();
            continue;
        }
        const Long childLevel = level + 1;
        // A child is visited if the counter has not passed the arity and the next slot below
        // exists and is occupied. Otherwise the node is finished and the walk returns to its
        // parent.
        const bool childPending = counter >= 1 && counter <= arity && childLevel < levels &&
                                  apontadorNode[static_cast<size_t>(childLevel)] < width &&
                                  Node(childLevel, apontadorNode[static_cast<size_t>(childLevel)]).Kind != EmptyKind;
        if (!childPending) {
            counter = Finished;
            path.pop_back();
            continue;
        }
        ++counter;
        // Taking the child moves that level's cursor on, so the next parent there starts behind
        // this one's children.
        path.emplace_back(childLevel, apontadorNode[static_cast<size_t>(childLevel)]++);
    }
}

// Functions bottom-up: each takes the columns of its children, the next `arity` nodes of the level
// below, and stands by CalcularPosicoes.
void PlaceFunctions()
{
    WorkingArrays& a = state.arrays;
    const Long width = state.dims.levelWidth;
    // `level` is the level of the children. Going upwards means their columns are final when a
    // parent reads them: in + * a b c, * gets (0 + 2) / 2 = 1 and then + gets (1 + 4) / 2 = 2.5.
    for (Long level = state.dims.nLevels - 1; level >= 1; --level) {
        const Long* upper = a.parseTreeRef(static_cast<size_t>(level - 1));
        Long c = 0;
        for (Long i = 0; i < width && upper[i] != 0; ++i) {
            LayoutNode& parent = Node(level - 1, i);
            // A leaf has no children below, so it leaves c where it is.
            if (parent.Kind != FunctionKind)
                continue;
            const Long arity = a.pParseTreeAri[Slot(level - 1, i)];
            // Children past the end of the row cannot be read, so placement ends here, for the
            // levels above too.
            if (c + arity > width)
                return;
            for (Long k = 0; k < arity; ++k)
                parent.ChildX[k] = Node(level, c + k).X;
            parent.X = static_cast<float>(CalcularPosicoes(arity, parent.ChildX));
            c += arity;
        }
    }
}

// The grid's tables for diagnosis: symbols, walk counters, arities and kinds of every level.
void WriteGridTables(std::ostream& out)
{
    // Written after the placement, so the walk counters show -1 for visited nodes and 0 for empty
    // slots.
    WorkingArrays& a = state.arrays;
    const Long levels = state.dims.nLevels;
    const Long width = state.dims.levelWidth;
    const auto table = [&](const char* title, auto value) {
        out << title << '\n';
        for (Long level = 0; level < levels; ++level) {
            for (Long i = 0; i < width; ++i)
                out << value(level, i) << ' ';
            out << '\n';
        }
        out << '\n';
    };
    table("pParseTreeRef", [&](Long level, Long i) { return a.parseTreeRef(static_cast<size_t>(level))[i]; });
    table("pParseTreeDir", [&](Long level, Long i) { return a.pParseTreeDir[Slot(level, i)]; });
    table("pParseTreeAri", [&](Long level, Long i) { return a.pParseTreeAri[Slot(level, i)]; });
    table("Kind", [&](Long level, Long i) { return Node(level, i).Kind; });
    out << std::flush;
}

// A column as the record reports it: 0.0 for a value that is not a finite number.
float Reported(float column)
{
    return std::isfinite(column) ? column : 0.0f;
}

}  // namespace

Long InitTreeLayout(const char* runPath, std::span<const Long> codes)
{
    CloseSequence();
    cursor = LayoutCursor{};
    ArraysRelease release;
    // A drawing needs the settings and the function set but no samples, so their loading is
    // skipped.
    if (const Long code = LoadRunFile({runPath, runPath, 1, true, SampleLoad::Skip}); code != EngineResult::Done)
        return code;
    SeedRandomFromClock();
    if (const Long code = AllocateArrays(OutputColumns::Model); code != EngineResult::Done)
        return code;
    if (const Long code = AllocateLayoutGrid(); code != EngineResult::Done)
        return code;
    if (const Long code = LoadTreeModel(0, codes); code != EngineResult::Done)
        return code;
    // Checked after loading because it reads slot 0 and the run's symbol ranges. A refusal still
    // releases the arrays, as keep() has not been called.
    if (!IsDrawableModel())
        return EngineResult::InvalidModel;
    release.keep();
    OpenSequence(EngineSequence::TreeLayout);
    return EngineResult::Done;
}

void LayOutGene(Long gene)
{
    cursor = LayoutCursor{};
    if (!IsOpen())
        return;
    std::vector<Long> apontadorNode;
    // One child cursor per level for PlaceLeaves. If the allocation fails, the grid still holds
    // the gene laid out before.
    if (!AllocateNamed(apontadorNode, ElementCount({state.dims.nLevels}), "apontadorNode"))
        return;
    // Cleared before the range check, so that an unknown gene leaves an empty grid and not the
    // previous tree.
    ClearGrid();
    if (gene < 0 || gene >= state.settings.Genes)
        return;
    // In the constants build the constants must stay in the tree as reference codes, from which
    // FillGrid tells them apart from terminals.
    if constexpr (WithConstants)
        ExpressGeneWithConstantRefs(0, gene);
    else
        ExpressGene(0, gene);
    FillGrid(gene);
    PlaceLeaves(apontadorNode);
    PlaceFunctions();
    if (std::ostream* out = DiagnosticStream())
        WriteGridTables(*out);
}

Long GetLayoutPosition(Long level, Long index, TreeNodeRecord* record)
{
    if (!IsOpen() || record == nullptr || level < 0 || index < 0 || level > state.dims.nLevels ||
        index > state.dims.levelWidth)
        return -1;
    const LayoutNode& node = Node(level, index);
    // Any kind other than the three drawn ones counts as empty; the call still succeeds, so the
    // caller has to look at Kind.
    if (node.Kind != LeafKind && node.Kind != FunctionKind && node.Kind != ConstantKind) {
        record->Kind = EmptyKind;
        return 0;
    }
    record->X = node.X;
    record->Y = static_cast<float>(level);
    record->Gene = node.Gene;
    record->Kind = node.Kind;
    switch (node.Kind) {
    case LeafKind:
        record->FunctionId = -1;
        record->LeafId = InternalToExternal(node.Symbol);
        break;
    case FunctionKind:
        // Adding 1 turns the table index back into the symbol number that the mapping expects.
        record->FunctionId = InternalToExternal(node.FunctionIndex + 1);
        record->LeafId = -1;
        break;
    default:
        record->FunctionId = -1;
        // A constant keeps its reference code, such as -50002 for constant 2 of the gene, without
        // the external mapping.
        record->LeafId = node.Symbol;
        break;
    }
    // A function fills as many columns as its arity; the others still hold the defaults of
    // LayoutNode.
    record->ChildX1 = Reported(node.ChildX[0]);
    record->ChildX2 = Reported(node.ChildX[1]);
    record->ChildX3 = Reported(node.ChildX[2]);
    record->ChildX4 = Reported(node.ChildX[3]);
    return 0;
}

Long GetNextLayoutPosition(TreeNodeRecord* record)
{
    if (!IsOpen() || record == nullptr)
        return -1;
    // With a width of 4, slot (0, 3) is followed by (1, 0). The wrap waits until the next call, so
    // the index can rest at levelWidth between calls.
    if (cursor.CursorIndex == state.dims.levelWidth) {
        ++cursor.CursorLevel;
        cursor.CursorIndex = 0;
    }
    const Long result = GetLayoutPosition(cursor.CursorLevel, cursor.CursorIndex, record);
    // The cursor stays put on failure, so calls after the last slot go on returning -1.
    if (result == 0)
        ++cursor.CursorIndex;
    return result;
}

void EndTreeLayout()
{
    CloseSequence();
    FreeArrays();
}

double CalcularPosicoes(Long arity, const float* childX)
{
    // Arity 3 takes childX[1] and arity 1 takes childX[0]. For arity 4 the two inner children have
    // no influence. The arity must be at least 1, as 0 would read in front of the array.
    if (std::fmod(static_cast<double>(arity), 2.0) != 0.0)
        return childX[(arity - 1) / 2];
    return (static_cast<double>(childX[0]) + static_cast<double>(childX[arity - 1])) * 0.5;
}

}  // namespace engine
