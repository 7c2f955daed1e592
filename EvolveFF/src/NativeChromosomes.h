#pragma once

// The chromosomes of a pass whose every function node is one of the four arithmetic functions (or
// reads a derived column: an elementary function of a leaf, see DerivedColumns), as
// machine code that evaluates their genes and their linking over a block of samples with every
// value in a register. In ymm registers (AVX) it is one function per chromosome, a step of four
// samples at a time, that writes the chromosome's outputs. In zmm registers (AVX-512F) it is one
// function per group of eight chromosomes (c0 … c0 + 7, c0 a multiple of 8), a step of eight
// samples at a time, that writes the group's outputs as lines: each sample's eight outputs side by
// side. Each node computes what the compiled nodes compute for it, so every output that the code
// gives is theirs bit for bit.

#include "CacheLineBuffer.h"
#include "CompiledGene.h"
#include "ExecutablePages.h"
#include "VectorAssembler.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class NativeChromosomes {
public:
    // Chromosomes whose code runs together where it writes lines.
    static constexpr size_t GroupMembers = LineDoubles;

    // Whether this processor and system run code of the width (x86-64 with AVX, or AVX-512F), as
    // ProcessorVectors() tells.
    static bool Supports(native::Width width);
    // Whether they run any: then the widest they run is the width of the code made.
    static bool Supported() { return Supports(native::Width::Ymm); }
    static native::Width Widest();

    explicit NativeChromosomes(native::Width width = Widest());

    native::Width width() const { return assembler_.width(); }
    // Whether the code runs groups and writes lines (runGroup), or chromosomes one by one (run).
    bool writesLines() const { return assembler_.width() == native::Width::Zmm; }

    // Starts a pass over `chromosomes` chromosomes whose leaves read `columns` columns that lie
    // `columnStride` doubles apart.
    void begin(size_t chromosomes, size_t columns, size_t columnStride);

    // Adds chromosome c from its expressed genes, linked by `linking` (one of '+', '-', '*', '/';
    // not read for one gene). False, adding nothing, when some node is not arithmetic or some leaf
    // has no value. A chromosome whose genes need more registers than there are is left out too:
    // has(c) tells, once the pass is ready. Where the code writes lines, chromosomes are added in
    // increasing order.
    bool add(size_t c, const ExpressedGene* genes, size_t count, char linking);

    // Adds chromosome c of `genes` genes read from its symbols (and its genes' constants) as
    // `reading` says; false, adding nothing, as above or where ReadExpressedGene would refuse some
    // gene.
    bool add(size_t c, const NativeReading& reading, const Long* chromosome, const double* constants, size_t genes,
             char linking);

    // Makes the code of the pass ready to run; false, with no chromosome added, when the system
    // refuses executable pages.
    bool finish();

    // Forgets the pass.
    void clear();

    // Whether chromosome c runs as machine code, once the pass is ready.
    bool has(size_t c) const;

    // The code made so far.
    const uint8_t* code() const { return assembler_.code(); }
    size_t codeSize() const { return assembler_.size(); }

    // How many chromosomes the pass holds, once ready.
    size_t count() const { return ready_ ? added_ : 0; }

    // Chromosome c (has(c), !writesLines()) on the n > 0 samples whose column 0 starts at
    // `columns`: its outputs into out[0 … n rounded up to a whole step). True when some value that
    // the compiled nodes check (a node that passes no non-finite value on to its parent, the
    // linked output of more than one gene) is infinite or NaN on some sample: then where, and what
    // is left, is for the compiled nodes to find. Every column must be readable, and hold values of
    // its samples, up to n rounded up to a whole step (8 samples do for either width).
    bool run(size_t c, const double* columns, double* out, size_t n) const;

    // The group from c0 (writesLines(), has(c) for some member c): the outputs of each member c0 + j
    // that has(c0 + j) into lines[s × 8 + j] for s < n rounded up to a whole step (`lines` on a
    // cache line; the other members' places hold 0). Bit j of the result is set when a value of
    // member j that is checked is not finite on some sample, as for run.
    uint32_t runGroup(size_t c0, const double* columns, double* lines, size_t n) const;

private:
    static constexpr size_t NoEntry = ~size_t{0};
    using Entry = void (*)(const double* columns, double* out, size_t steps, const double* constants, double* checks);

    // A node of a gene in level order: a function's number (0 … 3) and its first child, or a leaf
    // that reads a column or the gene's constant `arg`.
    struct Node {
        int32_t op;
        int32_t arg;
        bool isLeaf() const { return op < 0; }
    };
    static constexpr int32_t ColumnLeaf = -1;
    static constexpr int32_t ConstantLeaf = -2;
    // The leaf of a node that reads a derived column in its place: no code reads it.
    static constexpr int32_t UnreadLeaf = -3;
    // While a gene is read: DerivedOf − n for a node of built-in n with derived columns.
    static constexpr int32_t DerivedOf = -16;

    // A chromosome read and waiting for its code: its genes' nodes one gene after the other,
    // where each gene's nodes and constants start (and, last, where the genes end).
    struct Member {
        std::vector<Node> nodes;  // the first `used` hold the genes' nodes
        size_t used = 0;
        std::vector<size_t> geneStarts;
        std::vector<size_t> constantBases;
        std::vector<uint8_t> needs;  // per node, once measured (and two past the nodes)
        char linking = '+';
        bool waiting = false;
        size_t genes() const { return geneStarts.size() - 1; }
        // Where n more nodes go.
        Node* room(size_t n)
        {
            if (nodes.size() < used + n)
                nodes.resize(std::max(used + n, 2 * nodes.size()));
            return nodes.data() + used;
        }
    };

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
    Member& startReading(size_t c);
    bool finishReading(size_t c, Member& m, char linking);
    bool readGene(Member& m, const NativeReading& reading, const Long* chromosome, const double* constants, Long g);
    void emitChromosome(size_t c);
    void emitGroup();
    bool emitFitting(Member& m, int linked, int checks);
    bool emitGroupMember(const Member& m, uint32_t free, int linked, int checks);
    bool tryMember(const Member& m, size_t start, uint32_t free, int linked, int checks);
    bool emitMember(const Member& m, int linked, int checks);
    void emitLines();
    void measureMember(Member& m);
    void holdColumns();
    void releaseColumns();
    void forgetReads();
    int emitNode(const Tree& tree, size_t i, bool check, int target, int checks);
    native::Memory columnMemory(size_t k) const;
    Source source(const Tree& tree, size_t i) const;
    void check(int reg, int checks);
    int takeRegister();
    void giveBack(int reg);
    // The code at entries_[k], once ready.
    Entry entry(size_t k) const;

    native::VectorAssembler assembler_;
    native::ExecutablePages pages_;
    // Per chromosome (one by one) or per group (lines): offsets into the code; per group, its
    // members that have code (a bit each).
    std::vector<size_t> entries_;
    std::vector<uint8_t> groupMembers_;
    std::vector<double, CacheLineAllocator<double>> constants_;  // each constant once per lane
    size_t chromosomes_ = 0;
    size_t columnStride_ = 0;
    size_t added_ = 0;
    bool ready_ = false;

    // The chromosomes read and waiting for their code: the group's members, or the one chromosome.
    std::array<Member, GroupMembers> members_;
    size_t waitingGroup_ = NoEntry;

    // Of the chromosome or group being emitted: per column how often it is read and the register
    // that holds it (or -1), the columns read in the order of their last reads; the free registers
    // (a bit each) and whether some node found none.
    std::vector<int> readCounts_;
    std::vector<int> columnRegisters_;
    std::vector<size_t> readOrder_;
    uint32_t freeRegisters_ = 0;
    bool outOfRegisters_ = false;
};

}  // namespace engine
