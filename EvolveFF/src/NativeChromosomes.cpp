#include "NativeChromosomes.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace engine {

namespace {

using native::Gpr;
using native::Memory;
using native::VectorOp;

// Registers: a gene's slots from ymm0, the columns read more than once above them up to ymm12,
// then the linked output, a scratch register and the non-finite bits of every checked value.
constexpr int Slots = 13;
constexpr int Linked = 13;
constexpr int Scratch = 14;
constexpr int Checks = 15;

// Arguments (System V): the block's column 0, the outputs, the count of four-sample steps, the
// constants, where the non-finite bits go.
constexpr Gpr ColumnsArg = Gpr::Rdi;
constexpr Gpr OutputsArg = Gpr::Rsi;
constexpr Gpr StepsArg = Gpr::Rdx;
constexpr Gpr ConstantsArg = Gpr::Rcx;
constexpr Gpr ChecksArg = Gpr::R8;

constexpr size_t Lanes = 4;
constexpr int8_t StepBytes = Lanes * sizeof(double);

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

}  // namespace

bool NativeChromosomes::Supported()
{
#if defined(__x86_64__) && defined(__linux__)
    return __builtin_cpu_supports("avx");
#else
    return false;
#endif
}

void NativeChromosomes::begin(size_t chromosomes, size_t columnStride)
{
    assembler_.clear();
    constants_.clear();
    entries_.assign(chromosomes, NoEntry);
    columnStride_ = columnStride;
    added_ = 0;
    ready_ = false;
}

void NativeChromosomes::clear()
{
    begin(0, 0);
}

bool NativeChromosomes::fits(const CompiledGene& gene) const
{
    if (gene.leafWithoutValue || gene.slotCount > Slots)
        return false;
    const auto columnFits = [&](const Operand& o) {
        return o.kind != Operand::Kind::Column ||
               static_cast<uint64_t>(o.index) * columnStride_ * sizeof(double) <= std::numeric_limits<int32_t>::max();
    };
    for (const CompiledNode& node : gene.nodes) {
        if (node.function < 0 || node.function > 3 || node.inputs != 2 || node.takesChildrenIn())
            return false;
        if (!columnFits(node.args[0]) || !columnFits(node.args[1]))
            return false;
    }
    return columnFits(gene.root);
}

// Where a leaf's four values are read: its column at the block's sample, or its constant.
native::Memory NativeChromosomes::leafMemory(const Operand& leaf, size_t constantBase) const
{
    const size_t index = static_cast<size_t>(leaf.index);
    if (leaf.kind == Operand::Kind::Column)
        return Memory{ColumnsArg, static_cast<int32_t>(index * columnStride_ * sizeof(double))};
    return Memory{ConstantsArg, static_cast<int32_t>((constantBase + index * Lanes) * sizeof(double))};
}

// The register that holds a column read more than once, or -1.
int NativeChromosomes::columnRegister(const Operand& leaf) const
{
    return leaf.kind == Operand::Kind::Column ? columnRegisters_[static_cast<size_t>(leaf.index)] : -1;
}

// Gives the columns that the genes read more than once the registers above every gene's slots,
// in the order they are first read while registers last, and emits their loads.
void NativeChromosomes::holdColumns(const CompiledGene* genes, size_t count)
{
    Long slots = 0;
    readColumns_.clear();
    for (size_t g = 0; g < count; ++g) {
        slots = std::max(slots, genes[g].slotCount);
        readColumns_.insert(readColumns_.end(), genes[g].columns.begin(), genes[g].columns.end());
    }
    for (const Long column : readColumns_) {
        const auto k = static_cast<size_t>(column);
        if (k >= readCounts_.size()) {
            readCounts_.resize(k + 1, 0);
            columnRegisters_.resize(k + 1, -1);
        }
        ++readCounts_[k];
    }
    int reg = static_cast<int>(slots);
    for (const Long column : readColumns_) {
        const auto k = static_cast<size_t>(column);
        if (readCounts_[k] >= 2 && columnRegisters_[k] < 0 && reg < Slots) {
            columnRegisters_[k] = reg;
            assembler_.load(reg++, leafMemory(Operand{Operand::Kind::Column, column}, 0));
        }
    }
}

// Undoes holdColumns once the chromosome is emitted.
void NativeChromosomes::releaseColumns()
{
    for (const Long column : readColumns_) {
        readCounts_[static_cast<size_t>(column)] = 0;
        columnRegisters_[static_cast<size_t>(column)] = -1;
    }
}

// The register that holds an operand's values, or -1 for a leaf read from memory.
int NativeChromosomes::registerOf(const Operand& o) const
{
    return o.kind == Operand::Kind::Slot ? static_cast<int>(o.index) : columnRegister(o);
}

void NativeChromosomes::emitGene(const CompiledGene& gene, size_t constantBase, bool checkRoot)
{
    for (const CompiledNode& node : gene.nodes) {
        const int dst = static_cast<int>(node.slot);
        const VectorOp op = ArithmeticOp(node.function);
        const Operand& a = node.args[0];
        const Operand& b = node.args[1];
        // The node's slot is none of its arguments' (the compiler holds those until it is placed).
        int left = registerOf(a);
        if (left < 0) {
            assembler_.load(dst, leafMemory(a, constantBase));
            left = dst;
        }
        const int right = registerOf(b);
        if (right >= 0)
            assembler_.op(op, dst, left, right);
        else
            assembler_.op(op, dst, left, leafMemory(b, constantBase));
        const bool root = &node == &gene.nodes.back();
        if (root ? checkRoot : node.check) {
            assembler_.op(VectorOp::Sub, Scratch, dst, dst);  // x − x is 0 exactly when x is finite
            assembler_.op(VectorOp::Or, Checks, Checks, Scratch);
        }
    }
}

bool NativeChromosomes::add(size_t c, const CompiledGene* genes, size_t count, char linking)
{
    if (c >= entries_.size() || count == 0)
        return false;
    for (size_t g = 0; g < count; ++g)
        if (!fits(genes[g]))
            return false;
    constantBases_.resize(count);
    for (size_t g = 0; g < count; ++g) {
        constantBases_[g] = constants_.size();
        for (const double value : genes[g].constants)
            constants_.insert(constants_.end(), Lanes, value);
    }
    if (constants_.size() * sizeof(double) > std::numeric_limits<int32_t>::max()) {
        constants_.resize(constantBases_[0]);
        return false;
    }

    assembler_.align(16);
    entries_[c] = assembler_.here();
    assembler_.op(VectorOp::Xor, Checks, Checks, Checks);
    const size_t loop = assembler_.here();
    holdColumns(genes, count);
    for (size_t g = 0; g < count; ++g) {
        const CompiledGene& gene = genes[g];
        // A gene's root needs no check of its own when the linked output, which is checked, is
        // not finite wherever it is not: every linking step but a quotient's divisor passes a
        // non-finite value on (x / ∞ is 0).
        const bool checkRoot = count == 1 || (linking == '/' && g > 0);
        emitGene(gene, constantBases_[g], checkRoot);
        // The gene's values: its root node's slot, or its leaf's register (read into one if need be).
        int value = registerOf(gene.root);
        if (value < 0) {
            value = g == 0 ? Linked : Scratch;
            assembler_.load(value, leafMemory(gene.root, constantBases_[g]));
        }
        if (g == 0) {
            if (value != Linked)
                assembler_.copy(Linked, value);
            continue;
        }
        switch (linking) {  // the operand order of the linking steps
        case '+': assembler_.op(VectorOp::Add, Linked, value, Linked); break;
        case '-': assembler_.op(VectorOp::Sub, Linked, Linked, value); break;
        case '*': assembler_.op(VectorOp::Mul, Linked, value, Linked); break;
        default: assembler_.op(VectorOp::Div, Linked, Linked, value); break;
        }
    }
    if (count > 1) {
        assembler_.op(VectorOp::Sub, Scratch, Linked, Linked);
        assembler_.op(VectorOp::Or, Checks, Checks, Scratch);
    }
    releaseColumns();
    assembler_.store(Memory{OutputsArg, 0}, Linked);
    assembler_.add(ColumnsArg, StepBytes);
    assembler_.add(OutputsArg, StepBytes);
    assembler_.decrementAndRepeat(StepsArg, loop);
    assembler_.store(Memory{ChecksArg, 0}, Checks);
    assembler_.zeroUpperAndReturn();
    ++added_;
    return true;
}

bool NativeChromosomes::finish()
{
    ready_ = pages_.assign(assembler_.code(), assembler_.size());
    if (!ready_)
        entries_.assign(entries_.size(), NoEntry);
    return ready_;
}

bool NativeChromosomes::run(size_t c, const double* columns, double* out, size_t n) const
{
    const auto entry = reinterpret_cast<Entry>(const_cast<uint8_t*>(pages_.data() + entries_[c]));
    alignas(32) double checks[Lanes];
    entry(columns, out, (n + Lanes - 1) / Lanes, constants_.data(), checks);
    uint64_t bits = 0;
    for (const double lane : checks)
        bits |= std::bit_cast<uint64_t>(lane);
    return bits != 0;
}

}  // namespace engine
