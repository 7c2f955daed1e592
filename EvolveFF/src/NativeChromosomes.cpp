#include "NativeChromosomes.h"

#include "BlockKernels.h"
#include "ProcessorVectors.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

namespace engine {

namespace {

using native::Gpr;
using native::Memory;
using native::VectorOp;

// Registers: 0 … 11 hold the nodes' values and the columns read more than once, then come
// a scratch register, the linked output, zeros and the bits of every checked value times 0. Code
// of a group keeps each member's linked output in 16 + j and its bits in 24 + j.
constexpr int Pool = 12;
constexpr uint32_t AllRegisters = (1U << Pool) - 1;
constexpr int Scratch = 12;
constexpr int Linked = 13;
constexpr int Zeros = 14;
constexpr int Checks = 15;
constexpr int GroupLinked = 16;
constexpr int GroupChecks = 24;
// Bits of a checked value times 0 that show a value not finite: x × 0 is ±0 for every finite x, NaN
// for infinities and NaN.
constexpr uint64_t NotFiniteBits = ~(uint64_t{1} << 63);
// Columns held in registers leave at least this many for the nodes' values.
constexpr int RegistersForValues = 6;

// Arguments (System V): the block's column 0, the outputs (or lines), the count of steps, the
// constants, where the non-finite bits go (a step's worth, per member of a group).
constexpr Gpr ColumnsArg = Gpr::Rdi;
constexpr Gpr OutputsArg = Gpr::Rsi;
constexpr Gpr StepsArg = Gpr::Rdx;
constexpr Gpr ConstantsArg = Gpr::Rcx;
constexpr Gpr ChecksArg = Gpr::R8;

constexpr size_t MaxLanes = 8;
static_assert(NativeChromosomes::GroupMembers == MaxLanes);

// Whether the bits of a step's checked values (MaxLanes of them; lanes a step does not have hold 0)
// show a value not finite.
bool AnyNotFinite(const double* checks)
{
    uint64_t bits = 0;
    for (size_t k = 0; k < MaxLanes; ++k)
        bits |= std::bit_cast<uint64_t>(checks[k]);
    return (bits & NotFiniteBits) != 0;
}

VectorOp ArithmeticOp(Long function)
{
    switch (function) {
    case 0:
        return VectorOp::Add;
    case 1:
        return VectorOp::Sub;
    case 2:
        return VectorOp::Mul;
    default:
        return VectorOp::Div;
    }
}

VectorOp LinkingOp(char linking)
{
    switch (linking) {
    case '+':
        return VectorOp::Add;
    case '-':
        return VectorOp::Sub;
    case '*':
        return VectorOp::Mul;
    default:
        return VectorOp::Div;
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
    return ProcessorVectors() >= (width == native::Width::Zmm ? VectorLevel::Avx512 : VectorLevel::Avx);
#else
    (void)width;
    return false;
#endif
}

native::Width NativeChromosomes::Widest()
{
    return Supports(native::Width::Zmm) ? native::Width::Zmm : native::Width::Ymm;
}

NativeChromosomes::NativeChromosomes(native::Width width) : assembler_(width) {}

void NativeChromosomes::begin(size_t chromosomes, size_t columns, size_t columnStride)
{
    assembler_.clear();
    constants_.clear();
    // Every column within reach of an instruction's offset, or none of the chromosomes.
    const bool reach = columns == 0 || (columns - 1) * columnStride * sizeof(double) <=
                                           static_cast<size_t>(std::numeric_limits<int32_t>::max());
    chromosomes_ = reach ? chromosomes : 0;
    const size_t groups = (chromosomes_ + GroupMembers - 1) / GroupMembers;
    entries_.assign(writesLines() ? groups : chromosomes_, NoEntry);
    groupMembers_.assign(writesLines() ? groups : 0, 0);
    columnStride_ = columnStride;
    readCounts_.assign(columns, 0);
    columnRegisters_.assign(columns, -1);
    readOrder_.clear();
    for (Member& m : members_)
        m.waiting = false;
    waitingGroup_ = NoEntry;
    added_ = 0;
    ready_ = false;
}

void NativeChromosomes::clear()
{
    begin(0, 0, 0);
}

bool NativeChromosomes::has(size_t c) const
{
    if (!ready_ || c >= chromosomes_)
        return false;
    if (writesLines())
        return (groupMembers_[c / GroupMembers] >> (c % GroupMembers) & 1) != 0;
    return entries_[c] != NoEntry;
}

bool NativeChromosomes::add(size_t c, const ExpressedGene* genes, size_t count, char linking)
{
    if (c >= chromosomes_ || count == 0)
        return false;
    // Every function node arithmetic (built in, so of two arguments) and every leaf with a value.
    for (size_t g = 0; g < count; ++g)
        if (!genes[g].arithmetic || genes[g].leafWithoutValue)
            return false;
    Member& m = startReading(c);
    for (size_t g = 0; g < count; ++g) {
        const ExpressedGene& gene = genes[g];
        m.geneStarts.push_back(m.used);
        m.constantBases.push_back(constants_.size());
        for (const double value : gene.constants)
            constants_.insert(constants_.end(), lanes(), value);
        Node* node = m.room(gene.firstChild.size());
        for (size_t i = 0; i < gene.firstChild.size(); ++i, ++node) {
            if (!gene.isLeaf(i)) {
                *node = Node{static_cast<int32_t>(gene.functions[i]), static_cast<int32_t>(gene.firstChild[i])};
                continue;
            }
            const Operand& leaf = gene.leaves[i];
            *node =
                Node{leaf.kind == Operand::Kind::Column ? ColumnLeaf : ConstantLeaf, static_cast<int32_t>(leaf.index)};
        }
        m.used += gene.firstChild.size();
    }
    return finishReading(c, m, linking);
}

bool NativeChromosomes::add(size_t c, const NativeReading& reading, const Long* chromosome, const double* constants,
                            size_t genes, char linking)
{
    if (c >= chromosomes_ || genes == 0)
        return false;
    const size_t constantsStart = constants_.size();
    Member& m = startReading(c);
    for (size_t g = 0; g < genes; ++g) {
        m.geneStarts.push_back(m.used);
        m.constantBases.push_back(constants_.size());
        if (!readGene(m, reading, chromosome, constants, static_cast<Long>(g))) {
            constants_.resize(constantsStart);
            return false;
        }
    }
    return finishReading(c, m, linking);
}

// The member that chromosome c is read into; the group that waits for its code, where c is of
// another, is emitted first.
NativeChromosomes::Member& NativeChromosomes::startReading(size_t c)
{
    size_t slot = 0;
    if (writesLines()) {
        const size_t group = c / GroupMembers;
        assert(waitingGroup_ == NoEntry || group >= waitingGroup_);  // in increasing order
        if (waitingGroup_ != group) {
            emitGroup();
            waitingGroup_ = group;
        }
        slot = c % GroupMembers;
    }
    Member& m = members_[slot];
    m.used = 0;
    m.geneStarts.clear();
    m.constantBases.clear();
    m.waiting = false;
    return m;
}

// The chromosome is read: it waits for its group, or its code is made now. False, its constants
// dropped, when they lie beyond the reach of an instruction's offset.
bool NativeChromosomes::finishReading(size_t c, Member& m, char linking)
{
    m.geneStarts.push_back(m.used);
    if (constants_.size() * sizeof(double) > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        constants_.resize(m.constantBases.front());
        return false;
    }
    m.linking = linking;
    m.waiting = true;
    if (!writesLines())
        emitChromosome(c);
    return true;
}

// Reads gene g level by level as ReadExpressedGene does, taking only what machine code runs:
// false where that refuses the gene, or where some node is not arithmetic or some leaf has no
// value.
bool NativeChromosomes::readGene(Member& m, const NativeReading& reading, const Long* chromosome,
                                 const double* constants, Long g)
{
    const Long end = reading.chromosomeLength;
    Long p = g * reading.geneLength;
    if (p < 0 || p >= end)
        return false;
    Long dc = p + reading.dcStart;
    const auto symbols = static_cast<uint32_t>(reading.codes.size());  // codes[0] is Refused
    const int32_t* codes = reading.codes.data();
    int32_t constantsOfGene = 0;
    // The gene reads at most the rest of the chromosome.
    Node* node = m.room(static_cast<size_t>(end - p));
    Node* const first = node;
    Long next = 1;    // the node that the next function node's first child is, within the gene
    Long toRead = 1;  // nodes of the level being read
    for (Long level = 0; toRead > 0; ++level) {
        if (level >= reading.levels || toRead > reading.levelWidth || toRead > end - p)
            return false;
        // A function node and a column leaf are written alike, by selects: which a node is follows
        // no pattern a predictor learns. A code from Placeholder up to FirstColumn is a
        // placeholder or refused.
        Long arities = 0;
        bool refused = false;
        for (Long i = 0; i < toRead; ++i, ++p, ++node) {
            const auto number = static_cast<uint32_t>(chromosome[p]);
            const int32_t code = number < symbols ? codes[number] : NativeReading::Refused;
            const bool function = code < NativeReading::Placeholder;
            *node =
                function ? Node{code, static_cast<int32_t>(next)} : Node{ColumnLeaf, code - NativeReading::FirstColumn};
            const Long arity = function ? 2 : 0;
            next += arity;
            arities += arity;
            if (function || code >= NativeReading::FirstColumn)
                continue;
            if (code == NativeReading::Derived) {
                *node = Node{DerivedOf - reading.derivedNumbers[number], static_cast<int32_t>(next++)};
                ++arities;
                continue;
            }
            if (code != NativeReading::Placeholder) {
                refused = true;
                continue;
            }
            // The k-th placeholder takes the constant that the k-th position of the Dc domain selects.
            const Long j = chromosome[dc++] - reading.firstConstant;
            if (j < 0 || j >= reading.constantsPerGene)
                return false;
            const double value = constants[g * reading.constantStride + j];
            if (!std::isfinite(value))
                return false;
            constants_.insert(constants_.end(), lanes(), value);
            *node = Node{ConstantLeaf, constantsOfGene++};
        }
        if (refused)
            return false;
        toRead = arities;
    }
    // A node of a function with derived columns reads the derived column of its leaf (or of its
    // child that reads one), which no other node reads: from the deepest level up.
    for (Node* n = node; n-- != first;) {
        if (n->op > DerivedOf)
            continue;
        Node& leaf = first[n->arg];
        const Long column = leaf.op == ColumnLeaf ? reading.derived.of(DerivedOf - n->op, leaf.arg) : -1;
        if (column < 0)
            return false;
        *n = Node{ColumnLeaf, static_cast<int32_t>(column)};
        leaf = Node{UnreadLeaf, 0};
    }
    m.used += static_cast<size_t>(node - first);
    return true;
}

// The code of chromosome c alone, writing its outputs.
void NativeChromosomes::emitChromosome(size_t c)
{
    Member& m = members_[0];
    m.waiting = false;
    assembler_.align(16);
    const size_t entry = assembler_.here();
    assembler_.op(VectorOp::Xor, Zeros, Zeros, Zeros);
    assembler_.op(VectorOp::Xor, Checks, Checks, Checks);
    const size_t loop = assembler_.here();
    if (!emitFitting(m, Linked, Checks)) {
        assembler_.truncate(entry);
        return;
    }
    assembler_.store(Memory{OutputsArg, 0}, Linked);
    const auto stepBytes = static_cast<int8_t>(lanes() * sizeof(double));
    assembler_.add(ColumnsArg, stepBytes);
    assembler_.add(OutputsArg, stepBytes);
    assembler_.decrementAndRepeat(StepsArg, loop);
    assembler_.store(Memory{ChecksArg, 0}, Checks);
    assembler_.zeroUpperAndReturn();
    entries_[c] = entry;
    ++added_;
}

// The code of the waiting group: each member's step in turn, then the step's lines.
void NativeChromosomes::emitGroup()
{
    if (waitingGroup_ == NoEntry)
        return;
    const size_t group = waitingGroup_;
    waitingGroup_ = NoEntry;
    const size_t start = assembler_.here();
    assembler_.align(16);
    const size_t entry = assembler_.here();
    assembler_.op(VectorOp::Xor, Zeros, Zeros, Zeros);
    for (int j = 0; j < static_cast<int>(GroupMembers); ++j) {
        assembler_.op(VectorOp::Xor, GroupLinked + j, GroupLinked + j, GroupLinked + j);
        assembler_.op(VectorOp::Xor, GroupChecks + j, GroupChecks + j, GroupChecks + j);
    }
    const size_t loop = assembler_.here();
    // The columns that the members read more than once in all are loaded once a step, for all of them.
    for (Member& m : members_)
        if (m.waiting)
            measureMember(m);
    freeRegisters_ = AllRegisters;
    outOfRegisters_ = false;
    holdColumns();
    const uint32_t afterHeld = freeRegisters_;
    uint8_t made = 0;
    for (size_t j = 0; j < GroupMembers; ++j) {
        Member& m = members_[j];
        if (!m.waiting)
            continue;
        m.waiting = false;
        if (!emitGroupMember(m, afterHeld, GroupLinked + static_cast<int>(j), GroupChecks + static_cast<int>(j)))
            continue;
        made = static_cast<uint8_t>(made | 1U << j);
        ++added_;
    }
    releaseColumns();
    forgetReads();
    if (made == 0) {
        assembler_.truncate(start);
        return;
    }
    emitLines();
    assembler_.add(ColumnsArg, static_cast<int8_t>(MaxLanes * sizeof(double)));
    assembler_.add(OutputsArg, static_cast<int32_t>(GroupMembers * MaxLanes * sizeof(double)));
    assembler_.decrementAndRepeat(StepsArg, loop);
    for (int j = 0; j < static_cast<int>(GroupMembers); ++j)
        assembler_.store(Memory{ChecksArg, static_cast<int32_t>(j * MaxLanes * sizeof(double))}, GroupChecks + j);
    assembler_.zeroUpperAndReturn();
    entries_[group] = entry;
    groupMembers_[group] = made;
}

// The member's step as emitMember gives it, with the columns read more than once held in
// registers, else without; false, with nothing emitted, where neither fits the registers.
bool NativeChromosomes::emitFitting(Member& m, int linked, int checks)
{
    measureMember(m);
    bool fits = false;
    for (const bool hold : {true, false}) {
        const size_t start = assembler_.here();
        freeRegisters_ = AllRegisters;
        if (hold)
            holdColumns();
        fits = tryMember(m, start, freeRegisters_, linked, checks);
        releaseColumns();
        if (fits)
            break;
    }
    forgetReads();
    return fits;
}

// A member's step within its group's, with the registers `free` that the group's held columns
// leave; where those do not fit, with every register, the held columns loaded again after it for
// the members that follow. False, with nothing emitted for it, where neither fits.
bool NativeChromosomes::emitGroupMember(const Member& m, uint32_t free, int linked, int checks)
{
    const size_t start = assembler_.here();
    if (tryMember(m, start, free, linked, checks))
        return true;
    releaseColumns();
    const bool fits = tryMember(m, start, AllRegisters, linked, checks);
    // The same columns take the same registers again (loaded needlessly where the member was
    // dropped, which is rare).
    freeRegisters_ = AllRegisters;
    holdColumns();
    return fits;
}

// The member's step from `start` with the registers `free`; false, with the code from `start`
// dropped, where it does not fit them.
bool NativeChromosomes::tryMember(const Member& m, size_t start, uint32_t free, int linked, int checks)
{
    freeRegisters_ = free;
    outOfRegisters_ = false;
    if (emitMember(m, linked, checks))
        return true;
    assembler_.truncate(start);
    return false;
}

// The members' outputs of a step (registers 16 + j, eight samples each) as eight lines: pairs of
// members interleaved within 128-bit lanes, then lanes gathered twice, into registers 0 … 11.
void NativeChromosomes::emitLines()
{
    constexpr uint8_t Even = 0x88;  // lanes 0 and 2 of each source
    constexpr uint8_t Odd = 0xDD;   // lanes 1 and 3
    for (int k = 0; k < 4; ++k) {
        // Register 2k: samples 0, 2, 4, 6 of members 2k and 2k + 1; 2k + 1: samples 1, 3, 5, 7.
        assembler_.op(VectorOp::UnpackLow, 2 * k, GroupLinked + 2 * k, GroupLinked + 2 * k + 1);
        assembler_.op(VectorOp::UnpackHigh, 2 * k + 1, GroupLinked + 2 * k, GroupLinked + 2 * k + 1);
    }
    // Members 0 … 3 then 4 … 7: samples 0 and 4 (8, 0), 2 and 6 (9, 2), 1 and 5 (10, 1), 3 and 7 (11, 3).
    assembler_.shuffleLanes(8, 0, 2, Even);
    assembler_.shuffleLanes(9, 0, 2, Odd);
    assembler_.shuffleLanes(10, 1, 3, Even);
    assembler_.shuffleLanes(11, 1, 3, Odd);
    assembler_.shuffleLanes(0, 4, 6, Even);
    assembler_.shuffleLanes(2, 4, 6, Odd);
    assembler_.shuffleLanes(1, 5, 7, Even);
    assembler_.shuffleLanes(3, 5, 7, Odd);
    const auto line = [&](int sample, int low, int high, uint8_t lanes, int reg) {
        assembler_.shuffleLanes(reg, low, high, lanes);
        assembler_.store(Memory{OutputsArg, static_cast<int32_t>(sample * GroupMembers * sizeof(double))}, reg);
    };
    line(0, 8, 0, Even, 4);
    line(4, 8, 0, Odd, 5);
    line(2, 9, 2, Even, 6);
    line(6, 9, 2, Odd, 7);
    line(1, 10, 1, Even, 4);
    line(5, 10, 1, Odd, 5);
    line(3, 11, 3, Even, 6);
    line(7, 11, 3, Odd, 7);
}

// One step of the member's genes and their linking into `linked`, the bits of its checked values
// into `checks`; false, with its code left to drop, when its genes need more registers than there
// are.
bool NativeChromosomes::emitMember(const Member& m, int linked, int checks)
{
    const size_t genes = m.genes();
    const char linking = m.linking;
    for (size_t g = 0; g < genes && !outOfRegisters_; ++g) {
        const size_t first = m.geneStarts[g];
        const Tree tree{m.nodes.data() + first, m.needs.data() + first, m.constantBases[g]};
        // A gene's root needs no check of its own when the linked output, which is checked, is
        // not finite wherever it is not: every linking step but a quotient's divisor passes a
        // non-finite value on (x / ∞ is 0).
        const bool checkRoot = genes == 1 || (linking == '/' && g > 0);
        const bool leafRoot = tree.nodes[0].isLeaf();
        Source value;
        if (leafRoot)
            value = source(tree, 0);
        else
            value.reg = emitNode(tree, 0, checkRoot, g == 0 ? linked : -1, checks);
        if (g == 0) {
            if (value.reg < 0)
                assembler_.load(linked, value.memory);
            else if (value.reg != linked)
                assembler_.copy(linked, value.reg);
            continue;
        }
        // The linking step with the operand order of the compiled nodes; a sum or product takes a
        // value from memory as its second operand.
        const VectorOp op = LinkingOp(linking);
        const bool valueFirst = linking == '+' || linking == '*';
        if (value.reg < 0)
            assembler_.op(op, linked, linked, value.memory);
        else if (valueFirst)
            assembler_.op(op, linked, value.reg, linked);
        else
            assembler_.op(op, linked, linked, value.reg);
        if (!leafRoot)
            giveBack(value.reg);
    }
    if (outOfRegisters_)
        return false;
    if (genes > 1)
        check(linked, checks);
    return true;
}

// Per node of the member, the registers that a function node needs for its subtree: its
// children's when they differ, one more when they are equal (a leaf needs none). Per column, how
// often the member reads it, added to the counts of the members measured before it since the
// reads were last forgotten; the columns read, in the order of their last reads.
void NativeChromosomes::measureMember(Member& m)
{
    // A leaf's children are taken at `used` and `used` + 1, where 255 stands, so that a leaf comes
    // out as 255 + 1 = 0 with no test of its own. A tree needs k registers only with at least 2^k
    // leaves, so no node needs 255.
    const size_t used = m.used;
    if (m.needs.size() < used + 2)
        m.needs.resize(used + 2);
    uint8_t* needs = m.needs.data();
    needs[used] = 255;
    needs[used + 1] = 255;
    int* counts = readCounts_.data();
    const Node* nodes = m.nodes.data();
    for (size_t g = m.genes(); g-- > 0;) {
        const size_t first = m.geneStarts[g];
        for (size_t i = m.geneStarts[g + 1]; i-- > first;) {
            const Node node = nodes[i];
            size_t children = used;
            if (!node.isLeaf())
                children = first + static_cast<size_t>(node.arg);
            else if (node.op == ColumnLeaf && counts[node.arg]++ == 0)
                readOrder_.push_back(static_cast<size_t>(node.arg));
            const uint8_t a = needs[children];
            const uint8_t b = needs[children + 1];
            needs[i] = a == b ? static_cast<uint8_t>(a + 1) : std::max(a, b);
        }
    }
}

// Gives the columns that the genes read more than once registers, in the order of their last
// reads while registers last, and emits their loads at the start of each step.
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

// The held columns are read from memory again.
void NativeChromosomes::releaseColumns()
{
    for (const size_t k : readOrder_)
        columnRegisters_[k] = -1;
}

// The reads counted so far are forgotten.
void NativeChromosomes::forgetReads()
{
    for (const size_t k : readOrder_)
        readCounts_[k] = 0;
    readOrder_.clear();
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
int NativeChromosomes::emitNode(const Tree& tree, size_t i, bool check, int target, int checks)
{
    const auto a = static_cast<size_t>(tree.nodes[i].arg);
    const size_t b = a + 1;
    const bool aLeaf = tree.nodes[a].isLeaf();
    const bool bLeaf = tree.nodes[b].isLeaf();
    const Long function = tree.nodes[i].op;
    int ra = -1;
    int rb = -1;
    if (!bLeaf && tree.needs[b] > tree.needs[a]) {
        rb = emitNode(tree, b, !PassesOnNonFinite(function, 1), -1, checks);
        if (!aLeaf)
            ra = emitNode(tree, a, !PassesOnNonFinite(function, 0), -1, checks);
    } else {
        if (!aLeaf)
            ra = emitNode(tree, a, !PassesOnNonFinite(function, 0), -1, checks);
        if (!bLeaf)
            rb = emitNode(tree, b, !PassesOnNonFinite(function, 1), -1, checks);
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
        this->check(dst, checks);
    return dst;
}

// Gathers the values in `reg` times 0 into `checks`. A product rather than x − x: the additions are
// the busier kind in arithmetic trees. In zmm code one fused step adds the product: checks holds
// +0 (+0 + ±0 is +0) until a product is NaN, and NaN from then on; elsewhere the product's bits are
// or'ed in.
void NativeChromosomes::check(int reg, int checks)
{
    if (writesLines()) {
        assembler_.multiplyAdd(checks, reg, Zeros);
        return;
    }
    assembler_.op(VectorOp::Mul, Scratch, reg, Zeros);
    assembler_.op(VectorOp::Or, checks, checks, Scratch);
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
    emitGroup();
    if (added_ == 0)
        return true;  // no code to map
    ready_ = pages_.assign(assembler_.code(), assembler_.size());
    if (!ready_) {
        entries_.assign(entries_.size(), NoEntry);
        groupMembers_.assign(groupMembers_.size(), 0);
        added_ = 0;
    }
    return ready_;
}

NativeChromosomes::Entry NativeChromosomes::entry(size_t k) const
{
    return reinterpret_cast<Entry>(const_cast<uint8_t*>(pages_.data() + entries_[k]));
}

bool NativeChromosomes::run(size_t c, const double* columns, double* out, size_t n) const
{
    alignas(64) double checks[MaxLanes] = {};
    const size_t lanes = this->lanes();
    entry(c)(columns, out, (n + lanes - 1) / lanes, constants_.data(), checks);
    return AnyNotFinite(checks);
}

uint32_t NativeChromosomes::runGroup(size_t c0, const double* columns, double* lines, size_t n) const
{
    const size_t group = c0 / GroupMembers;
    alignas(64) double checks[GroupMembers * MaxLanes] = {};
    entry(group)(columns, lines, (n + MaxLanes - 1) / MaxLanes, constants_.data(), checks);
    uint32_t failed = 0;
    for (size_t j = 0; j < GroupMembers; ++j)
        if (AnyNotFinite(checks + j * MaxLanes))
            failed |= 1U << j;
    return failed & groupMembers_[group];
}

}  // namespace engine
