#include "NativeChromosomes.h"

#include "BlockKernels.h"

#include <algorithm>
#include <bit>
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
    added_ = 0;
    ready_ = false;
}

void NativeChromosomes::clear()
{
    begin(0, 0, 0);
}

// Every function node arithmetic (built in, so of two arguments) and every leaf with a value.
bool NativeChromosomes::fits(const ExpressedGene& gene) const
{
    return gene.arithmetic && !gene.leafWithoutValue;
}

bool NativeChromosomes::add(size_t c, const ExpressedGene* genes, size_t count, char linking)
{
    if (c >= entries_.size() || count == 0)
        return false;
    for (size_t g = 0; g < count; ++g)
        if (!fits(genes[g]))
            return false;
    const size_t constantsStart = constants_.size();
    constantBases_.resize(count);
    for (size_t g = 0; g < count; ++g) {
        constantBases_[g] = constants_.size();
        for (const double value : genes[g].constants)
            constants_.insert(constants_.end(), lanes(), value);
    }
    if (constants_.size() * sizeof(double) > std::numeric_limits<int32_t>::max()) {
        constants_.resize(constantsStart);
        return false;
    }
    assembler_.align(16);
    const size_t entry = assembler_.here();
    // With the columns read more than once held in registers, else without.
    for (const bool hold : {true, false}) {
        if (emitChromosome(genes, count, linking, hold)) {
            entries_[c] = entry;
            ++added_;
            return true;
        }
        assembler_.truncate(entry);
    }
    constants_.resize(constantsStart);
    return false;
}

bool NativeChromosomes::emitChromosome(const ExpressedGene* genes, size_t count, char linking, bool hold)
{
    freeRegisters_ = (1U << Pool) - 1;
    outOfRegisters_ = false;
    assembler_.op(VectorOp::Xor, Zeros, Zeros, Zeros);
    assembler_.op(VectorOp::Xor, Checks, Checks, Checks);
    const size_t loop = assembler_.here();
    if (hold)
        holdColumns(genes, count);
    for (size_t g = 0; g < count && !outOfRegisters_; ++g) {
        const ExpressedGene& gene = genes[g];
        const size_t base = constantBases_[g];
        // A gene's root needs no check of its own when the linked output, which is checked, is
        // not finite wherever it is not: every linking step but a quotient's divisor passes a
        // non-finite value on (x / ∞ is 0).
        const bool checkRoot = count == 1 || (linking == '/' && g > 0);
        Source value;
        if (gene.isLeaf(0)) {
            value = source(gene, 0, base);
        } else {
            measureNeeds(gene);
            value.reg = emitNode(gene, 0, base, checkRoot, g == 0 ? Linked : -1);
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
        if (!gene.isLeaf(0))
            giveBack(value.reg);
    }
    for (size_t g = 0; g < count; ++g)
        for (const Long column : genes[g].columns) {
            readCounts_[static_cast<size_t>(column)] = 0;
            columnRegisters_[static_cast<size_t>(column)] = -1;
        }
    if (outOfRegisters_)
        return false;
    if (count > 1)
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

// The registers that each function node of the gene needs for its subtree, its children's when
// they differ, one more when they are equal (a leaf needs none).
void NativeChromosomes::measureNeeds(const ExpressedGene& gene)
{
    needs_.resize(gene.firstChild.size());
    for (size_t i = needs_.size(); i-- > 0;) {
        if (gene.isLeaf(i)) {
            needs_[i] = 0;
            continue;
        }
        const auto first = static_cast<size_t>(gene.firstChild[i]);
        const uint8_t a = needs_[first];
        const uint8_t b = needs_[first + 1];
        needs_[i] = a == b ? static_cast<uint8_t>(std::min(a + 1, 255)) : std::max(a, b);
    }
}

// Gives the columns that the genes read more than once registers, in the order they are first
// read while registers last, and emits their loads at the start of each step.
void NativeChromosomes::holdColumns(const ExpressedGene* genes, size_t count)
{
    for (size_t g = 0; g < count; ++g)
        for (const Long column : genes[g].columns)
            ++readCounts_[static_cast<size_t>(column)];
    int held = 0;
    for (size_t g = 0; g < count; ++g)
        for (const Long column : genes[g].columns) {
            const auto k = static_cast<size_t>(column);
            if (readCounts_[k] < 2 || columnRegisters_[k] >= 0 || held == Pool - RegistersForValues)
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
NativeChromosomes::Source NativeChromosomes::source(const ExpressedGene& gene, size_t i, size_t constantBase) const
{
    const Operand& leaf = gene.leaves[i];
    const auto index = static_cast<size_t>(leaf.index);
    if (leaf.kind == Operand::Kind::Column) {
        if (columnRegisters_[index] >= 0)
            return Source{columnRegisters_[index]};
        return Source{-1, columnMemory(index)};
    }
    return Source{-1, Memory{ConstantsArg, static_cast<int32_t>((constantBase + index * lanes()) * sizeof(double))}};
}

// Emits function node i and the function nodes below it: the register that holds its values,
// `target` when that is given. The child that needs more registers goes first, so that fewer are
// held while it is computed; a node's register is one of its children's where it can be.
int NativeChromosomes::emitNode(const ExpressedGene& gene, size_t i, size_t constantBase, bool check, int target)
{
    const auto a = static_cast<size_t>(gene.firstChild[i]);
    const size_t b = a + 1;
    const Long function = gene.functions[i];
    int ra = -1;
    int rb = -1;
    const auto child = [&](size_t k, Long position) {
        return emitNode(gene, k, constantBase, !PassesOnNonFinite(function, position), -1);
    };
    if (!gene.isLeaf(b) && needs_[b] > needs_[a]) {
        rb = child(b, 1);
        if (!gene.isLeaf(a))
            ra = child(a, 0);
    } else {
        if (!gene.isLeaf(a))
            ra = child(a, 0);
        if (!gene.isLeaf(b))
            rb = child(b, 1);
    }
    const Source left = ra >= 0 ? Source{ra} : source(gene, a, constantBase);
    const Source right = rb >= 0 ? Source{rb} : source(gene, b, constantBase);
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
    for (const int reg : {ra, rb})
        if (reg >= 0 && reg != dst)
            giveBack(reg);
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
