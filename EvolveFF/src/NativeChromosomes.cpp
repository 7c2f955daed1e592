#include "NativeChromosomes.h"

#include "BlockKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace engine {

namespace {

using native::Gpr;
using native::Memory;
using native::VectorOp;

// Registers: 0 … 11 hold the nodes' values and the columns read more than once, then come
// a scratch register, the linked output, zeros and the bits of every checked value times 0.
constexpr int Pool = 12;
constexpr int Scratch = 12;
constexpr int Linked = 13;
constexpr int Zeros = 14;
constexpr int Checks = 15;
// Bits of a checked value times 0 that show a value not finite: x × 0 is ±0 for every finite x, NaN
// for infinities and NaN.
constexpr uint64_t NotFiniteBits = ~(uint64_t{1} << 63);
// Columns held in registers leave at least this many for the nodes' values.
constexpr int RegistersForValues = 6;

// Arguments (System V): the block's column 0, the outputs, the count of four-sample steps, the
// constants, where the non-finite bits go.
constexpr Gpr ColumnsArg = Gpr::Rdi;
constexpr Gpr OutputsArg = Gpr::Rsi;
constexpr Gpr StepsArg = Gpr::Rdx;
constexpr Gpr ConstantsArg = Gpr::Rcx;
constexpr Gpr ChecksArg = Gpr::R8;

constexpr size_t MaxLanes = 8;

using Entry = void (*)(const double* columns, double* out, size_t steps, const double* constants, double* checks);

VectorOp ArithmeticOp(Long function)
{
    switch (function) {
    case 0: return VectorOp::Add;
    case 1: return VectorOp::Sub;
    case 2: return VectorOp::Mul;
    default: return VectorOp::Div;
    }
}

VectorOp LinkingOp(char linking)
{
    switch (linking) {
    case '+': return VectorOp::Add;
    case '-': return VectorOp::Sub;
    case '*': return VectorOp::Mul;
    default: return VectorOp::Div;
    }
}

// x + y and x × y are y + x and y × x bit for bit wherever they are finite; a value that is not
// finite never leaves the code unchecked, whatever its bits.
bool Commutative(Long function)
{
    return function == 0 || function == 2;
}

}  // namespace

bool NativeChromosomes::Supports(native::Width width)
{
#if defined(__x86_64__) && defined(__linux__)
    // The checks include the system's saving of the registers' state.
    return width == native::Width::Zmm ? __builtin_cpu_supports("avx512f") : __builtin_cpu_supports("avx");
#else
    (void)width;
    return false;
#endif
}

native::Width NativeChromosomes::Widest()
{
    return Supports(native::Width::Zmm) ? native::Width::Zmm : native::Width::Ymm;
}

NativeChromosomes::NativeChromosomes(native::Width width)
    : assembler_(width)
{
}

void NativeChromosomes::begin(size_t chromosomes, size_t columns, size_t columnStride)
{
    assembler_.clear();
    constants_.clear();
    // Every column within reach of an instruction's offset, or none of the chromosomes.
    const bool reach = columns == 0 || (columns - 1) * columnStride * sizeof(double) <=
                                           static_cast<size_t>(std::numeric_limits<int32_t>::max());
    entries_.assign(reach ? chromosomes : 0, NoEntry);
    columnStride_ = columnStride;
    readCounts_.assign(columns, 0);
    columnRegisters_.assign(columns, -1);
    readOrder_.clear();
    added_ = 0;
    ready_ = false;
}

void NativeChromosomes::clear()
{
    begin(0, 0, 0);
}

bool NativeChromosomes::add(size_t c, const ExpressedGene* genes, size_t count, char linking)
{
    if (c >= entries_.size() || count == 0)
        return false;
    // Every function node arithmetic (built in, so of two arguments) and every leaf with a value.
    for (size_t g = 0; g < count; ++g)
        if (!genes[g].arithmetic || genes[g].leafWithoutValue)
            return false;
    const size_t constantsStart = constants_.size();
    nodes_.clear();
    geneStarts_.clear();
    constantBases_.clear();
    for (size_t g = 0; g < count; ++g) {
        const ExpressedGene& gene = genes[g];
        geneStarts_.push_back(nodes_.size());
        constantBases_.push_back(constants_.size());
        for (const double value : gene.constants)
            constants_.insert(constants_.end(), lanes(), value);
        for (size_t i = 0; i < gene.firstChild.size(); ++i) {
            if (!gene.isLeaf(i)) {
                nodes_.push_back(Node{static_cast<int32_t>(gene.functions[i]), static_cast<int32_t>(gene.firstChild[i])});
                continue;
            }
            const Operand& leaf = gene.leaves[i];
            takeLeaf(leaf.kind == Operand::Kind::Column ? ColumnLeaf : ConstantLeaf, static_cast<int32_t>(leaf.index));
        }
    }
    geneStarts_.push_back(nodes_.size());
    return emitRead(c, count, linking, constantsStart);
}

bool NativeChromosomes::add(size_t c, const NativeReading& reading, const Long* chromosome, const double* constants,
                            size_t genes, char linking)
{
    if (c >= entries_.size() || genes == 0)
        return false;
    const size_t constantsStart = constants_.size();
    nodes_.clear();
    geneStarts_.clear();
    constantBases_.clear();
    for (size_t g = 0; g < genes; ++g) {
        geneStarts_.push_back(nodes_.size());
        constantBases_.push_back(constants_.size());
        if (!readGene(reading, chromosome, constants, static_cast<Long>(g))) {
            for (const size_t k : readOrder_)
                readCounts_[k] = 0;
            readOrder_.clear();
            constants_.resize(constantsStart);
            return false;
        }
    }
    geneStarts_.push_back(nodes_.size());
    return emitRead(c, genes, linking, constantsStart);
}

// Reads gene g level by level as ReadExpressedGene does, taking only what machine code runs:
// false where that refuses the gene, or where some node is not arithmetic or some leaf has no
// value.
bool NativeChromosomes::readGene(const NativeReading& reading, const Long* chromosome, const double* constants,
                                 Long g)
{
    const Long end = reading.chromosomeLength;
    Long p = g * reading.geneLength;
    if (p < 0 || p >= end)
        return false;
    Long dc = p + reading.dcStart;
    const auto symbols = static_cast<Long>(reading.codes.size());
    const int32_t* codes = reading.codes.data();
    constantsOfGene_ = 0;
    Long next = 1;    // the node that the next function node's first child is
    Long toRead = 1;  // nodes of the level being read
    for (Long level = 0; toRead > 0; ++level) {
        if (level >= reading.levels || toRead > reading.levelWidth || toRead > end - p)
            return false;
        Long arities = 0;
        for (Long i = 0; i < toRead; ++i, ++p) {
            const Long number = chromosome[p];
            const int32_t code = number > 0 && number < symbols ? codes[number] : NativeReading::Refused;
            if (code < NativeReading::Placeholder) {
                nodes_.push_back(Node{code, next});
                next += 2;
                arities += 2;
            } else if (code >= NativeReading::FirstColumn) {
                takeLeaf(ColumnLeaf, code - NativeReading::FirstColumn);
            } else if (code == NativeReading::Placeholder) {
                // The k-th placeholder takes the constant that the k-th position of the Dc domain selects.
                const Long j = chromosome[dc++] - reading.firstConstant;
                if (j < 0 || j >= reading.constantsPerGene)
                    return false;
                const double value = constants[g * reading.constantStride + j];
                if (!std::isfinite(value))
                    return false;
                constants_.insert(constants_.end(), lanes(), value);
                takeLeaf(ConstantLeaf, static_cast<int32_t>(constantsOfGene_++));
            } else {
                return false;
            }
        }
        toRead = arities;
    }
    // First children are numbered within the gene.
    return true;
}

// A leaf of the gene being read; a column's reads are counted.
void NativeChromosomes::takeLeaf(int32_t kind, int32_t arg)
{
    nodes_.push_back(Node{kind, arg});
    if (kind == ColumnLeaf && readCounts_[static_cast<size_t>(arg)]++ == 0)
        readOrder_.push_back(static_cast<size_t>(arg));
}

// Emits the chromosome read into nodes_; the counts of its columns' reads are cleared either way.
bool NativeChromosomes::emitRead(size_t c, size_t genes, char linking, size_t constantsStart)
{
    bool added = constants_.size() * sizeof(double) <= static_cast<size_t>(std::numeric_limits<int32_t>::max());
    if (added) {
        assembler_.align(16);
        const size_t entry = assembler_.here();
        // With the columns read more than once held in registers, else without.
        added = false;
        for (const bool hold : {true, false}) {
            if (emitChromosome(genes, linking, hold)) {
                entries_[c] = entry;
                ++added_;
                added = true;
                break;
            }
            assembler_.truncate(entry);
        }
    }
    for (const size_t k : readOrder_)
        readCounts_[k] = 0;
    readOrder_.clear();
    if (!added)
        constants_.resize(constantsStart);
    return added;
}

bool NativeChromosomes::emitChromosome(size_t genes, char linking, bool hold)
{
    freeRegisters_ = (1U << Pool) - 1;
    outOfRegisters_ = false;
    assembler_.op(VectorOp::Xor, Zeros, Zeros, Zeros);
    assembler_.op(VectorOp::Xor, Checks, Checks, Checks);
    const size_t loop = assembler_.here();
    if (hold)
        holdColumns();
    for (size_t g = 0; g < genes && !outOfRegisters_; ++g) {
        const size_t first = geneStarts_[g];
        measureNeeds(first, geneStarts_[g + 1] - first);
        const Tree tree{nodes_.data() + first, needs_.data(), constantBases_[g]};
        // A gene's root needs no check of its own when the linked output, which is checked, is
        // not finite wherever it is not: every linking step but a quotient's divisor passes a
        // non-finite value on (x / ∞ is 0).
        const bool checkRoot = genes == 1 || (linking == '/' && g > 0);
        const bool leafRoot = tree.nodes[0].isLeaf();
        Source value;
        if (leafRoot) {
            value = source(tree, 0);
        } else {
            value.reg = emitNode(tree, 0, checkRoot, g == 0 ? Linked : -1);
        }
        if (g == 0) {
            if (value.reg < 0)
                assembler_.load(Linked, value.memory);
            else if (value.reg != Linked)
                assembler_.copy(Linked, value.reg);
            continue;
        }
        // The linking step with the operand order of the compiled nodes; a sum or product takes a
        // value from memory as its second operand.
        const VectorOp op = LinkingOp(linking);
        const bool valueFirst = linking == '+' || linking == '*';
        if (value.reg < 0)
            assembler_.op(op, Linked, Linked, value.memory);
        else if (valueFirst)
            assembler_.op(op, Linked, value.reg, Linked);
        else
            assembler_.op(op, Linked, Linked, value.reg);
        if (!leafRoot)
            giveBack(value.reg);
    }
    if (hold)
        for (const size_t k : readOrder_)
            columnRegisters_[k] = -1;
    if (outOfRegisters_)
        return false;
    if (genes > 1)
        check(Linked);
    assembler_.store(Memory{OutputsArg, 0}, Linked);
    const auto stepBytes = static_cast<int8_t>(lanes() * sizeof(double));
    assembler_.add(ColumnsArg, stepBytes);
    assembler_.add(OutputsArg, stepBytes);
    assembler_.decrementAndRepeat(StepsArg, loop);
    assembler_.store(Memory{ChecksArg, 0}, Checks);
    assembler_.zeroUpperAndReturn();
    return true;
}

// The registers that each function node of the gene of n nodes from `first` needs for its subtree,
// its children's when they differ, one more when they are equal (a leaf needs none).
void NativeChromosomes::measureNeeds(size_t first, size_t n)
{
    // Two zeros past the nodes stand for a leaf's children, so that no node takes a branch of its
    // own: leaves and function nodes alternate as the tree has them, which no predictor follows.
    needs_.resize(n + 2);
    uint8_t* needs = needs_.data();
    needs[n] = 0;
    needs[n + 1] = 0;
    const Node* nodes = nodes_.data() + first;
    for (size_t i = n; i-- > 0;) {
        const bool leaf = nodes[i].isLeaf();
        const size_t children = leaf ? n : static_cast<size_t>(nodes[i].arg);
        const uint8_t a = needs[children];
        const uint8_t b = needs[children + 1];
        const uint8_t measured = a == b ? static_cast<uint8_t>(std::min(a + 1, 255)) : std::max(a, b);
        needs[i] = leaf ? 0 : measured;
    }
}

// Gives the columns that the genes read more than once registers, in the order they are first
// read while registers last, and emits their loads at the start of each step.
void NativeChromosomes::holdColumns()
{
    int held = 0;
    for (const size_t k : readOrder_) {
        if (held == Pool - RegistersForValues)
            break;
        if (readCounts_[k] < 2)
            continue;
        const int reg = takeRegister();
        columnRegisters_[k] = reg;
        assembler_.load(reg, columnMemory(k));
        ++held;
    }
}

// Column k at the block's sample.
native::Memory NativeChromosomes::columnMemory(size_t k) const
{
    return Memory{ColumnsArg, static_cast<int32_t>(k * columnStride_ * sizeof(double))};
}

// Where leaf i's values of a step are read: its column's register, its column at the block's sample,
// or its constant.
NativeChromosomes::Source NativeChromosomes::source(const Tree& tree, size_t i) const
{
    const Node leaf = tree.nodes[i];
    const auto index = static_cast<size_t>(leaf.arg);
    if (leaf.op == ColumnLeaf) {
        const int reg = columnRegisters_[index];
        if (reg >= 0)
            return Source{reg};
        return Source{-1, columnMemory(index)};
    }
    return Source{-1,
                  Memory{ConstantsArg, static_cast<int32_t>((tree.constantBase + index * lanes()) * sizeof(double))}};
}

// Emits function node i and the function nodes below it: the register that holds its values,
// `target` when that is given. The child that needs more registers goes first, so that fewer are
// held while it is computed; a node's register is one of its children's where it can be.
int NativeChromosomes::emitNode(const Tree& tree, size_t i, bool check, int target)
{
    const auto a = static_cast<size_t>(tree.nodes[i].arg);
    const size_t b = a + 1;
    const bool aLeaf = tree.nodes[a].isLeaf();
    const bool bLeaf = tree.nodes[b].isLeaf();
    const Long function = tree.nodes[i].op;
    int ra = -1;
    int rb = -1;
    if (!bLeaf && tree.needs[b] > tree.needs[a]) {
        rb = emitNode(tree, b, !PassesOnNonFinite(function, 1), -1);
        if (!aLeaf)
            ra = emitNode(tree, a, !PassesOnNonFinite(function, 0), -1);
    } else {
        if (!aLeaf)
            ra = emitNode(tree, a, !PassesOnNonFinite(function, 0), -1);
        if (!bLeaf)
            rb = emitNode(tree, b, !PassesOnNonFinite(function, 1), -1);
    }
    const Source left = ra >= 0 ? Source{ra} : source(tree, a);
    const Source right = rb >= 0 ? Source{rb} : source(tree, b);
    const VectorOp op = ArithmeticOp(function);
    int dst = target;
    if (left.reg >= 0) {
        if (dst < 0)
            dst = ra >= 0 ? ra : rb >= 0 ? rb : takeRegister();
        if (right.reg >= 0)
            assembler_.op(op, dst, left.reg, right.reg);
        else
            assembler_.op(op, dst, left.reg, right.memory);
    } else if (right.reg >= 0 && Commutative(function)) {
        if (dst < 0)
            dst = rb >= 0 ? rb : takeRegister();
        assembler_.op(op, dst, right.reg, left.memory);
    } else {
        if (dst < 0)
            dst = takeRegister();  // not rb: the load would overwrite it before it is read
        assembler_.load(dst, left.memory);
        if (right.reg >= 0)
            assembler_.op(op, dst, dst, right.reg);
        else
            assembler_.op(op, dst, dst, right.memory);
    }
    if (ra >= 0 && ra != dst)
        giveBack(ra);
    if (rb >= 0 && rb != dst)
        giveBack(rb);
    if (check)
        this->check(dst);
    return dst;
}

// Gathers the bits of the values in `reg` times 0. A product rather than x − x: the additions are
// the busier kind in arithmetic trees.
void NativeChromosomes::check(int reg)
{
    assembler_.op(VectorOp::Mul, Scratch, reg, Zeros);
    assembler_.op(VectorOp::Or, Checks, Checks, Scratch);
}

int NativeChromosomes::takeRegister()
{
    if (freeRegisters_ == 0) {
        outOfRegisters_ = true;  // the chromosome is given up; its code is dropped
        return 0;
    }
    const int reg = std::countr_zero(freeRegisters_);
    freeRegisters_ &= ~(1U << reg);
    return reg;
}

void NativeChromosomes::giveBack(int reg)
{
    freeRegisters_ |= 1U << reg;
}

bool NativeChromosomes::finish()
{
    if (added_ == 0)
        return true;  // no code to map
    ready_ = pages_.assign(assembler_.code(), assembler_.size());
    if (!ready_)
        entries_.assign(entries_.size(), NoEntry);
    return ready_;
}

bool NativeChromosomes::run(size_t c, const double* columns, double* out, size_t n) const
{
    const auto entry = reinterpret_cast<Entry>(const_cast<uint8_t*>(pages_.data() + entries_[c]));
    alignas(64) double checks[MaxLanes] = {};
    const size_t lanes = this->lanes();
    entry(columns, out, (n + lanes - 1) / lanes, constants_.data(), checks);
    uint64_t bits = 0;
    for (const double lane : checks)
        bits |= std::bit_cast<uint64_t>(lane);
    return (bits & NotFiniteBits) != 0;
}

}  // namespace engine
