/*
 * Checks how host models, given as symbol codes and constants, enter slot 0 of the population and
 * how the best model's codes leave it. The helpers turn a chromosome of the run into the form a
 * host would pass, and a loader brings it back, so that a test can compare the two rows. Codes
 * depend on the current symbol list, so they are read before a run is reloaded. Several
 * expectations differ between the builds with and without constants.
 */
#include "BreedingFixture.h"

#include "HostModel.h"
#include "SymbolMapping.h"

#include <algorithm>

using namespace engine;
using namespace enginetest;

namespace {

class ENGINE_SUITE(HostModelTest) : public BreedingTest {
protected:
    // The symbol codes of chromosome c.
    std::vector<Long> codesOf(Long c) const
    {
        std::vector<Long> codes = row(c);
        std::transform(codes.begin(), codes.end(), codes.begin(), InternalToExternal);
        return codes;
    }
    std::vector<double> constantsOf(Long c) const
    {
        // Without constants both sides of a comparison are empty and equal, so the tests need no
        // branch of their own.
        if constexpr (!WithConstants)
            return {};
        const double* first = state.arrays.constants(c, 0);
        // Reads across the genes in one sweep, which relies on their constants lying one after
        // another: 3 genes of 3 constants give 9 values.
        return std::vector<double>(first, first + state.settings.Genes * state.settings.NCnumconsts);
    }
    // Hides the load of EngineTest, which is therefore called by its qualified name below. The
    // constants are ignored in a build without them.
    Long load(const std::vector<Long>& codes, const std::vector<double>& constants = {})
    {
#if ENGINE_RNC
        return LoadHostModel(codes, constants);
#else
        return LoadHostModel(codes);
#endif
    }
};

TEST_F(ENGINE_SUITE(HostModelTest), CodesMapToTheFirstEntryOfTheirSymbol)
{
    SyntheticRun run;  // + twice (1, 2), * (3), user function u (4), d0 and d1 (5, 6), with constants ? (7), c0 … c3
    run.functions = {NativeItem(0, 2, "+"), NativeItem(2, 2, "*")};
    run.functions[0].weight = 2;
    run.userFunctions = {UserItem(100, "u", "{ return 1; }")};
    run.constantsPerGene = 4;
    ASSERT_NO_FATAL_FAILURE(install(run));
    const Long unknown = WithConstants ? UnknownSymbolCode : EngineResult::UnknownSymbol;

    const std::vector<std::pair<Long, Long>> both{{0, 1}, {2, 3}, {100, 4}, {-1, 5}, {-2, 6}};
    for (const auto& [code, symbol] : both)
        EXPECT_EQ(ExternalToInternal(code), symbol) << code;
    // Two symbols share code 0, so a trip out and back turns symbol 2 into 1; only first entries
    // survive it unchanged.
    EXPECT_EQ(InternalToExternal(2), 0);
    // None of these has an entry: 1 is a function not selected, -3 a third terminal where there
    // are two, -50004 a fifth constant where c3 is the last.
    for (const Long code : {1, 5, -3, -50004})
        EXPECT_EQ(ExternalToInternal(code), unknown) << code;
    EXPECT_EQ(InternalToExternal(0), UnknownSymbolCode);
    if constexpr (WithConstants) {
        EXPECT_EQ(ExternalToInternal(PlaceholderCode), 7);
        // The constants follow the placeholder: c0 is 7 + 1 = 8, so c3 is 11 and 12 lies past the
        // end.
        EXPECT_EQ(ExternalToInternal(-50003), 11);
        EXPECT_EQ(InternalToExternal(11), -50003);  // a Dc position holding constant 3
        EXPECT_EQ(InternalToExternal(12), UnknownSymbolCode);
    } else {
        EXPECT_EQ(ExternalToInternal(PlaceholderCode), unknown);
        EXPECT_EQ(InternalToExternal(7), UnknownSymbolCode);
    }
}

TEST_F(ENGINE_SUITE(HostModelTest), AHostModelLandsInSlotZeroWithItsConstantsGeneAfterGene)
{
    for (const Long constantsPerGene : {1, 3}) {
        SyntheticRun run;
        run.chromosomes = 4;
        run.genes = 3;
        run.constantsPerGene = constantsPerGene;
        ASSERT_NO_FATAL_FAILURE(install(run));
        // Copied before the load. The row comes back equal only if its symbols are the first
        // entries of their codes.
        const std::vector<Long> expected = row(3);
        const std::vector<double> expectedConstants = constantsOf(3);
        EXPECT_EQ(load(codesOf(3), expectedConstants), EngineResult::Done);
        EXPECT_EQ(row(0), expected);
        EXPECT_EQ(constantsOf(0), expectedConstants);
    }
}

TEST_F(ENGINE_SUITE(HostModelTest), AModelOfAnotherSizeIsRefusedUntouched)
{
    SyntheticRun run;
    run.genes = 2;
    ASSERT_NO_FATAL_FAILURE(install(run));
    const std::vector<Long> codes = codesOf(1);
    const std::vector<double> constants = constantsOf(1);
    const std::vector<Long> slot0 = row(0);
    const std::vector<double> constants0 = constantsOf(0);

    std::vector<Long> shorter(codes.begin(), codes.end() - 1);
    std::vector<Long> longer = codes;
    longer.push_back(codes.front());
    for (const std::vector<Long>& wrong : {shorter, longer, std::vector<Long>{}}) {
        EXPECT_EQ(load(wrong, constants), EngineResult::InvalidModel);
        EXPECT_EQ(LoadTreeModel(0, wrong), EngineResult::InvalidModel);
    }
    if constexpr (WithConstants) {
        const std::vector<double> fewer(constants.begin(), constants.end() - 1);
        EXPECT_EQ(load(codes, fewer), EngineResult::InvalidModel);
    }
    // The size is checked before the first write, so a refusal leaves the slot as it was.
    EXPECT_EQ(row(0), slot0);
    EXPECT_EQ(constantsOf(0), constants0);

    // The host's pointer and count become the span that is checked.
    EXPECT_TRUE(HostArray<Long>(nullptr, 5).empty());
    // A negative count must not reach the span, where it would turn into a huge unsigned size.
    EXPECT_TRUE(HostArray(codes.data(), -1).empty());
    EXPECT_EQ(HostArray(codes.data(), 3).size(), 3u);
}

TEST_F(ENGINE_SUITE(HostModelTest), AFunctionInATailIsAnInvalidModel)
{
    SyntheticRun run;
    ASSERT_NO_FATAL_FAILURE(install(run));
    std::vector<Long> codes = codesOf(1);
    // A function this late could ask for more arguments than the gene has positions left.
    codes[state.settings.Head] = 0;  // "+" in the first tail position
    EXPECT_EQ(load(codes, constantsOf(1)), EngineResult::InvalidModel);
}

TEST_F(ENGINE_SUITE(HostModelTest), AFunctionNoLongerSelectedEndsTheLoad)
{
    RunFileFixture fixture;
    fixture.set("set_gen#Genes", 2).set("set_gen#Head", 3).set("set_ncs#NCnumconsts", 2);
    ASSERT_EQ(EngineTest::load(fixture), EngineResult::Done);
    ASSERT_EQ(AllocateArrays(), EngineResult::Done);
    state.random.seed(3);
    CreateRandomPopulation();
    CreateRandomConstants();
    // Taken while "-" is still in the symbol list; the second load replaces the list and the
    // population.
    std::vector<Long> codes = codesOf(1);
    const std::vector<double> constants = constantsOf(1);
    codes[0] = 1;  // "-", as a model of the run held it before "-" was deselected
    fixture.dynamicItems()[1].selected = "0";
    ASSERT_EQ(EngineTest::load(fixture), EngineResult::Done);
    ASSERT_EQ(AllocateArrays(), EngineResult::Done);

#if ENGINE_RNC
    EXPECT_EQ(load(codes, constants), EngineResult::InvalidModel);
    // Unlike a wrong size, an unknown symbol is found after writing has begun, so slot 0 no longer
    // holds its old chromosome.
    EXPECT_EQ(row(0)[0], UnknownSymbolCode);
#else
    EXPECT_EQ(load(codes), EngineResult::UnknownSymbol);
    EXPECT_EQ(LoadTestModel(codes), EngineResult::InvalidModel);  // testing and prediction
#endif
}

TEST_F(ENGINE_SUITE(HostModelTest), ATreeModelKeepsConstantReferencesAndClearsTheDc)
{
    SyntheticRun run;
    run.genes = 2;
    ASSERT_NO_FATAL_FAILURE(install(run));
    std::vector<Long> codes = codesOf(1);
    const Long tail = state.settings.Head;  // first tail position of gene 0
    const Long gene = state.dims.geneLength;
    std::vector<Long> expected = row(1);
    if constexpr (WithConstants) {
        codes[tail] = -50002;  // the host resolved a placeholder to constant 2
        // The reference stays as the code itself; the mapping would have made it the symbol of
        // constant 2.
        expected[tail] = -50002;
        for (Long g = 0; g < 2; ++g)
            std::fill_n(expected.begin() + g * gene + state.settings.Head + state.dims.tailLength, state.dims.dcLength,
                        0);
    } else {
        codes[tail] = 55;  // no entry: mapped like every other position
        expected[tail] = EngineResult::UnknownSymbol;
    }
    // Done even with the unmapped 55 in the row: this loader refuses a wrong length but not an
    // unknown symbol.
    EXPECT_EQ(LoadTreeModel(0, codes), EngineResult::Done);
    EXPECT_EQ(row(0), expected);
}

TEST_F(ENGINE_SUITE(HostModelTest), BestModelCodesAreWrittenOnlyDuringARunAndIntoABufferOfItsLength)
{
    std::vector<Long> buffer(7, 42);
    WriteBestModelCodes(buffer);  // no population
    EXPECT_EQ(buffer, std::vector<Long>(7, 42));

    SyntheticRun run;
    run.chromosomes = 3;
    ASSERT_NO_FATAL_FAILURE(install(run));
    state.run.bestIndex = 2;
    const Long length = state.dims.chromosomeLength;
    for (const Long size : {length - 1, length + 1}) {
        std::vector<Long> wrong(static_cast<size_t>(size), 42);
        WriteBestModelCodes(wrong);
        EXPECT_EQ(wrong, std::vector<Long>(static_cast<size_t>(size), 42));
    }
    std::vector<Long> codes(static_cast<size_t>(length), 42);
    WriteBestModelCodes(codes);
    EXPECT_EQ(codes, codesOf(2));

    FreeArrays();
    // The buffer has the right length, so only the freed population can be the reason that nothing
    // is written.
    std::vector<Long> after(static_cast<size_t>(length), 42);
    WriteBestModelCodes(after);
    EXPECT_EQ(after, std::vector<Long>(static_cast<size_t>(length), 42));
}

}  // namespace
