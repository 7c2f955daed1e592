#include "CompiledGene.h"

#include "BlockKernels.h"
#include "EngineState.h"
#include "GeneExpression.h"
#include "NativeFunctions.h"
#include "UserFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

using Scratch = GeneCompiler::Scratch;

// The column that leaf `number` (not a function) reads: a user function's after the inputs; -1
// for any other leaf, which reads a constant.
Long LeafColumn(const CompileContext& context, Long number)
{
    const SymbolDomains& d = context.domains;
    if (number > d.lastFunction && number <= d.lastUserFunction)
        return context.terminals + number - d.lastFunction - 1;
    if (number > d.lastUserFunction && number <= d.lastUserFunction + context.terminals)
        return number - d.lastUserFunction - 1;
    return -1;
}

// The operand of leaf `number`, in level order: the k-th placeholder takes the constant that the
// k-th position of the gene's Dc domain (from `dc` on) selects.
Operand ResolveLeaf(const CompileContext& context, Long number, Long c, Long g, Long& dc, ExpressedGene& tree)
{
    const SymbolDomains& d = context.domains;
    if (const Long column = LeafColumn(context, number); column >= 0) {
        tree.columns.push_back(column);
        return Operand{Operand::Kind::Column, column};
    }
    double value = std::numeric_limits<double>::quiet_NaN();
    if (WithConstants && number == d.lastHeadSymbol) {
        WorkingArrays& a = state.arrays;
        const Long j = a.chromosome(static_cast<size_t>(c))[dc++] - (d.lastHeadSymbol + 1);
        if (j >= 0 && j < state.settings.NCnumconsts)
            value = a.constants(static_cast<size_t>(c), static_cast<size_t>(g))[j];
    }
    if (!std::isfinite(value))
        tree.leafWithoutValue = true;
    tree.constants.push_back(value);
    return Operand{Operand::Kind::Constant, static_cast<Long>(tree.constants.size() - 1)};
}

// Places the function nodes of an expressed tree, children first.
class Compiler {
public:
    Compiler(const CompileContext& context, Scratch& scratch, CompiledGene& gene)
        : context_(context), tree_(scratch.tree), takenIn_(scratch.takenIn), freeSlots_(scratch.freeSlots), gene_(gene)
    {
    }

    void compile()
    {
        gene_.nodes.clear();
        gene_.constants.assign(tree_.constants.begin(), tree_.constants.end());
        gene_.columns.assign(tree_.columns.begin(), tree_.columns.end());
        gene_.leafWithoutValue = tree_.leafWithoutValue;
        gene_.slotCount = 0;
        freeSlots_.clear();
        markTakenIn();
        gene_.root = argument(0, true);
    }

private:
    Long takeSlot()
    {
        if (freeSlots_.empty())
            return gene_.slotCount++;
        const Long slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }

    // The calculadora number of function node i, or -1 for a leaf.
    Long functionOf(size_t i) const { return tree_.functions[i]; }

    // From the leaves up: an arithmetic node takes in each arithmetic child that takes in none of
    // its own, so that up to three arithmetic nodes run as one.
    void markTakenIn()
    {
        takenIn_.assign(tree_.numbers.size(), 0);
        if (!context_.takeChildrenIn)
            return;
        for (size_t i = tree_.numbers.size(); i-- > 0;) {
            if (!IsArithmetic(functionOf(i)))
                continue;
            const size_t first = static_cast<size_t>(tree_.firstChild[i]);
            for (size_t child = first; child < first + 2; ++child)
                if (IsArithmetic(functionOf(child)) && !takesInAny(child))
                    takenIn_[child] = 1;
        }
    }

    // Whether arithmetic node i takes in a child (only arithmetic nodes take any in).
    bool takesInAny(size_t i) const
    {
        const size_t first = static_cast<size_t>(tree_.firstChild[i]);
        return takenIn_[first] != 0 || takenIn_[first + 1] != 0;
    }

    // The operand of a child: a leaf's, the column that holds the values of a function node of
    // one leaf (DerivedColumns), or the slot of the function node placed for it.
    Operand argument(size_t child, bool check)
    {
        if (tree_.firstChild[child] < 0)
            return tree_.leaves[child];
        if (const Long column = derived(child); column >= 0)
            return Operand{Operand::Kind::Column, column};
        return Operand{Operand::Kind::Slot, place(child, check)};
    }

    // The derived column of function node i of one argument that is a leaf reading a column or a
    // node that has a derived column itself, or -1; the gene reads every such column on the way.
    // Its values are those the nodes give; where one of them is not finite, the gene fails as
    // where a leaf's is not.
    Long derived(size_t i)
    {
        const Long function = functionOf(i);
        if (NativeFunctionArity(function) != 1)
            return -1;
        const auto child = static_cast<size_t>(tree_.firstChild[i]);
        const Operand& leaf = tree_.leaves[child];
        Long argument = -1;
        if (!tree_.isLeaf(child))
            argument = derived(child);
        else if (leaf.kind == Operand::Kind::Column)
            argument = leaf.index;
        const Long column = argument >= 0 ? context_.derived.of(function, argument) : -1;
        if (column >= 0)
            gene_.columns.push_back(column);
        return column;
    }

    // Places function node i after its function children (and those of the children it takes in);
    // its slot is taken before the children's are given back, so that no node writes over its own
    // arguments. The node is gathered in locals and written into its element field by field: a
    // whole node built on the stack and copied would be read back in wide loads right after the
    // narrow stores that built it.
    Long place(size_t i, bool check)
    {
        const Long number = tree_.numbers[i];
        const Long function = tree_.functions[i];
        const Long arity = state.symbols.functionArity[static_cast<size_t>(number - 1)];
        std::array<Operand, MaxArity> args;
        Long inputs = 0;
        std::array<Long, 2> inner{-1, -1};
        std::array<bool, 2> innerCheck{false, false};
        const size_t first = static_cast<size_t>(tree_.firstChild[i]);
        for (Long k = 0; k < arity; ++k) {
            const size_t child = first + static_cast<size_t>(k);
            const bool childCheck = !PassesOnNonFinite(function, k);
            if (takenIn_[child] == 0) {
                args[static_cast<size_t>(inputs++)] = argument(child, childCheck);
                continue;
            }
            const Long innerFunction = functionOf(child);
            inner[static_cast<size_t>(k)] = innerFunction;
            innerCheck[static_cast<size_t>(k)] = childCheck;
            const size_t grandchild = static_cast<size_t>(tree_.firstChild[child]);
            for (Long m = 0; m < 2; ++m)
                args[static_cast<size_t>(inputs++)] =
                    argument(grandchild + static_cast<size_t>(m), !PassesOnNonFinite(innerFunction, m));
        }
        const Long slot = takeSlot();
        CompiledNode& node = gene_.nodes.emplace_back();
        node.function = function;
        node.arity = arity;
        node.inputs = inputs;
        node.slot = slot;
        node.check = check;
        node.inner = inner;
        node.innerCheck = innerCheck;
        for (Long k = 0; k < inputs; ++k) {
            const Operand arg = args[static_cast<size_t>(k)];
            node.args[static_cast<size_t>(k)] = arg;
            if (arg.kind == Operand::Kind::Slot)
                freeSlots_.push_back(arg.index);
        }
        return slot;
    }

    const CompileContext& context_;
    const ExpressedGene& tree_;
    std::vector<uint8_t>& takenIn_;
    std::vector<Long>& freeSlots_;
    CompiledGene& gene_;
};

}  // namespace

CompileContext CurrentCompileContext(bool scriptCalls, bool takeChildrenIn)
{
    CompileContext context;
    context.takeChildrenIn = takeChildrenIn;
    context.domains = CurrentSymbolDomains();
    context.terminals = state.settings.nTerminals;
    const SymbolTables& t = state.symbols;
    context.builtIn.assign(static_cast<size_t>(t.nFunctions), 0);
    for (Long f = 0; f < t.nFunctions; ++f) {
        const Long number = t.functionNumber[static_cast<size_t>(f)];
        bool builtIn = NativeFunctionArity(number) == t.functionArity[static_cast<size_t>(f)];
        if (builtIn && scriptCalls) {
            const SymbolRecord* entry = FindFunctionRecord(number);
            builtIn = entry == nullptr || entry->ItemType != ftDDF;
        }
        context.builtIn[static_cast<size_t>(f)] = builtIn ? 1 : 0;
    }
    return context;
}

// Reads the tree level by level with the first child of each function node. False for a tree that
// ExpressGene would cut off (its levels run past the chromosome, the last level row or a row's
// width), for a 0, which would end a level there, and for a function that is not built in.
bool ReadExpressedGene(const CompileContext& context, Long c, Long g, ExpressedGene& tree)
{
    const SymbolTables& t = state.symbols;
    const Long levels = state.dims.nLevels;
    const Long width = state.dims.levelWidth;
    const Long end = state.dims.chromosomeLength;
    const Long nFunctions = context.domains.lastFunction;
    tree.numbers.clear();
    tree.functions.clear();
    tree.firstChild.clear();
    tree.leaves.clear();
    tree.constants.clear();
    tree.columns.clear();
    tree.leafWithoutValue = false;
    tree.arithmetic = true;
    Long p = g * state.dims.geneLength;
    if (p < 0 || p >= end)
        return false;
    Long dc = p + state.settings.Head + state.dims.tailLength;
    const Long* chromosome = state.arrays.chromosome(static_cast<size_t>(c));
    Long next = 1;    // the node that the next function node's first child is
    Long toRead = 1;  // nodes of the level being read
    for (Long level = 0; toRead > 0; ++level) {
        if (level >= levels || toRead > width || toRead > end - p)
            return false;
        Long arities = 0;
        for (Long i = 0; i < toRead; ++i, ++p) {
            const Long number = chromosome[p];
            if (number == 0)
                return false;
            tree.numbers.push_back(number);
            if (!IsFunctionNode(number, nFunctions)) {
                tree.functions.push_back(-1);
                tree.firstChild.push_back(-1);
                tree.leaves.push_back(ResolveLeaf(context, number, c, g, dc, tree));
                continue;
            }
            const auto f = static_cast<size_t>(number - 1);
            if (context.builtIn[f] == 0)
                return false;
            const Long arity = t.functionArity[f];
            tree.functions.push_back(t.functionNumber[f]);
            tree.arithmetic = tree.arithmetic && IsArithmetic(t.functionNumber[f]);
            tree.firstChild.push_back(next);
            tree.leaves.push_back(Operand{});
            next += arity;
            arities += arity;
        }
        toRead = arities;
    }
    return true;
}

void ReadNativeSymbols(const CompileContext& context, const std::vector<uint8_t>& columnFinite, NativeReading& reading)
{
    const SymbolDomains& d = context.domains;
    const SymbolTables& t = state.symbols;
    const Long terminals = context.terminals;
    const Long symbols = std::max(d.lastHeadSymbol, d.lastUserFunction + terminals) + 1;
    reading.codes.assign(static_cast<size_t>(std::max<Long>(symbols, 1)), NativeReading::Refused);
    reading.derivedNumbers.assign(reading.codes.size(), -1);
    reading.derived = context.derived;
    for (Long& column : reading.derived.columns)
        if (column >= 0 && columnFinite[static_cast<size_t>(column)] == 0)
            column = -1;
    // As ResolveLeaf tells the leaves apart.
    for (Long number = 1; number < symbols; ++number) {
        int32_t& code = reading.codes[static_cast<size_t>(number)];
        if (IsFunctionNode(number, d.lastFunction)) {
            const auto f = static_cast<size_t>(number - 1);
            const Long function = t.functionNumber[f];
            if (context.builtIn[f] != 0 && IsArithmetic(function)) {
                code = function;
            } else if (context.builtIn[f] != 0 && NativeFunctionArity(function) == 1 &&
                       context.derived.of(function, 0) >= 0) {
                code = NativeReading::Derived;
                reading.derivedNumbers[static_cast<size_t>(number)] = function;
            }
        } else if (const Long column = LeafColumn(context, number); column >= 0) {
            if (columnFinite[static_cast<size_t>(column)] != 0)
                code = NativeReading::FirstColumn + column;
        } else if (WithConstants && number == d.lastHeadSymbol) {
            code = NativeReading::Placeholder;
        }
    }
    reading.geneLength = state.dims.geneLength;
    reading.dcStart = state.settings.Head + state.dims.tailLength;
    reading.levels = state.dims.nLevels;
    reading.levelWidth = state.dims.levelWidth;
    reading.chromosomeLength = state.dims.chromosomeLength;
    reading.firstConstant = d.lastHeadSymbol + 1;
    reading.constantsPerGene = state.settings.NCnumconsts;
    reading.constantStride = static_cast<Long>(state.arrays.constantsPerGene);
}

bool GeneCompiler::compile(const CompileContext& context, Long c, Long g, CompiledGene& gene)
{
    if (!ReadExpressedGene(context, c, g, scratch_.tree))
        return false;
    Compiler(context, scratch_, gene).compile();
    return true;
}

}  // namespace engine
