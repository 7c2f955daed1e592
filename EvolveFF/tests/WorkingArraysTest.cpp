/*
 * Checks how the engine's working memory is sized, released and reset, and that its random numbers
 * follow one exact formula. All the tests work on the global engine state: the array tests set run
 * sizes there directly or load a run file, call the allocation, and then read the arrays back. The
 * random tests use no fixture, and those that draw from the engine's generator seed it first, so
 * their draws repeat.
 */
#include "EngineTest.h"

#include "Random.h"

#include <cstdint>
#include <limits>
#include <utility>

using namespace engine;
using namespace enginetest;

namespace {

// Sizes are written straight into the state, so a test can allocate without loading a run file.
// nothingAllocated is true only when each container it lists is empty. A false result therefore
// shows that at least one still holds something, not that all do.
class ENGINE_SUITE(WorkingArraysTest) : public EngineTest {
protected:
    // N 30, G 3, L 45, S 10, NC 10, 8 levels.
    void setSizes()
    {
        state.settings.Chromosomes = 30;
        state.settings.Genes = 3;
        state.settings.nSamples = 10;
        state.settings.NCnumconsts = 10;
        state.dims.chromosomeLength = 45;
        state.dims.nLevels = 8;
    }

    bool nothingAllocated() const
    {
        const WorkingArrays& a = state.arrays;
        return a.pCromossomaNumerico.empty() && a.pCromossomaSimbolico.empty() && a.pIsErrorFree.empty() &&
               a.pIsDefined.empty() && a.pParseTreeCalc.empty() && a.pParseTreeAri.empty() && a.pParseTreeDir.empty() &&
               a.pParseTreePos.empty() && a.pResultadoGene.empty() && a.pResultadoMultigenes.empty() &&
               a.pParseTreeRef.empty() && a.pArrayFitnesses.empty() && a.pMelhorCromossoma.empty() &&
               a.valoresRandomConstants.empty() && a.pValoresRandConstMelhorPrograma.empty() &&
               !state.sampleMatrix.isAllocated() && state.pValuesUDFs.empty() && state.symbols.symbolTable.empty();
    }
};

TEST_F(ENGINE_SUITE(WorkingArraysTest), ArraysAreSizedByTheRun)
{
    setSizes();
    ASSERT_EQ(AllocateArrays(), EngineResult::Done);
    const WorkingArrays& a = state.arrays;
    // Used as a factor of 0 or 1, so the same expectations demand empty arrays in the build
    // without random constants.
    const size_t constants = WithConstants ? 1 : 0;
    EXPECT_EQ(a.pCromossomaNumerico.size(), 30u * 45u);
    EXPECT_EQ(a.pCromossomaSimbolico.size(), constants * 45u);
    EXPECT_EQ(a.pIsErrorFree.size(), 30u);
    EXPECT_EQ(a.pIsDefined.size(), 10u);
    EXPECT_EQ(a.pParseTreeCalc.size(), 8u * 1539u);
    EXPECT_EQ(a.pParseTreeRef.size(), 8u * 1539u);
    EXPECT_TRUE(a.pParseTreePos.empty()) << "the layout grid is the tree layout's alone";
    EXPECT_EQ(a.pResultadoGene.size(), 10u * 3u);
    // The 30 chromosomes of a row round up to 32, so stepping to the next sample moves 32 values,
    // not 30.
    EXPECT_EQ(a.pResultadoMultigenes.size(), 10u * 32u);  // rows padded to whole cache lines
    EXPECT_EQ(a.pArrayFitnesses.size(), 30u);
    EXPECT_EQ(a.pMelhorCromossoma.size(), 45u);
    EXPECT_EQ(a.valoresRandomConstants.size(), constants * 30u * 3u * 10u);
    EXPECT_EQ(a.pValoresRandConstMelhorPrograma.size(), constants * 3u * 10u);

    WorkingArrays& w = state.arrays;
    // Two chromosomes of 45 positions lie between these pointers, hence 90.
    EXPECT_EQ(w.chromosome(2) - w.chromosome(0), 90);
    EXPECT_EQ(&w.modelOutput(1, 0) - &w.modelOutput(0, 0), 32);
    EXPECT_EQ(&w.geneValue(1, 0) - &w.geneValue(0, 0), 3);
    if (WithConstants) {
        // Constants are ordered by chromosome, then gene: 3 genes of 10 constants make 30 per
        // chromosome. The last block starts at (29 * 3 + 2) * 10 = 890 and ends at 900, exactly
        // the array's size.
        EXPECT_EQ(w.constants(1, 0) - w.constants(0, 0), 30);
        EXPECT_EQ(w.constants(0, 1) - w.constants(0, 0), 10);
        EXPECT_EQ(w.constants(29, 2) + 10, w.valoresRandomConstants.data() + w.valoresRandomConstants.size());
    }
}

TEST_F(ENGINE_SUITE(WorkingArraysTest), TheLayoutGridHasEmptySlotsBeyondTheLevels)
{
    setSizes();
    ASSERT_EQ(AllocateLayoutGrid(), EngineResult::Done);
    const WorkingArrays& a = state.arrays;
    // Both sides of the grid are 100 larger than the calculation tree's: 8 + 100 levels and 1539 +
    // 100 slots. The last slot thus lies beyond the run's levels and must carry the empty mark,
    // -1.
    EXPECT_EQ(a.pParseTreeAri.size(), 108u * 1639u);
    EXPECT_EQ(a.pParseTreeDir.size(), 108u * 1639u);
    EXPECT_EQ(a.pParseTreePos.size(), 108u * 1639u);
    EXPECT_EQ(a.pParseTreePos.back().Kind, -1);
}

TEST_F(ENGINE_SUITE(WorkingArraysTest), FreeArraysReleasesEverythingAndMayRunTwice)
{
    // Loading a run also fills the symbol table, which setSizes leaves alone and FreeArrays must
    // empty too.
    ASSERT_EQ(load(RunFileFixture()), EngineResult::Done);
    ASSERT_EQ(AllocateArrays(), EngineResult::Done);
    ASSERT_EQ(AllocateLayoutGrid(), EngineResult::Done);
    EXPECT_FALSE(nothingAllocated());
    FreeArrays();
    EXPECT_TRUE(nothingAllocated());
    FreeArrays();
    EXPECT_TRUE(nothingAllocated());
}

TEST_F(ENGINE_SUITE(WorkingArraysTest), ArraysReleaseFreesOnLeavingScopeUnlessKept)
{
    setSizes();
    {
        // Declared before the allocation, so the arrays are also released if the ASSERT leaves the
        // test early.
        ArraysRelease release;
        ASSERT_EQ(AllocateArrays(), EngineResult::Done);
    }
    EXPECT_TRUE(nothingAllocated());
    {
        ArraysRelease release;
        ASSERT_EQ(AllocateArrays(), EngineResult::Done);
        release.keep();
    }
    EXPECT_FALSE(nothingAllocated());
}

TEST_F(ENGINE_SUITE(WorkingArraysTest), AnAllocationFailureIsOutOfMemoryInBothBuilds)
{
    setSizes();
    // The product of these two sizes makes the very first array fail, which is the one the message
    // names. The build without constants reports it on standard error as well.
    state.settings.Chromosomes = std::numeric_limits<Long>::max();
    state.dims.chromosomeLength = std::numeric_limits<Long>::max();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(AllocateArrays(), EngineResult::OutOfMemory);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error! No memory for pCromossomaNumerico!!\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              WithConstants ? "" : "Error! No memory for pCromossomaNumerico!!\n");

    if (WithConstants) {
        // Only the constants exceed what an array can hold.
        setSizes();
        // The gene results take samples times genes values, so with 10 samples the huge gene count
        // would inflate them too. Zero samples keep them empty, and the failure is left to the
        // constants.
        state.settings.nSamples = 0;
        state.settings.Genes = std::numeric_limits<Long>::max();
        state.settings.NCnumconsts = std::numeric_limits<Long>::max();
        testing::internal::CaptureStdout();
        EXPECT_EQ(AllocateArrays(), EngineResult::OutOfMemory);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error! No memory for valoresRandomConstants!!\n");
    }
}

TEST_F(ENGINE_SUITE(WorkingArraysTest), ResetClearsSizesAndRatesButKeepsWhatEveryExportRereads)
{
    ASSERT_EQ(load(RunFileFixture().set("set_gen#ProblemCategory", 1, 2).set("set_ff#ErrorType", 5, 2)),
              EngineResult::Done);
    // Set to nonzero values by hand, so that the zeros expected below can only come from the
    // reset.
    state.run.bestFitness = 7.0;
    state.targets.majorityCount = 3;
    const double lowerBound = state.settings.NClbound;
    ResetEngineState();
    EXPECT_EQ(state.settings.Chromosomes, 0);
    EXPECT_EQ(state.settings.Head, 0);
    EXPECT_EQ(state.settings.nSamples, 0);
    EXPECT_EQ(state.settings.Mutation, 0.0);
    EXPECT_EQ(state.settings.SelectionRange, 0.0);
    EXPECT_EQ(state.settings.LinkingFunction, 0);
    EXPECT_EQ(state.dims.chromosomeLength, 0);
    EXPECT_EQ(state.symbols.maxArity, 0);
    EXPECT_EQ(state.symbols.nFunctions, 0);
    EXPECT_EQ(state.run.bestFitness, 0.0);
    EXPECT_EQ(state.targets.majorityCount, 0);
    EXPECT_EQ(state.settings.ProblemCategory, 1);
    EXPECT_EQ(state.settings.ErrorType, 5);
    EXPECT_EQ(state.settings.CFFTrainMaxFitness, 1000.0);
    EXPECT_EQ(state.settings.NClbound, lowerBound);
    // The symbol counts are zero while the table still has its entries; releasing those is left to
    // FreeArrays.
    EXPECT_FALSE(state.symbols.symbolTable.empty());  // frees nothing
}

TEST(ENGINE_SUITE(RandomTest), RangesOfTheRandomNumbers)
{
    state.random.seed(12345);
    // The bounds checks alone would pass if an end of the range never came up; these flags prove
    // that both ends are included.
    bool sawOne = false;
    bool sawTen = false;
    for (int i = 0; i < 20000; ++i) {
        EXPECT_EQ(RandomInt(0, 0), 0);
        const Long r = RandomInt(1, 10);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 10);
        sawOne = sawOne || r == 1;
        sawTen = sawTen || r == 10;
        // A range whose end is one below its start has width 4 - 5 + 1 = 0, so every draw gives
        // the start.
        EXPECT_EQ(RandomInt(5, 4), 5);
        EXPECT_EQ(RandomDouble(2.5, 2.5), 2.5);
        const double d = RandomDouble(-1.0, 1.0);
        ASSERT_GE(d, -1.0);
        ASSERT_LE(d, 1.0);
    }
    EXPECT_TRUE(sawOne);
    EXPECT_TRUE(sawTen);
}

TEST(ENGINE_SUITE(RandomTest), IntegersAreTheDoubleFormulaTruncated)
{
    // Empty, small, negative and the widest ranges, where the double sum needs the most bits.
    const std::pair<Long, Long> ranges[] = {{0, 0},
                                            {1, 10},
                                            {5, 4},
                                            {0, 32767},
                                            {-7, 3},
                                            {-100, -90},
                                            {-3, -1},
                                            {-1000000, 999},
                                            {0, INT32_MAX},
                                            {INT32_MIN, -1},
                                            {INT32_MIN, INT32_MAX},
                                            {INT32_MAX - 5, INT32_MAX}};
    for (const auto& [a, b] : ranges)
        for (int drawn = 0; drawn <= platform::CrtRandom::Max; ++drawn) {
            const double r = drawn;
            // The width is computed in double because INT32_MIN to INT32_MAX spans 4294967296
            // values, too many for 32 bits. The cast truncates toward zero: for -3 to -1, a draw
            // of 16384 gives 1.5 - 3 = -1.5 and so -1, where rounding down would give -2.
            const Long expected = static_cast<Long>(r * (static_cast<double>(b) - a + 1.0) * (1.0 / 32768.0) + a);
            ASSERT_EQ(RandomIntOf(drawn, a, b), expected) << a << " … " << b << ", drawn " << drawn;
            // With a start of zero or more the sum is never negative, so truncating and rounding
            // down agree; NaturalIntOf is held to the formula only there.
            if (a >= 0) {
                ASSERT_EQ(NaturalIntOf(drawn, a, b), expected) << a << " … " << b << ", drawn " << drawn;
            }
        }
}

TEST(ENGINE_SUITE(RandomTest), FollowsTheFifteenBitGenerator)
{
    // The reference advances once per round, so RandomInt must take exactly one draw per call or
    // the two sequences drift apart. A draw of 16384, for example, must give 50.
    platform::CrtRandom reference(7);
    state.random.seed(7);
    for (int i = 0; i < 100; ++i) {
        const int r = reference.next();
        EXPECT_EQ(RandomInt(0, 99), static_cast<Long>(r * 100.0 / 32768.0));
    }
}

}  // namespace
