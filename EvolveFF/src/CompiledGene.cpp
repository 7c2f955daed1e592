#include "CompiledGene.h"

#include "BlockKernels.h"
#include "EngineState.h"
#include "GeneExpression.h"
#include "NativeFunctions.h"
#include "UserFunctions.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

// The expressed tree: its nodes in level order with the first child of each function node.
struct ExpressedTree {
    std::vector<Long> numbers;
    std::vector<Long> firstChild;  // -1 for a leaf
};

// Reads the rows of pParseTreeRef; false when some level holds fewer or more nodes than the
// function nodes above it take.
bool ReadExpressedTree(Long nFunctions, ExpressedTree& tree)
{
    WorkingArrays& a = state.arrays;
    const SymbolTables& t = state.symbols;
    const Long levels = state.dims.nLevels;
    const Long width = state.dims.levelWidth;
    tree.numbers.clear();
    tree.firstChild.clear();
    Long wanted = 1;  // nodes that the level above asks for
    for (Long level = 0; level < levels && wanted > 0; ++level) {
        const Long* row = a.parseTreeRef(static_cast<size_t>(level));
        Long count = 0;
        while (count < width && row[count] != 0)
            ++count;
        if (count != wanted)
            return false;
        const Long childStart = static_cast<Long>(tree.numbers.size()) + count;
        Long next = childStart;
        wanted = 0;
        for (Long i = 0; i < count; ++i) {
            const Long number = row[i];
            tree.numbers.push_back(number);
            if (IsFunctionNode(number, nFunctions)) {
                const Long arity = t.functionArity[static_cast<size_t>(number - 1)];
                tree.firstChild.push_back(next);
                next += arity;
                wanted += arity;
            } else {
                tree.firstChild.push_back(-1);
            }
        }
    }
    return wanted == 0;
}

class Compiler {
public:
    Compiler(const CompileContext& context, Long c, Long g, const ExpressedTree& tree, CompiledGene& gene)
        : context_(context), c_(c), g_(g), tree_(tree), gene_(gene)
    {
    }

    bool compile()
    {
        gene_.nodes.clear();
        gene_.constants.clear();
        gene_.columns.clear();
        gene_.slotCount = 0;
        gene_.leafWithoutValue = false;
        gene_.nodeCount = static_cast<Long>(tree_.numbers.size());
        freeSlots_.clear();
        if (!resolveLeaves())
            return false;
        if (tree_.firstChild[0] < 0) {
            gene_.root = leaves_[0];
            return true;
        }
        gene_.root = Operand{Operand::Kind::Slot, place(0, true)};
        return true;
    }

private:
    // Every leaf's operand, in level order: the k-th placeholder takes the constant that the k-th
    // position of the gene's Dc domain selects. False for a function that is not built in.
    bool resolveLeaves()
    {
        const SymbolDomains& d = context_.domains;
        const Long lastTerminal = d.lastUserFunction + context_.terminals;
        Long dc = g_ * state.dims.geneLength + state.settings.Head + state.dims.tailLength;
        leaves_.assign(tree_.numbers.size(), Operand{});
        for (size_t i = 0; i < tree_.numbers.size(); ++i) {
            const Long number = tree_.numbers[i];
            if (tree_.firstChild[i] >= 0) {
                if (context_.builtIn[static_cast<size_t>(number - 1)] == 0)
                    return false;
                continue;
            }
            if (number > d.lastFunction && number <= d.lastUserFunction) {
                leaves_[i] = column(context_.terminals + number - d.lastFunction - 1);
            } else if (number > d.lastUserFunction && number <= lastTerminal) {
                leaves_[i] = column(number - d.lastUserFunction - 1);
            } else {
                double value = std::numeric_limits<double>::quiet_NaN();
                if (WithConstants && number == d.lastHeadSymbol) {
                    WorkingArrays& a = state.arrays;
                    const Long j = a.chromosome(static_cast<size_t>(c_))[dc++] - (d.lastHeadSymbol + 1);
                    if (j >= 0 && j < state.settings.NCnumconsts)
                        value = a.constants(static_cast<size_t>(c_), static_cast<size_t>(g_))[j];
                }
                if (!std::isfinite(value))
                    gene_.leafWithoutValue = true;
                leaves_[i] = Operand{Operand::Kind::Constant, static_cast<Long>(gene_.constants.size())};
                gene_.constants.push_back(value);
            }
        }
        return true;
    }

    Operand column(Long index)
    {
        bool seen = false;
        for (const Long k : gene_.columns)
            seen = seen || k == index;
        if (!seen)
            gene_.columns.push_back(index);
        return Operand{Operand::Kind::Column, index};
    }

    Long takeSlot()
    {
        if (freeSlots_.empty())
            return gene_.slotCount++;
        const Long slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }

    // Places function node i after its function children; its slot is taken before the children's
    // are given back, so that no node writes over its own arguments.
    Long place(size_t i, bool check)
    {
        const SymbolTables& t = state.symbols;
        const Long number = tree_.numbers[i];
        CompiledNode node;
        node.function = t.functionNumber[static_cast<size_t>(number - 1)];
        node.arity = t.functionArity[static_cast<size_t>(number - 1)];
        node.check = check;
        const size_t first = static_cast<size_t>(tree_.firstChild[i]);
        for (Long k = 0; k < node.arity; ++k) {
            const size_t child = first + static_cast<size_t>(k);
            node.args[static_cast<size_t>(k)] =
                tree_.firstChild[child] < 0
                    ? leaves_[child]
                    : Operand{Operand::Kind::Slot, place(child, !PassesOnNonFinite(node.function, k))};
        }
        node.slot = takeSlot();
        for (Long k = 0; k < node.arity; ++k) {
            const Operand& arg = node.args[static_cast<size_t>(k)];
            if (arg.kind == Operand::Kind::Slot)
                freeSlots_.push_back(arg.index);
        }
        gene_.nodes.push_back(node);
        return node.slot;
    }

    const CompileContext& context_;
    Long c_;
    Long g_;
    const ExpressedTree& tree_;
    CompiledGene& gene_;
    std::vector<Operand> leaves_;
    std::vector<Long> freeSlots_;
};

}  // namespace

CompileContext CurrentCompileContext(bool scriptCalls)
{
    CompileContext context;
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

bool CompileExpressedGene(const CompileContext& context, Long c, Long g, CompiledGene& gene)
{
    ExpressedTree tree;
    if (!ReadExpressedTree(context.domains.lastFunction, tree) || tree.numbers.empty())
        return false;
    return Compiler(context, c, g, tree, gene).compile();
}

}  // namespace engine
