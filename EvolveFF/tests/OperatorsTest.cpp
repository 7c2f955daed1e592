/*
 * Checks the genetic operators against predictions made with a copy of the engine's random
 * generator. A typical test installs a synthetic run into the global state, copies state.random,
 * replays on the copy the draws the operator should make, applies the same change to copied rows,
 * then runs the operator and compares. Replay and operator must consume the same numbers, so the
 * order and the bounds of the draws are under test as well as the result. The copy has to be taken
 * after install and before the operator runs. Other tests call a helper such as InsertIntoHead on
 * literal symbols, or require that an operator draws nothing.
 */
#include "BreedingFixture.h"

#include "DcOperators.h"
#include "Operators.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

using namespace engine;
using namespace enginetest;

namespace {

class ENGINE_SUITE(OperatorsTest) : public BreedingTest {};

// Ties an operator to the setting that controls it. `rate` points into the live state.settings, so
// writing through it changes what the next call of `run` reads. `name` labels failures and is also
// the key by which a test picks operators.
struct NamedOperator {
    const char* name;
    std::function<void()> run;
    double* rate;
};

// Builds the table afresh on each call from the addresses of the global settings. An operator
// added to the engine needs a row here to be covered by the two tests that loop over the table.
std::vector<NamedOperator> AllOperators()
{
    RunSettings& s = state.settings;
    return {{"RIS", RisTransposition, &s.RIS},
            {"IS", IsTransposition, &s.IS},
            {"Inversion", Inversion, &s.Inversion},
            {"Mutation", Mutation, &s.Mutation},
            {"GeneTransp", GeneTransposition, &s.GeneTransp},
            {"OnePointRec", OnePointRecombination, &s.OnePointRec},
            {"TwoPointRec", TwoPointRecombination, &s.TwoPointRec},
            {"GeneRec", GeneRecombination, &s.GeneRec},
            {"NCdcMutation", DcMutation, &s.NCdcMutation},
            {"NCmutation", [] { ConstantMutation(); }, &s.NCmutation},
            {"NCdcInversion", DcInversion, &s.NCdcInversion},
            {"NCdcTransp", DcTransposition, &s.NCdcTransp}};
}

// Runs `op` and expects it to leave population and constants as they were, without a draw.
void ExpectIdle(const NamedOperator& op)
{
    // Full copies are needed because the operators change these arrays in place.
    const std::vector<Long> population = state.arrays.pCromossomaNumerico;
    const std::vector<double> constants = state.arrays.valoresRandomConstants;
    const platform::CrtRandom before = state.random;
    op.run();
    EXPECT_EQ(DrawsSince(before), 0) << op.name;
    EXPECT_EQ(state.arrays.pCromossomaNumerico, population) << op.name;
    EXPECT_EQ(state.arrays.valoresRandomConstants, constants) << op.name;
}

// No rate is set here, so the test relies on install leaving them at zero. Several chromosomes,
// three genes and a head of five give the operators room to act, so that only the rate can keep
// them idle.
TEST_F(ENGINE_SUITE(OperatorsTest), ARateOfZeroDrawsNothingAndChangesNothing)
{
    SyntheticRun run;
    run.chromosomes = 20;
    run.genes = 3;
    run.head = 5;
    ASSERT_NO_FATAL_FAILURE(install(run));
    for (const NamedOperator& op : AllOperators())
        ExpectIdle(op);
}

// Each case gives a geometry and the operators that can do nothing in it. Such an operator must
// return before its first draw, as a loop that redraws until two positions differ would not end
// when only one position exists.
TEST_F(ENGINE_SUITE(OperatorsTest), OperatorsWithoutRoomForTheirChangeDrawNothing)
{
    struct Case {
        Long head;
        Long genes;
        std::vector<SyntheticItem> functions;
        std::vector<std::string> idle;
    };
    const std::vector<SyntheticItem> binary{NativeItem(0, 2, "+"), NativeItem(2, 2, "*")};
    // Head 1: no head operator. Head 1 with functions of arity 1 (tail and Dc 1): no Dc operator
    // either. One gene: no gene operator.
    const std::vector<Case> cases{
        {1, 3, binary, {"RIS", "IS", "Inversion"}},
        {1, 3, {NativeItem(6, 1, "s")}, {"RIS", "IS", "Inversion", "NCdcInversion", "NCdcTransp"}},
        {4, 1, binary, {"GeneTransp", "GeneRec"}}};
    for (const Case& c : cases) {
        SyntheticRun run;
        run.chromosomes = 6;
        run.head = c.head;
        run.genes = c.genes;
        run.functions = c.functions;
        ASSERT_NO_FATAL_FAILURE(install(run));
        for (const NamedOperator& op : AllOperators()) {
            // The comparison is by text, so a name in `idle` that is spelled differently from the
            // table is skipped without a failure.
            if (std::find(c.idle.begin(), c.idle.end(), op.name) == c.idle.end())
                continue;
            *op.rate = 1.0;
            // The rate was just raised to 1.0, so it is the lack of room, and not the rate, that
            // has to keep the operator idle.
            ExpectIdle(op);
        }
    }
}

// Covers how many chromosomes a rate selects and which ones. Recombination needs partners, so
// PairedCount is even: 5 chromosomes at rate 1.0 give 4, while ChosenCount gives all 5.
TEST_F(ENGINE_SUITE(OperatorsTest), ChosenChromosomesFollowTheRate)
{
    SyntheticRun run;
    run.chromosomes = 5;
    ASSERT_NO_FATAL_FAILURE(install(run));
    EXPECT_EQ(ChosenCount(1.0), 5);
    EXPECT_EQ(PairedCount(1.0), 4);

    // At rate 1.0 the indices come back in ascending order without a draw. That leaves `before`
    // level with state.random, so the loop below can use it as the replaying generator.
    platform::CrtRandom before = state.random;
    EXPECT_EQ(ChooseChromosomes(5, 1.0), (std::vector<Long>{0, 1, 2, 3, 4}));
    EXPECT_EQ(DrawsSince(before), 0);

    // Below 1.0: distinct draws in the order drawn, a repeated draw drawn again.
    std::vector<Long> expected;
    // The bounds of ExpectedInt are inclusive, so 0 to 4 covers the five chromosomes. A repeated
    // draw is dropped but has still consumed a number, which the engine must do too for the
    // sequences to stay level.
    while (expected.size() < 4) {
        const Long c = ExpectedInt(before, 0, 4);
        if (std::find(expected.begin(), expected.end(), c) == expected.end())
            expected.push_back(c);
    }
    EXPECT_EQ(ChooseChromosomes(4, 0.9), expected);

    // Fractions are cut off, not rounded: 9 × 0.1 = 0.9 selects none, and 9 × 0.5 = 4.5 gives 4
    // for pairing.
    state.settings.Chromosomes = 9;
    EXPECT_EQ(ChosenCount(0.1), 0);
    EXPECT_EQ(PairedCount(0.5), 4);
    EXPECT_TRUE(ChooseChromosomes(0, 0.1).empty());
}

// With five chromosomes the pairs are 0 with 1 and 2 with 3, and row 4 must come through
// unchanged. At rate 1.0 choosing costs no draw, so the two draws counted are the two crossover
// points.
TEST_F(ENGINE_SUITE(OperatorsTest), RecombinationAtRateOnePairsNeighboursAndLeavesTheOddOneAlone)
{
    SyntheticRun run;
    run.chromosomes = 5;
    run.genes = 2;
    ASSERT_NO_FATAL_FAILURE(install(run));
    const Long length = state.dims.chromosomeLength;
    std::vector<std::vector<Long>> expected;
    for (Long c = 0; c < 5; ++c)
        expected.push_back(row(c));
    platform::CrtRandom draws = state.random;
    for (Long pair = 0; pair < 2; ++pair) {
        // The point starts at 1 because a swap from position 0 would exchange the whole
        // chromosomes. Everything from p to the end changes sides.
        const Long p = ExpectedInt(draws, 1, length - 1);
        std::swap_ranges(expected[2 * pair].begin() + p, expected[2 * pair].end(), expected[2 * pair + 1].begin() + p);
    }

    const platform::CrtRandom before = state.random;
    state.settings.OnePointRec = 1.0;
    OnePointRecombination();
    EXPECT_EQ(DrawsSince(before), 2);
    for (Long c = 0; c < 5; ++c)
        EXPECT_EQ(row(c), expected[c]) << c;
}

// The exchanged segment includes the lower point and excludes the higher one. As the points lie
// between 1 and length - 1, neither the first nor the last position of a chromosome is ever
// exchanged.
TEST_F(ENGINE_SUITE(OperatorsTest), TwoPointRecombinationExchangesTheSegmentBetweenItsPoints)
{
    SyntheticRun run;
    run.chromosomes = 2;
    run.genes = 2;
    ASSERT_NO_FATAL_FAILURE(install(run));
    const Long length = state.dims.chromosomeLength;
    std::vector<Long> a = row(0);
    std::vector<Long> b = row(1);
    platform::CrtRandom draws = state.random;
    Long p1 = 0;
    Long p2 = 0;
    // Equal points would enclose nothing, so both are drawn again, not just the second.
    do {
        p1 = ExpectedInt(draws, 1, length - 1);
        p2 = ExpectedInt(draws, 1, length - 1);
    } while (p1 == p2);
    std::swap_ranges(a.begin() + std::min(p1, p2), a.begin() + std::max(p1, p2), b.begin() + std::min(p1, p2));

    state.settings.TwoPointRec = 1.0;
    TwoPointRecombination();
    EXPECT_EQ(row(0), a);
    EXPECT_EQ(row(1), b);
}

// With L = 2 both points can only be 1, so redrawing until they differ would go on forever. The
// plain build must therefore leave the pair alone, without a draw.
TEST_F(ENGINE_SUITE(OperatorsTest), TwoPointRecombinationOfATwoPositionChromosomeEnds)
{
    SyntheticRun run;  // one gene, head 1, functions of arity 1: tail 1, so L = 2 in the plain build
    run.functions = {NativeItem(6, 1, "s")};
    run.head = 1;
    run.chromosomes = 4;
    ASSERT_NO_FATAL_FAILURE(install(run));
    state.settings.TwoPointRec = 1.0;
    if constexpr (WithConstants) {
        TwoPointRecombination();  // L = 3: the one segment that fits, position 1
        EXPECT_TRUE(isValid(0) && isValid(1));
    } else {
        ExpectIdle({"TwoPointRec", TwoPointRecombination, &state.settings.TwoPointRec});
    }
}

// Each mutation takes four draws in a fixed order, chromosome, gene, position, symbol, so four
// mutations make the 16 draws expected below.
TEST_F(ENGINE_SUITE(OperatorsTest), MutationDrawsChromosomeGenePositionAndSymbolOfItsRegion)
{
    SyntheticRun run;  // F 2, one terminal, head 3, tail 4
    run.chromosomes = 3;
    run.genes = 2;
    run.samples = {{1.0, 2.0}};
    ASSERT_NO_FATAL_FAILURE(install(run));
    const SymbolDomains d = CurrentSymbolDomains();
    const Long head = state.settings.Head;
    const Long gene = state.dims.geneLength;
    state.settings.Mutation = 0.1;  // truncate(7 × 2 × 3 × 0.1) = 4 mutations

    std::vector<Long> expected = population();
    platform::CrtRandom draws = state.random;
    for (int m = 0; m < 4; ++m) {
        const Long c = ExpectedInt(draws, 0, 2);
        const Long j = ExpectedInt(draws, 0, 1);
        // The position counts from the start of its gene and covers head and tail only, so a Dc
        // region is never hit by this operator.
        const Long p = ExpectedInt(draws, 0, head + state.dims.tailLength - 1);
        // Tail positions draw from the symbols after the last function, since a function there
        // could lack arguments. Head positions may take any symbol from 1 up.
        const Long symbol = p >= head ? ExpectedInt(draws, d.lastUserFunction + 1, d.lastHeadSymbol)
                                      : ExpectedInt(draws, 1, d.lastHeadSymbol);
        // Writing in draw order matters: when two mutations hit the same position, the later
        // symbol stays.
        expected[c * state.dims.chromosomeLength + j * gene + p] = symbol;
    }
    const platform::CrtRandom before = state.random;
    Mutation();
    EXPECT_EQ(DrawsSince(before), 16);
    EXPECT_EQ(population(), expected);
}

TEST_F(ENGINE_SUITE(OperatorsTest), RootTranspositionPutsTheTransposonFirstInTheHead)
{
    // Head of six from position 2: t t F t G t, transposon F t (positions 4 and 5).
    std::vector<Long> symbols{9, 9, 10, 10, 1, 11, 2, 12, 9, 9};
    // The arguments are head start 2, head length 6 and the transposon's range from 4 up to but
    // not including 6. Symbols 1 and 11 go to the root, the rest moves right by two, and 2 and 12
    // fall off the end. The shift overwrites positions 4 and 5, so the transposon must be saved
    // first. The nines show that nothing outside the head is touched.
    MoveToHeadRoot(symbols.data(), 2, 6, 4, 6);
    EXPECT_EQ(symbols, (std::vector<Long>{9, 9, 1, 11, 10, 10, 1, 11, 9, 9}));
}

TEST_F(ENGINE_SUITE(OperatorsTest), RootTranspositionWithoutAFunctionAfterItsStartChangesNothing)
{
    SyntheticRun run;  // F 2: symbols 1 and 2 are functions, 3 and 4 terminals
    run.chromosomes = 1;
    run.head = 4;
    ASSERT_NO_FATAL_FAILURE(install(run));
    std::vector<Long> symbols = row(0);
    // Positions 1 to 3 are the rest of the head of four, so a search that starts behind the root
    // finds no function and must give up.
    std::fill(symbols.begin() + 1, symbols.begin() + 4, 3);  // a function root, then terminals only
    setRow(0, symbols);
    state.settings.RIS = 1.0;
    const platform::CrtRandom before = state.random;
    RisTransposition();
    EXPECT_EQ(DrawsSince(before), 2);  // the gene and the start
    EXPECT_EQ(row(0), symbols);
}

TEST_F(ENGINE_SUITE(OperatorsTest), InsertionShiftsTheRestOfTheHeadAndLosesItsEnd)
{
    std::vector<Long> symbols{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Head start 0, head length 5, source 6, target 1, length 2: symbols 7 and 8 go to positions 1
    // and 2, 2 and 3 move to positions 3 and 4, and 4 and 5 are lost. From position 5 on nothing
    // changes.
    InsertIntoHead(symbols.data(), 0, 5, 6, 1, 2);
    EXPECT_EQ(symbols, (std::vector<Long>{1, 7, 8, 2, 3, 6, 7, 8, 9, 10}));
}

// Twenty rounds run on one chromosome, each starting from the result of the last, so that varied
// lengths and sources are met. InsertIntoHead serves as the model here because the test above
// checks it by itself.
TEST_F(ENGINE_SUITE(OperatorsTest), InsertionDrawsGeneLengthSourceAndTarget)
{
    SyntheticRun run;
    run.chromosomes = 1;
    run.genes = 3;
    run.head = 6;
    ASSERT_NO_FATAL_FAILURE(install(run));
    const Long head = 6;
    const Long gene = state.dims.geneLength;
    for (int round = 0; round < 20; ++round) {
        std::vector<Long> expected = row(0);
        platform::CrtRandom draws = state.random;
        const Long start = ExpectedInt(draws, 0, 2) * gene;
        const Long length = ExpectedInt(draws, 1, head - 1);
        // In the constants build the source stays within head and tail of the target gene, which
        // keeps Dc symbols out of the head. The plain build has no Dc, so its source may lie
        // anywhere in the chromosome, even across a gene border.
        const Long source = WithConstants ? ExpectedInt(draws, start, start + head + state.dims.tailLength - length - 1)
                                          : ExpectedInt(draws, 0, state.dims.chromosomeLength - length - 1);
        // The target starts behind the root, so an insertion never replaces the gene's first
        // symbol. For length 2 it lies between start + 1 and start + 3.
        const Long target = ExpectedInt(draws, start + 1, start + head - length - 1);
        InsertIntoHead(expected.data(), start, head, source, target, length);

        state.settings.IS = 1.0;
        IsTransposition();
        ASSERT_EQ(row(0), expected) << round;
        ASSERT_TRUE(isValid(0));
    }
}

TEST_F(ENGINE_SUITE(OperatorsTest), GeneTranspositionMovesAGeneToTheFrontWithItsConstants)
{
    SyntheticRun run;
    run.chromosomes = 1;
    run.genes = 4;
    ASSERT_NO_FATAL_FAILURE(install(run));
    const Long gene = state.dims.geneLength;
    // Zero in the plain build turns the rotation of the constants below into one of empty ranges.
    const Long nc = WithConstants ? state.settings.NCnumconsts : 0;
    std::vector<Long> expected = row(0);
    std::vector<double> expectedConstants = constants();
    platform::CrtRandom draws = state.random;
    // Gene 0 is left out of the draw because it is already in front.
    const Long j = ExpectedInt(draws, 1, 3);
    // The genes before j move back by one and those after it stay: with j = 2 the order 0 1 2 3
    // becomes 2 0 1 3.
    std::rotate(expected.begin(), expected.begin() + j * gene, expected.begin() + (j + 1) * gene);
    std::rotate(expectedConstants.begin(), expectedConstants.begin() + j * nc,
                expectedConstants.begin() + (j + 1) * nc);

    state.settings.GeneTransp = 1.0;
    GeneTransposition();
    EXPECT_EQ(row(0), expected);
    EXPECT_EQ(constants(), expectedConstants);
}

TEST_F(ENGINE_SUITE(OperatorsTest), GeneRecombinationExchangesOneGeneWithItsConstants)
{
    SyntheticRun run;
    run.chromosomes = 2;
    run.genes = 3;
    ASSERT_NO_FATAL_FAILURE(install(run));
    const Long gene = state.dims.geneLength;
    const Long nc = WithConstants ? state.settings.NCnumconsts : 0;
    std::vector<Long> a = row(0);
    std::vector<Long> b = row(1);
    std::vector<double> expectedConstants = constants();
    platform::CrtRandom draws = state.random;
    const Long j = ExpectedInt(draws, 0, 2);
    std::swap_ranges(a.begin() + j * gene, a.begin() + (j + 1) * gene, b.begin() + j * gene);
    // Constants are stored by chromosome, then gene, so those of the second chromosome begin after
    // the three genes of the first. With j = 1, block 1 changes places with block 4.
    std::swap_ranges(expectedConstants.begin() + j * nc, expectedConstants.begin() + (j + 1) * nc,
                     expectedConstants.begin() + (3 + j) * nc);

    state.settings.GeneRec = 1.0;
    GeneRecombination();
    EXPECT_EQ(row(0), a);
    EXPECT_EQ(row(1), b);
    EXPECT_EQ(constants(), expectedConstants);
}

TEST_F(ENGINE_SUITE(OperatorsTest), InversionReversesASegmentOfOneHead)
{
    SyntheticRun run;
    run.chromosomes = 1;
    run.genes = 2;
    run.head = 5;
    ASSERT_NO_FATAL_FAILURE(install(run));
    std::vector<Long> expected = row(0);
    platform::CrtRandom draws = state.random;
    const Long start = ExpectedInt(draws, 0, 1) * state.dims.geneLength;
    Long a = 0;
    Long b = 0;
    // A segment of one symbol would reverse into itself, so equal ends are both drawn again.
    do {
        a = ExpectedInt(draws, start, start + 4);
        b = ExpectedInt(draws, start, start + 4);
    } while (a == b);
    // Both ends belong to the segment, hence the + 1 for the exclusive end of std::reverse: ends 1
    // and 3 reverse three symbols.
    std::reverse(expected.begin() + std::min(a, b), expected.begin() + std::max(a, b) + 1);

    state.settings.Inversion = 1.0;
    Inversion();
    EXPECT_EQ(row(0), expected);
}

}  // namespace
