/*
 * Checks the genetic operators that work on the Dc domain and on the random constants, compiled in
 * the constants build only. Most tests copy the engine's generator, replay on the copy the draws
 * an operator should make, apply them to a copy of the data, then run the operator and compare.
 * The copy must be taken before the operator runs, and the replay must keep the exact order of
 * draws.
 */
#include "BreedingFixture.h"

#include "ConstantPool.h"
#include "DcOperators.h"

#include <algorithm>

using namespace engine;
using namespace enginetest;

// The Dc domain and the random constants exist in the constants build only.
#if ENGINE_RNC

namespace {

class ENGINE_SUITE(DcOperatorsTest) : public BreedingTest {
protected:
    // Index within the chromosome: with head 3, tail 4 and genes of 11 symbols, the Dc domain of
    // gene 1 starts at 11 + 3 + 4 = 18.
    Long dcStart(Long gene) const { return gene * state.dims.geneLength + state.settings.Head + state.dims.tailLength; }
};

TEST_F(ENGINE_SUITE(DcOperatorsTest), TranspositionMovesTheDomainTowardsItsStart)
{
    // A B C E F with length 2, the source at the fourth Dc position and the end at the third.
    std::vector<Long> dc{11, 12, 13, 14, 15};
    // The segment 14 15 is copied so that it ends at index 2. What stood before that end moves two
    // places down, so 13 reaches index 0 while 11 and 12 drop out. Symbols after index 2 stay.
    MoveWithinDc(dc.data(), 0, 2, 3, 2);
    EXPECT_EQ(dc, (std::vector<Long>{13, 14, 15, 14, 15}));
}

TEST_F(ENGINE_SUITE(DcOperatorsTest), TranspositionDrawsGeneLengthSourceAndEnd)
{
    SyntheticRun run;
    run.chromosomes = 1;
    run.genes = 3;
    run.head = 4;
    ASSERT_NO_FATAL_FAILURE(install(run));
    const Long gene = state.dims.geneLength;
    const Long d = state.dims.dcLength;
    state.settings.NCdcTransp = 1.0;
    // Rounds follow on from one another without reseeding, so a surplus or missing draw also
    // upsets the rounds after it.
    for (int round = 0; round < 20; ++round) {
        std::vector<Long> expected = row(0);
        platform::CrtRandom draws = state.random;
        const Long j = ExpectedInt(draws, 0, 2);
        const Long length = ExpectedInt(draws, 1, d - 1);
        // The limits keep the move inside one gene. If its Dc domain covers 9 to 13 and the length
        // is 2, the source lies in 9 to 11 and the end in 11 to 13, which leaves room for the
        // whole segment.
        const Long source = ExpectedInt(draws, dcStart(j), (j + 1) * gene - length - 1);
        const Long end = ExpectedInt(draws, dcStart(j) + length, (j + 1) * gene - 1);
        MoveWithinDc(expected.data(), dcStart(j), length, source, end);
        DcTransposition();
        ASSERT_EQ(row(0), expected) << round;
    }
}

TEST_F(ENGINE_SUITE(DcOperatorsTest), InversionReversesASegmentOfOneDcDomain)
{
    SyntheticRun run;
    run.chromosomes = 1;
    run.genes = 2;
    run.head = 3;
    ASSERT_NO_FATAL_FAILURE(install(run));
    std::vector<Long> expected = row(0);
    platform::CrtRandom draws = state.random;
    const Long start = dcStart(ExpectedInt(draws, 0, 1));
    Long a = 0;
    Long b = 0;
    // Both positions are drawn again when they coincide, so a repeat costs two more draws.
    do {
        a = ExpectedInt(draws, start, start + state.dims.dcLength - 1);
        b = ExpectedInt(draws, start, start + state.dims.dcLength - 1);
    } while (a == b);
    // Both ends belong to the segment, hence the + 1: positions 20 and 18 reverse 18 to 20.
    std::reverse(expected.begin() + std::min(a, b), expected.begin() + std::max(a, b) + 1);
    state.settings.NCdcInversion = 1.0;
    DcInversion();
    EXPECT_EQ(row(0), expected);
}

TEST_F(ENGINE_SUITE(DcOperatorsTest), MutationDrawsChromosomeGenePositionAndConstant)
{
    SyntheticRun run;
    run.chromosomes = 3;
    run.genes = 2;
    run.constantsPerGene = 4;
    ASSERT_NO_FATAL_FAILURE(install(run));
    const Long s = CurrentSymbolDomains().lastHeadSymbol;
    const Long headAndTail = state.settings.Head + state.dims.tailLength;
    state.settings.NCdcMutation = 0.2;  // truncate(4 × 2 × 3 × 0.2) = 4
    std::vector<Long> expected = population();
    platform::CrtRandom draws = state.random;
    for (int m = 0; m < 4; ++m) {
        const Long c = ExpectedInt(draws, 0, 2);
        const Long j = ExpectedInt(draws, 0, 1);
        const Long p = ExpectedInt(draws, headAndTail, headAndTail + state.dims.dcLength - 1);
        // The position counts from the start of the gene, so the offsets of chromosome and gene
        // are added. If a position is hit twice, the later constant stays.
        expected[c * state.dims.chromosomeLength + j * state.dims.geneLength + p] = ExpectedInt(draws, s + 1, s + 4);
    }
    DcMutation();
    EXPECT_EQ(population(), expected);
}

TEST_F(ENGINE_SUITE(DcOperatorsTest), WithOneConstantMutationStillDrawsTheOnlyConstant)
{
    SyntheticRun run;
    run.chromosomes = 2;
    run.constantsPerGene = 1;
    ASSERT_NO_FATAL_FAILURE(install(run));
    const Long count = state.dims.dcLength * 2;  // rate 1.0
    state.settings.NCdcMutation = 1.0;
    const platform::CrtRandom before = state.random;
    DcMutation();
    // Chromosome, gene, position and constant take one draw each, even though the last has a
    // single possible value. Creating a population, in contrast, writes a lone constant without
    // drawing.
    EXPECT_EQ(DrawsSince(before), 4 * count);
    EXPECT_TRUE(isValid(0) && isValid(1));
}

TEST_F(ENGINE_SUITE(DcOperatorsTest), ConstantMutationDrawsAPoolThenChromosomeGeneConstantAndEntry)
{
    SyntheticRun run;
    run.chromosomes = 2;
    run.genes = 2;
    run.constantsPerGene = 3;
    run.lowerBound = 0.5;  // bounds that are not whole: RandomDouble for every entry
    run.upperBound = 1.5;
    ASSERT_NO_FATAL_FAILURE(install(run));
    state.settings.NCmutation = 0.5;  // truncate(3 × 2 × 2 × 0.5) = 6
    std::vector<double> expected = constants();
    platform::CrtRandom draws = state.random;
    std::vector<double> pool;
    // The whole pool is drawn before the first mutation; mixing the two loops would assign the
    // draws differently.
    for (int m = 0; m < 6; ++m)
        pool.push_back(ExpectedDouble(draws, 0.5, 1.5));
    for (int m = 0; m < 6; ++m) {
        const Long c = ExpectedInt(draws, 0, 1);
        const Long j = ExpectedInt(draws, 0, 1);
        const Long k = ExpectedInt(draws, 0, 2);
        // Constants are stored by chromosome, then gene: chromosome 1, gene 0, constant 2 is at (1
        // * 2 + 0) * 3 + 2 = 8. A pool entry may be used more than once.
        expected[(c * 2 + j) * 3 + k] = pool[ExpectedInt(draws, 0, 5)];
    }
    ASSERT_TRUE(ConstantMutation());
    EXPECT_EQ(constants(), expected);
}

TEST_F(ENGINE_SUITE(DcOperatorsTest), ConstantMutationWithEqualBoundsWritesThatBound)
{
    SyntheticRun run;
    run.chromosomes = 3;
    run.lowerBound = 2.0;
    run.upperBound = 2.0;
    ASSERT_NO_FATAL_FAILURE(install(run));
    // 5.0 lies outside the bounds, so it shows which entries were left alone. Some may be, since
    // the mutated positions are drawn at random and can repeat.
    std::fill(state.arrays.valoresRandomConstants.begin(), state.arrays.valoresRandomConstants.end(), 5.0);
    state.settings.NCmutation = 1.0;
    ASSERT_TRUE(ConstantMutation());
    const std::vector<double> after = constants();
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](double v) { return v == 2.0 || v == 5.0; }));
    EXPECT_NE(std::find(after.begin(), after.end(), 2.0), after.end());
}

TEST_F(ENGINE_SUITE(DcOperatorsTest), ASignBalancedPoolPutsTheNegativeShareFirst)
{
    state.settings.NClbound = -10.0;
    state.settings.NCubound = 30.0;  // positive share 75 %
    state.settings.NCtype = 'F';
    ASSERT_TRUE(UsesSignBalancedPool());
    std::vector<double> pool(8);
    FillConstantPool(pool);
    for (size_t i = 0; i < pool.size(); ++i) {
        // 30 of the 40 units between the bounds are positive, so 75 % of 8 entries, or 6, are
        // positive and the first 2 negative.
        if (i < 2)
            EXPECT_TRUE(pool[i] < 0.0 && pool[i] > -10.0) << pool[i];
        else
            EXPECT_TRUE(pool[i] >= 0.0 && pool[i] < 30.0) << pool[i];
    }
    state.settings.NCtype = 'I';
    EXPECT_FALSE(UsesSignBalancedPool());
}

}  // namespace

#endif
