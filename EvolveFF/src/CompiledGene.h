#pragma once

// A gene's expression tree as a flat program that evaluates whole blocks of samples: its function
// nodes in an order that puts every child before its parent, each writing the values of its node
// into a slot of block buffers, with the leaves resolved once into columns of samples or constants.

#include "Chromosome.h"
#include "EngineDefs.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

// Where the values of a node's argument come from.
struct Operand {
    enum class Kind : uint8_t {
        Slot,      // the values of an earlier node: index is its slot
        Column,    // samples: index k < nTerminals is input k, nTerminals + u is user function u
        Constant,  // index is the position in CompiledGene::constants
    };
    Kind kind = Kind::Slot;
    Long index = 0;
};

struct CompiledNode {
    Long function = 0;  // the calculadora number
    Long arity = 0;
    // Its arguments; for an arithmetic node that takes in arithmetic children, the arguments of
    // each child taken in stand in its place, two for one.
    std::array<Operand, MaxArity> args{};
    Long inputs = 0;  // the operands of args in use
    Long slot = 0;
    // Whether its values must be checked for infinite and NaN values; when not, its parent's
    // values are non-finite wherever its own are.
    bool check = true;
    // Arithmetic nodes: the function of the arithmetic child taken in as argument 0 or 1, or -1,
    // and whether that child's values must be checked.
    std::array<Long, 2> inner{-1, -1};
    std::array<bool, 2> innerCheck{false, false};

    bool takesChildrenIn() const { return inner[0] >= 0 || inner[1] >= 0; }
};

struct CompiledGene {
    std::vector<CompiledNode> nodes;
    Operand root;
    Long slotCount = 0;
    std::vector<double> constants;
    std::vector<Long> columns;      // the column of each leaf that reads one
    bool leafWithoutValue = false;  // some leaf has no finite value: the gene fails on every sample
};

// A gene's expressed tree as ExpressGene reads it: its nodes in level order (every child after its
// parent), with the first child of each function node and each leaf's operand.
struct ExpressedGene {
    std::vector<Long> numbers;     // the symbol of each node
    std::vector<Long> functions;   // the calculadora number of each function node, -1 for a leaf
    std::vector<Long> firstChild;  // the first child of each function node, -1 for a leaf
    std::vector<Operand> leaves;   // the operand of each leaf
    std::vector<double> constants;
    std::vector<Long> columns;      // the column of each leaf that reads one
    bool leafWithoutValue = false;  // some leaf has no finite value: the gene fails on every sample
    bool arithmetic = true;         // every function node is +, −, × or ÷

    bool isLeaf(size_t i) const { return firstChild[i] < 0; }
};

// Per built-in number and sample column: the column that holds that built-in's values on the
// column's samples (a function of one argument made of elementary functions, computed once for
// the pass), or -1.
struct DerivedColumns {
    std::vector<Long> columns;  // [number × perNumber + column]
    Long perNumber = 0;

    Long of(Long number, Long column) const
    {
        if (column < 0 || column >= perNumber || columns.empty())
            return -1;
        return columns[static_cast<size_t>(number * perNumber + column)];
    }
};

// What compiling needs to know of the loaded run, taken once per evaluation.
struct CompileContext {
    SymbolDomains domains;
    Long terminals = 0;
    // Per function entry: 1 when its node is computed by calculadora with exactly the arguments
    // that the per-sample evaluator hands it (a built-in function of its own arity that no
    // dynamically defined function of the same number takes to the script).
    std::vector<uint8_t> builtIn;
    // Whether arithmetic nodes take in their arithmetic children (the values of those are then
    // not kept, so they cannot be checked sample by sample).
    bool takeChildrenIn = true;
    // The derived columns of the pass: a node of such a function whose argument is a leaf that
    // reads a column reads its derived column.
    DerivedColumns derived;
};

// The context for an evaluation with function nodes through CalculateWithScript (`scriptCalls`)
// or through calculadora; `takeChildrenIn` as there.
CompileContext CurrentCompileContext(bool scriptCalls, bool takeChildrenIn);

// Reads gene g of chromosome c as ExpressGene reads it, the constants of the constants build
// included. False when only the per-sample evaluator gives its values: a function node outside the
// built-in table, or a tree that ExpressGene cuts off (a function node whose children lie beyond
// the chromosome or the levels).
bool ReadExpressedGene(const CompileContext& context, Long c, Long g, ExpressedGene& gene);

// What the symbols of a pass's chromosomes are to the machine code, and where a chromosome's
// genes, levels and Dc domains lie, for reading the genes as ReadExpressedGene reads them.
struct NativeReading {
    // Per symbol number: a built-in arithmetic function's number (0 … 3), FirstColumn + k for a
    // leaf that reads column k (finite on every sample), Placeholder for the constants' placeholder,
    // or Refused for every other symbol (machine code then takes no chromosome that expresses it).
    static constexpr int32_t Placeholder = 4;
    static constexpr int32_t Refused = 5;
    // A built-in of one argument with derived columns (DerivedColumns): its node
    // reads the derived column of its argument, which must be a leaf that reads a column.
    static constexpr int32_t Derived = 6;
    static constexpr int32_t FirstColumn = 8;
    std::vector<int32_t> codes;
    std::vector<Long> derivedNumbers;  // per symbol of code Derived: its built-in number
    // The pass's derived columns where they are finite on every sample (-1 for the others).
    DerivedColumns derived;
    Long geneLength = 0;
    Long dcStart = 0;  // head + tail: a gene's Dc domain, from its start
    Long levels = 0;
    Long levelWidth = 0;
    Long chromosomeLength = 0;
    Long firstConstant = 0;  // the Dc symbol of a gene's constant 0
    Long constantsPerGene = 0;
    Long constantStride = 0;  // between the constants of one gene and the next
};

// What each symbol of the loaded run is to machine code, as ReadExpressedGene reads it and where
// the columns, sample columns and derived ones, are finite (columnFinite[k] != 0) on every sample.
void ReadNativeSymbols(const CompileContext& context, const std::vector<uint8_t>& columnFinite, NativeReading& reading);

// Compiles expressed genes, keeping its scratch from one gene to the next.
class GeneCompiler {
public:
    // Compiles gene g of chromosome c as ReadExpressedGene reads it; false where that is false.
    bool compile(const CompileContext& context, Long c, Long g, CompiledGene& gene);

    // The expressed tree, the slots given back and per node whether its parent computes it in
    // place.
    struct Scratch {
        ExpressedGene tree;
        std::vector<Long> freeSlots;
        std::vector<uint8_t> takenIn;
    };

private:
    Scratch scratch_;
};

}  // namespace engine
