#include "EngineTest.h"
#include "SyntheticRun.h"

#include "GeneExpression.h"

#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

using Levels = std::vector<std::vector<Long>>;

class ENGINE_SUITE(GeneExpressionTest) : public EngineTest {
protected:
    // F 2: + (arity 2) is 1 and Sqrt (arity 1) is 2; terminals 3 and 4 (constants build: the
    // placeholder 5, constants 6 and 7); head 3, tail 4.
    void install(Long genes = 2)
    {
        SyntheticRun run;
        run.functions = {NativeItem(0, 2, "+"), NativeItem(6, 1, "Sqrt")};
        run.genes = genes;
        ASSERT_NO_FATAL_FAILURE(Install(run));
    }

    // Head and tail of each gene; the Dc domain is filled with constant 6.
    void setChromosome(Long c, const std::vector<std::vector<Long>>& genes)
    {
        Long* row = state.arrays.chromosome(static_cast<size_t>(c));
        for (const std::vector<Long>& gene : genes) {
            ASSERT_EQ(static_cast<Long>(gene.size()), state.settings.Head + state.dims.tailLength);
            row = std::copy(gene.begin(), gene.end(), row);
            if constexpr (WithConstants)
                row = std::fill_n(row, state.dims.dcLength, 6);
        }
    }

    // The used levels of pParseTreeRef, each up to its first 0, after checking that the rest of
    // the cleared slots hold 0.
    Levels levels()
    {
        Levels result;
        bool ended = false;
        for (Long level = 0; level < state.dims.nLevels; ++level) {
            const Long* row = state.arrays.parseTreeRef(static_cast<size_t>(level));
            std::vector<Long> nodes;
            Long i = 0;
            for (; i < state.dims.levelWidth && row[i] != 0; ++i)
                nodes.push_back(row[i]);
            for (; i < state.dims.levelWidth; ++i)
                EXPECT_EQ(row[i], 0) << "level " << level << " slot " << i;
            EXPECT_FALSE(ended && !nodes.empty()) << "level " << level << " after an empty level";
            ended = ended || nodes.empty();
            if (!nodes.empty())
                result.push_back(nodes);
        }
        return result;
    }
};

TEST_F(ENGINE_SUITE(GeneExpressionTest), GenesAreReadLevelByLevel)
{
    ASSERT_NO_FATAL_FAILURE(install());
    const struct {
        const char* name;
        std::vector<Long> gene;
        Levels expected;
    } cases[] = {
        {"the example", {1, 2, 3, 4, 3, 4, 4}, {{1}, {2, 3}, {4}}},
        {"a terminal root", {3, 1, 1, 4, 4, 4, 4}, {{3}}},
        {"a full head", {1, 1, 1, 3, 4, 4, 3}, {{1}, {1, 1}, {3, 4, 4, 3}}},
        {"a chain of one-argument functions", {2, 2, 2, 4, 3, 3, 3}, {{2}, {2}, {2}, {4}}},
        {"the frame ends in the head", {1, 3, 4, 4, 3, 3, 3}, {{1}, {3, 4}}},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(setChromosome(1, {{3, 3, 3, 3, 3, 3, 3}, c.gene}));
        ExpressGene(1, 1);
        EXPECT_EQ(levels(), c.expected) << c.name;
    }
    // The level width is the tail length plus one: four nodes leave slot 4 empty.
    EXPECT_EQ(state.dims.levelWidth, 5);
    EXPECT_EQ(state.dims.nLevels, 4);
}

TEST_F(ENGINE_SUITE(GeneExpressionTest), EveryCallClearsTheRowsOfTheLastGene)
{
    ASSERT_NO_FATAL_FAILURE(install());
    ASSERT_NO_FATAL_FAILURE(setChromosome(0, {{1, 1, 1, 3, 4, 4, 3}, {4, 2, 2, 3, 3, 3, 3}}));
    ExpressGene(0, 0);
    ExpressGene(0, 1);
    EXPECT_EQ(levels(), (Levels{{4}}));
    ExpressGene(0, 0);
    ExpressGene(0, 2);  // beyond the last gene
    EXPECT_EQ(levels(), Levels{});
}

TEST_F(ENGINE_SUITE(GeneExpressionTest), OnlyFunctionEntriesAreFunctionNodes)
{
    ASSERT_NO_FATAL_FAILURE(install(1));
    // Constant references and every other number outside 1 … F are leaves, -49999 included:
    // they never index the arity table.
    ASSERT_NO_FATAL_FAILURE(setChromosome(0, {{1, -50000, -49999, 4, 3, 3, 3}}));
    ExpressGeneWithConstantRefs(0, 0);
    EXPECT_EQ(levels(), (Levels{{1}, {-50000, -49999}}));
    ASSERT_NO_FATAL_FAILURE(setChromosome(0, {{1, 2, -50007, 5, 3, 3, 3}}));
    ExpressGeneWithConstantRefs(0, 0);
    EXPECT_EQ(levels(), (Levels{{1}, {2, -50007}, {5}}));
}

}  // namespace
