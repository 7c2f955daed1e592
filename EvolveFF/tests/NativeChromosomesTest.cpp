// Machine code of arithmetic chromosomes against the same trees evaluated here: complete trees of
// every depth up to the one that needs more registers than there are, on sample counts with and
// without a partial step, every linking, in each register width that the processor runs, and
// groups whose members differ; the values it checks, bit for bit.
#include "EngineTest.h"
#include "VectorLevels.h"

#include "CacheLineBuffer.h"
#include "NativeChromosomes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr size_t Columns = 3;

// A complete binary tree of `depth` function levels in level order (node i's children are 2i + 1
// and 2i + 2), functions and leaves chosen by `seed`: leaves read the columns, and every fifth one
// a constant.
ExpressedGene CompleteTree(size_t depth, size_t seed, bool withDivision)
{
    ExpressedGene gene;
    const size_t functions = (size_t{1} << depth) - 1;
    const size_t nodes = 2 * functions + 1;
    for (size_t i = 0; i < nodes; ++i) {
        gene.numbers.push_back(1);
        if (i < functions) {
            const Long f = static_cast<Long>((i + seed) % (withDivision ? 4 : 3));
            gene.functions.push_back(f);
            gene.firstChild.push_back(static_cast<Long>(2 * i + 1));
            gene.leaves.push_back(Operand{});
            continue;
        }
        gene.functions.push_back(-1);
        gene.firstChild.push_back(-1);
        if ((i + seed) % 5 == 0) {
            gene.leaves.push_back(Operand{Operand::Kind::Constant, static_cast<Long>(gene.constants.size())});
            gene.constants.push_back(0.75 + 0.125 * static_cast<double>(gene.constants.size() % 4));
        } else {
            const auto column = static_cast<Long>((i * 7 + seed) % Columns);
            gene.leaves.push_back(Operand{Operand::Kind::Column, column});
            gene.columns.push_back(column);
        }
    }
    return gene;
}

double Apply(Long f, double x, double y)
{
    switch (f) {
    case 0:
        return x + y;
    case 1:
        return x - y;
    case 2:
        return x * y;
    default:
        return x / y;
    }
}

double Value(const ExpressedGene& gene, size_t i, const std::vector<std::vector<double>>& columns, size_t s)
{
    if (gene.isLeaf(i)) {
        const Operand& leaf = gene.leaves[i];
        return leaf.kind == Operand::Kind::Column ? columns[static_cast<size_t>(leaf.index)][s]
                                                  : gene.constants[static_cast<size_t>(leaf.index)];
    }
    const auto first = static_cast<size_t>(gene.firstChild[i]);
    return Apply(gene.functions[i], Value(gene, first, columns, s), Value(gene, first + 1, columns, s));
}

// The linked value as the compiled nodes link.
double Linked(const std::vector<ExpressedGene>& genes, char linking, const std::vector<std::vector<double>>& columns,
              size_t s)
{
    double output = Value(genes[0], 0, columns, s);
    for (size_t g = 1; g < genes.size(); ++g) {
        const double v = Value(genes[g], 0, columns, s);
        output = linking == '+' ? v + output : linking == '-' ? output - v : linking == '*' ? v * output : output / v;
    }
    return output;
}

class NativeRun {
public:
    NativeRun(size_t samples, native::Width width) : samples_(samples), stride_(WholeLines(samples)), native_(width)
    {
        columns_.resize(Columns * stride_);
        values_.assign(Columns, std::vector<double>(samples));
        for (size_t k = 0; k < Columns; ++k)
            for (size_t s = 0; s < stride_; ++s) {
                const size_t sample = s < samples ? s : samples - 1;  // padding repeats the last sample
                const double v = 0.5 + 0.25 * static_cast<double>(k) + 0.001 * static_cast<double>(sample % 97);
                columns_[k * stride_ + s] = v;
                if (s < samples)
                    values_[k][s] = v;
            }
    }

    void set(size_t k, size_t s, double v)
    {
        columns_[k * stride_ + s] = v;
        values_[k][s] = v;
    }

    // Adds the genes as chromosome 0 and runs them: false when they do not fit; the outputs and
    // whether a checked value is not finite otherwise. Code that writes lines runs them as every
    // member of a group, each of whose lines must hold them.
    bool run(const std::vector<ExpressedGene>& genes, char linking, std::vector<double>& out, bool& notFinite)
    {
        const size_t members = native_.writesLines() ? NativeChromosomes::GroupMembers : 1;
        native_.begin(members, Columns, stride_);
        for (size_t c = 0; c < members; ++c)
            EXPECT_TRUE(native_.add(c, genes.data(), genes.size(), linking));
        EXPECT_TRUE(native_.finish());
        if (!native_.has(0))
            return false;
        out.assign(WholeLines(samples_), 0.0);
        if (!native_.writesLines()) {
            notFinite = native_.run(0, columns_.data(), out.data(), samples_);
            return true;
        }
        LineBuffer lines(WholeLines(samples_) * members, -1.0);
        const uint32_t failed = native_.runGroup(0, columns_.data(), lines.data(), samples_);
        notFinite = failed != 0;
        EXPECT_TRUE(failed == 0 || failed == (1U << members) - 1) << "members disagree: " << failed;
        for (size_t s = 0; s < samples_; ++s) {
            out[s] = lines[s * members];
            for (size_t j = 1; j < members; ++j)
                EXPECT_EQ(std::bit_cast<uint64_t>(lines[s * members + j]), std::bit_cast<uint64_t>(out[s]))
                    << "member " << j << ", sample " << s;
        }
        return true;
    }

    // Adds each chromosome of `group` (one per member, one gene each) and runs them as one group:
    // false when some member does not fit; each member's outputs otherwise.
    bool runMembers(const std::vector<ExpressedGene>& group, std::vector<std::vector<double>>& outs)
    {
        const size_t members = NativeChromosomes::GroupMembers;
        native_.begin(members, Columns, stride_);
        for (size_t c = 0; c < members; ++c)
            EXPECT_TRUE(native_.add(c, &group[c], 1, '+'));
        EXPECT_TRUE(native_.finish());
        for (size_t c = 0; c < members; ++c)
            if (!native_.has(c))
                return false;
        LineBuffer lines(WholeLines(samples_) * members, -1.0);
        EXPECT_EQ(native_.runGroup(0, columns_.data(), lines.data(), samples_), 0U);
        outs.assign(members, std::vector<double>(samples_));
        for (size_t c = 0; c < members; ++c)
            for (size_t s = 0; s < samples_; ++s)
                outs[c][s] = lines[s * members + c];
        return true;
    }

    const std::vector<std::vector<double>>& values() const { return values_; }

private:
    size_t samples_;
    size_t stride_;
    LineBuffer columns_;
    std::vector<std::vector<double>> values_;
    NativeChromosomes native_;
};

std::string Name(native::Width width)
{
    return width == native::Width::Zmm ? "zmm" : "ymm";
}

// The register widths that this processor runs; the others are named as left out.
std::vector<native::Width> Widths()
{
    std::vector<native::Width> widths;
    for (const native::Width width : {native::Width::Ymm, native::Width::Zmm}) {
        if (NativeChromosomes::Supports(width))
            widths.push_back(width);
        else
            enginetest::SayLeftOut("code in " + Name(width) + " registers");
    }
    return widths;
}

class ENGINE_SUITE(NativeChromosomesTest) : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NativeChromosomes::Supported())
            GTEST_SKIP() << "this processor runs no machine code of the engine";
    }
};

TEST_F(ENGINE_SUITE(NativeChromosomesTest), CompleteTreesGiveTheValuesOfTheirNodes)
{
    for (const native::Width width : Widths())
        for (const size_t samples : {size_t{1}, size_t{6}, size_t{13}, size_t{64}}) {
            NativeRun run(samples, width);
            for (size_t depth = 1; depth <= 12; ++depth)
                for (const char linking : {'+', '-', '*', '/'}) {
                    const size_t genes = 1 + depth % 3;
                    std::vector<ExpressedGene> chromosome;
                    for (size_t g = 0; g < genes; ++g)
                        chromosome.push_back(CompleteTree(depth - g % 2, depth + g, depth % 2 == 0));
                    std::vector<double> out;
                    bool notFinite = true;
                    const std::string trial = Name(width) + ", samples " + std::to_string(samples) + ", depth " +
                                              std::to_string(depth) + ", linking " + linking;
                    ASSERT_TRUE(run.run(chromosome, linking, out, notFinite)) << trial;
                    for (size_t s = 0; s < samples; ++s) {
                        const double expected = Linked(chromosome, linking, run.values(), s);
                        if (!std::isfinite(expected)) {
                            EXPECT_TRUE(notFinite) << trial;
                            continue;
                        }
                        ASSERT_EQ(std::bit_cast<uint64_t>(out[s]), std::bit_cast<uint64_t>(expected))
                            << trial << ", sample " << s << ": " << out[s] << " for " << expected;
                    }
                }
        }
}

// A tree that needs more registers than there are is left to the compiled nodes.
TEST_F(ENGINE_SUITE(NativeChromosomesTest), ATreeBeyondTheRegistersIsRefused)
{
    for (const native::Width width : Widths()) {
        NativeRun run(8, width);
        std::vector<double> out;
        bool notFinite = false;
        EXPECT_FALSE(run.run({CompleteTree(13, 0, false)}, '+', out, notFinite)) << Name(width);
    }
}

// A divisor that becomes infinite gives a finite quotient (x / ∞ is 0), on the last sample of a
// partial step too (in either half of a step of eight): the code says that a checked value is not
// finite.
TEST_F(ENGINE_SUITE(NativeChromosomesTest), AnInfiniteDivisorIsSeen)
{
    ExpressedGene gene;  // d0 / (d1 × d2)
    gene.numbers.assign(5, 1);
    gene.functions = {3, -1, 2, -1, -1};
    gene.firstChild = {1, -1, 3, -1, -1};
    gene.leaves = {Operand{}, Operand{Operand::Kind::Column, 0}, Operand{}, Operand{Operand::Kind::Column, 1},
                   Operand{Operand::Kind::Column, 2}};
    gene.columns = {0, 1, 2};
    for (const native::Width width : Widths())
        for (const size_t at : {size_t{2}, size_t{6}, size_t{12}})
            for (const bool overflow : {false, true}) {
                NativeRun run(at + 1, width);
                if (overflow) {
                    run.set(1, at, 1e300);
                    run.set(2, at, 1e300);
                }
                std::vector<double> out;
                bool notFinite = !overflow;
                ASSERT_TRUE(run.run({gene}, '+', out, notFinite));
                EXPECT_EQ(notFinite, overflow) << Name(width) << ", sample " << at;
            }
}

}  // namespace

// The columns that a group's members read are held in registers for the whole step; a member that
// needs every register takes them all, and the members after it find the columns held again.
TEST_F(ENGINE_SUITE(NativeChromosomesTest), AMemberThatNeedsEveryRegisterLeavesTheHeldColumnsToTheOthers)
{
    if (!NativeChromosomes::Supports(native::Width::Zmm))
        GTEST_SKIP() << "this processor runs no code of groups";
    NativeRun run(13, native::Width::Zmm);
    for (const size_t first : {size_t{0}, size_t{3}, size_t{7}}) {
        std::vector<ExpressedGene> group;
        for (size_t c = 0; c < NativeChromosomes::GroupMembers; ++c)
            group.push_back(c == first ? CompleteTree(12, c, false) : CompleteTree(2 + c % 2, c, true));
        std::vector<std::vector<double>> outs;
        ASSERT_TRUE(run.runMembers(group, outs)) << "deep member " << first;
        for (size_t c = 0; c < group.size(); ++c)
            for (size_t s = 0; s < 13; ++s) {
                const double expected = Value(group[c], 0, run.values(), s);
                ASSERT_EQ(std::bit_cast<uint64_t>(outs[c][s]), std::bit_cast<uint64_t>(expected))
                    << "deep member " << first << ", member " << c << ", sample " << s;
            }
    }
}
