#pragma once

// The chromosomes of a pass whose every function node is one of the four arithmetic functions, as
// machine code: one function per chromosome that evaluates its genes and their linking over a
// block of samples, a step of four samples (AVX) or eight (AVX-512F) at a time with every value in
// a register. Each node computes what the compiled nodes compute for it, so every output that the
// code gives is theirs bit for bit.

#include "CacheLineBuffer.h"
#include "CompiledGene.h"
#include "ExecutablePages.h"
#include "VectorAssembler.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class NativeChromosomes {
public:
    // Whether this processor and system run code of the width (x86-64 with AVX, or AVX-512F).
    static bool Supports(native::Width width);
    // Whether they run any: then the widest they run is the width of the code made.
    static bool Supported() { return Supports(native::Width::Ymm); }
    static native::Width Widest();

    explicit NativeChromosomes(native::Width width = Widest());

    // Starts a pass over `chromosomes` chromosomes whose leaves read `columns` columns that lie
    // `columnStride` doubles apart.
    void begin(size_t chromosomes, size_t columns, size_t columnStride);

    // Adds chromosome c from its expressed genes, linked by `linking` (one of '+', '-', '*', '/';
    // not read for one gene). False, adding nothing, when some node is not arithmetic, some leaf
    // has no value or a gene needs more registers than there are.
    bool add(size_t c, const ExpressedGene* genes, size_t count, char linking);

    // Adds chromosome c of `genes` genes read from its symbols (and its genes' constants) as
    // `reading` says; false, adding nothing, as above or where
    // ReadExpressedGene would refuse some gene.
    bool add(size_t c, const NativeReading& reading, const Long* chromosome, const double* constants, size_t genes,
             char linking);

    // Makes the code of the pass ready to run; false, with no chromosome added, when the system
    // refuses executable pages.
    bool finish();

    // Forgets the pass.
    void clear();

    bool has(size_t c) const { return ready_ && c < entries_.size() && entries_[c] != NoEntry; }

    // The code made so far, before it is made ready.
    const uint8_t* code() const { return assembler_.code(); }
    size_t codeSize() const { return assembler_.size(); }

    // How many chromosomes the pass holds, once ready.
    size_t count() const { return ready_ ? added_ : 0; }

    // Chromosome c (has(c)) on the n > 0 samples whose column 0 starts at `columns`: its outputs
    // into out[0 … n rounded up to a whole step). True when some value that the compiled nodes check
    // (a node that passes no non-finite value on to its parent, the linked output of more than one
    // gene) is infinite or NaN on some sample: then where, and what is left, is for the compiled
    // nodes to find. Every column must be readable, and hold values of its samples, up to n rounded
    // up to a whole step (8 samples do for either width).
    bool run(size_t c, const double* columns, double* out, size_t n) const;

private:
    static constexpr size_t NoEntry = ~size_t{0};

    // A node of a gene in level order: a function's number (0 … 3) and its first child, or a leaf
    // that reads a column or the gene's constant `arg`.
    struct Node {
        int32_t op;
        int32_t arg;
        bool isLeaf() const { return op < 0; }
    };
    static constexpr int32_t ColumnLeaf = -1;
    static constexpr int32_t ConstantLeaf = -2;

    // A node's values as an instruction reads them: a register, or memory for a leaf.
    struct Source {
        int reg = -1;
        native::Memory memory{};
    };

    // A gene's nodes as the emitter reads them, with the registers each function node needs.
    struct Tree {
        const Node* nodes;
        const uint8_t* needs;
        size_t constantBase;
    };

    // Doubles per step: the width of the code's registers.
    size_t lanes() const { return native::LanesOf(assembler_.width()); }
    bool readGene(const NativeReading& reading, const Long* chromosome, const double* constants, Long g);
    void takeLeaf(int32_t kind, int32_t arg);
    bool emitRead(size_t c, size_t genes, char linking, size_t constantsStart);
    bool emitChromosome(size_t genes, char linking, bool hold);
    void holdColumns();
    void measureNeeds(size_t first, size_t n);
    int emitNode(const Tree& tree, size_t i, bool check, int target);
    native::Memory columnMemory(size_t k) const;
    Source source(const Tree& tree, size_t i) const;
    void check(int reg);
    int takeRegister();
    void giveBack(int reg);

    native::VectorAssembler assembler_;
    native::ExecutablePages pages_;
    std::vector<size_t> entries_;                                // offsets into the code, per chromosome
    std::vector<double, CacheLineAllocator<double>> constants_;  // each constant once per lane
    size_t columnStride_ = 0;
    size_t added_ = 0;
    bool ready_ = false;

    // Of the chromosome being added: its genes' nodes one gene after the other, where each gene's
    // nodes and constants start, the registers that each node needs; per column how often it is
    // read and the register that holds it (or -1), the columns read in the order of their first
    // reads; the free registers (a bit each) and whether some node found none.
    std::vector<Node> nodes_;
    std::vector<size_t> geneStarts_;
    std::vector<size_t> constantBases_;
    std::vector<uint8_t> needs_;
    std::vector<int> readCounts_;
    std::vector<int> columnRegisters_;
    std::vector<size_t> readOrder_;
    size_t constantsOfGene_ = 0;
    uint32_t freeRegisters_ = 0;
    bool outOfRegisters_ = false;
};

}  // namespace engine
