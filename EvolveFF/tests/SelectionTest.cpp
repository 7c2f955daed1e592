/*
 * Checks roulette selection, the saving and restoring of the best chromosome, and whole breeding
 * steps on synthetic populations held in the global state. The selection tests mark each
 * chromosome with its own number, so that after the rows have been copied about their origin can
 * still be read. The expected choices come from a copy of state.random, taken before the call and
 * advanced with the same draws the selection should make. The last test repeats
 * BreedNextGeneration over many settings and checks the rules every result must keep.
 */
#include "BreedingFixture.h"

#include "Breeding.h"
#include "Selection.h"

#include <cmath>
#include <limits>
#include <random>

using namespace engine;
using namespace enginetest;

namespace {

// Chromosome c carries c + 1 in every position of its row and, in the build with constants, 10 * c
// in each constant, so a row that moved without its constants is noticed.
class ENGINE_SUITE(SelectionTest) : public BreedingTest {
protected:
    // `count` chromosomes of one gene, each row (and each constant) marked with its own number.
    void installMarked(Long count = 4)
    {
        SyntheticRun run;
        run.chromosomes = count;
        ASSERT_NO_FATAL_FAILURE(install(run));
        for (Long c = 0; c < count; ++c) {
            setRow(c, std::vector<Long>(state.dims.chromosomeLength, c + 1));
            // One gene per chromosome, so filling the constants of gene 0 covers them all.
            if constexpr (WithConstants)
                std::fill_n(state.arrays.constants(c, 0), state.settings.NCnumconsts, 10.0 * c);
        }
    }

    void setFitnesses(const std::vector<double>& fitness, double average)
    {
        // The average is given separately rather than computed, which lets a test pair fitnesses
        // with an average that does not belong to them.
        state.arrays.pArrayFitnesses = fitness;
        state.run.averageFitness = average;
    }

    // Every row j holds the marks of chromosome chosen[j], and its constants move with it.
    void expectChosen(const std::vector<Long>& chosen)
    {
        // Runs over the list, not the population: a list shorter than the population checks just
        // the leading slots.
        for (size_t j = 0; j < chosen.size(); ++j) {
            EXPECT_EQ(row(static_cast<Long>(j)), std::vector<Long>(state.dims.chromosomeLength, chosen[j] + 1)) << j;
            if constexpr (WithConstants) {
                EXPECT_EQ(state.arrays.constants(j, 0)[0], 10.0 * chosen[j]) << j;
            }
        }
    }
};

TEST_F(ENGINE_SUITE(SelectionTest), EqualFitnessesGiveEverySliceAWidthOfTen)
{
    const std::vector<double> fitness(5, 1.0);
    std::vector<double> slices(5);
    // Each fitness adds 10 * fitness / average to the bound before it, and the return value is the
    // last bound, the total of the wheel.
    EXPECT_EQ(FillRouletteSlices(fitness, 1.0, slices), 50.0);
    EXPECT_EQ(slices, (std::vector<double>{10, 20, 30, 40, 50}));

    // The truncated bound carries on: truncate(2.5) = 2, then truncate(2.5 + 2) = 4.
    std::vector<double> uneven(2);
    // Each fitness adds 10 * 0.5 / 2 = 2.5; without the truncation in between, the second bound
    // would be 5.
    EXPECT_EQ(FillRouletteSlices(std::vector<double>{0.5, 0.5}, 2.0, uneven), 4.0);
    EXPECT_EQ(uneven, (std::vector<double>{2, 4}));
}

TEST_F(ENGINE_SUITE(SelectionTest), EachDrawTakesTheChromosomeWhoseSliceHoldsIt)
{
    // Six, so that the draws do not come out in whole groups of four.
    ASSERT_NO_FATAL_FAILURE(installMarked(6));
    setFitnesses({0.0, 3.0, 0.0, 1.0, 2.0, 0.0}, 1.0);  // slices 0, 30, 30, 40, 60, 60: 0, 2 and 5 never
    // A copy, so that predicting the draws leaves the engine's own generator where it was.
    platform::CrtRandom draws = state.random;
    std::vector<Long> chosen;
    for (int j = 0; j < 6; ++j) {
        // Draws start at 1, so a bound of 0 cannot be hit, and the first bound that reaches the
        // draw wins: 30 belongs to chromosome 1, since chromosome 2 adds no width, and 31 goes to
        // chromosome 3.
        const Long r = ExpectedInt(draws, 1, 60);
        chosen.push_back(r <= 30 ? 1 : r <= 40 ? 3 : 4);
    }
    const platform::CrtRandom before = state.random;
    ASSERT_TRUE(RouletteSelection());
    // One draw for each chromosome, and none beyond that, even though six is no multiple of four.
    EXPECT_EQ(DrawsSince(before), 6);
    expectChosen(chosen);
}

TEST_F(ENGINE_SUITE(SelectionTest), AWheelWithoutPositiveAverageOrTotalSelectsUniformly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> fitness;
        double average;
    };
    // In the second case every fitness divided by the average is positive, so the slices alone
    // would look usable; the negative average decides. In the third, 10 * 0.002 / 1000 truncates
    // to 0, which leaves a total of 0.
    const std::vector<Case> cases{{{0.0, 0.0, 0.0, 0.0}, 0.0},
                                  {{-1.0, -3.0, -2.0, -2.0}, -2.0},
                                  {{0.001, 0.0, 0.002, 0.0}, 1000.0},  // every slice truncates to 0
                                  {{1.0, nan, 1.0, 1.0}, nan}};
    for (const Case& c : cases) {
        // Installed anew for each case, because the selection before has overwritten the marks.
        ASSERT_NO_FATAL_FAILURE(installMarked());
        setFitnesses(c.fitness, c.average);
        platform::CrtRandom draws = state.random;
        std::vector<Long> chosen;
        // The uniform choice draws the index itself, 0 to 3, instead of a position on the wheel
        // from 1 to its total.
        for (int j = 0; j < 4; ++j)
            chosen.push_back(ExpectedInt(draws, 0, 3));
        ASSERT_TRUE(RouletteSelection());
        expectChosen(chosen);
    }
}

TEST_F(ENGINE_SUITE(SelectionTest), ANegativeFitnessNeverLeadsOutsideThePopulation)
{
    ASSERT_NO_FATAL_FAILURE(installMarked());
    // Slices 50, 10, 20, 40: the wheel falls and rises again; every draw up to its total of 40 lies
    // in the first slice.
    setFitnesses({5.0, -4.0, 1.0, 2.0}, 1.0);
    ASSERT_TRUE(RouletteSelection());
    // No draws have to be predicted here, as any value from 1 to 40 is within the first bound of
    // 50.
    expectChosen({0, 0, 0, 0});
}

TEST_F(ENGINE_SUITE(SelectionTest), RestoreBestPutsTheSavedChromosomeIntoSlotZero)
{
    ASSERT_NO_FATAL_FAILURE(installMarked());
    SaveBest(2);
    // Overwrites the source row after saving, so RestoreBest passes only if it works from the
    // saved copy and not from row 2.
    setRow(2, std::vector<Long>(state.dims.chromosomeLength, 9));
    RestoreBest();
    expectChosen({2});
}

// After any breeding step every chromosome keeps the rules of its regions and slot 0 is the saved
// best, over seeds and settings in both builds.
TEST_F(ENGINE_SUITE(SelectionTest), BreedingKeepsEveryChromosomeValidAndTheBestInSlotZero)
{
    struct Setting {
        Long chromosomes;
        Long genes;
        Long head;
        std::vector<SyntheticItem> functions;
        bool userFunctions;
        Long constants;
        double rate;  // every operator; negative: a different random rate for each
    };
    // Functions of 1 to 4 arguments in one set.
    const std::vector<SyntheticItem> mixed{NativeItem(0, 2, "+"), NativeItem(6, 1, "s"), NativeItem(58, 3, "if"),
                                           NativeItem(64, 4, "q")};
    // The second setting is the smallest shape, one gene with a head of one, with every rate at 1.
    const std::vector<Setting> settings{
        {10, 3, 5, {NativeItem(0, 2, "+"), NativeItem(2, 2, "*")}, false, 3, -1.0},
        {9, 1, 1, {NativeItem(6, 1, "s")}, false, 1, 1.0},
        {7, 4, 6, mixed, true, 5, -1.0},
        {12, 2, 3, mixed, false, 2, 1.0},
        {5, 2, 2, {NativeItem(6, 1, "s")}, true, 1, 0.5},
        {20, 5, 8, mixed, true, 10, -1.0},
    };
    // Eight seeds, six settings and five generations make 240 breeding steps.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        for (size_t k = 0; k < settings.size(); ++k) {
            const Setting& setting = settings[k];
            SyntheticRun run;
            run.chromosomes = setting.chromosomes;
            run.genes = setting.genes;
            run.head = setting.head;
            run.functions = setting.functions;
            if (setting.userFunctions)
                run.userFunctions = {UserItem(100, "u", "{ return 1; }")};
            run.constantsPerGene = setting.constants;
            // One sample is enough, because the fitnesses are drawn at random below rather than
            // computed from model outputs.
            run.samples = {{1.0, 2.0, 3.0, 4.0}};
            ASSERT_NO_FATAL_FAILURE(install(run, seed));
            // Separate from the engine's generator, so drawing rates and fitnesses does not shift
            // the engine's sequence. The seed differs for every pair, as k stays below 31.
            std::mt19937 random(seed * 31 + static_cast<unsigned>(k));
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            RunSettings& s = state.settings;
            for (double* rate :
                 {&s.RIS, &s.IS, &s.Inversion, &s.Mutation, &s.GeneTransp, &s.OnePointRec, &s.TwoPointRec, &s.GeneRec,
                  &s.NCdcMutation, &s.NCmutation, &s.NCdcInversion, &s.NCdcTransp})
                *rate = setting.rate < 0.0 ? unit(random) : setting.rate;

            // Each generation breeds from what the one before left, so damage can build up and
            // show later.
            for (int generation = 0; generation < 5; ++generation) {
                double sum = 0.0;
                for (double& fitness : state.arrays.pArrayFitnesses)
                    sum += fitness = std::floor(unit(random) * 100.0);
                // Must follow the new fitnesses, as the roulette divides by this average.
                state.run.averageFitness = sum / setting.chromosomes;
                // Any chromosome may be named the best, not necessarily the fittest: the test is
                // about keeping the saved one, not finding it.
                const Long best = static_cast<Long>(random() % static_cast<unsigned>(setting.chromosomes));
                SaveBest(best);
                // Copied out now, since breeding rewrites the rows.
                const std::vector<Long> bestRow = row(best);
                const double* bestConstants = state.arrays.constants(best, 0);
                // Without constants the range is empty, so the pointer is not read.
                const std::vector<double> savedConstants(
                    bestConstants, bestConstants + (WithConstants ? setting.genes * setting.constants : 0));

                ASSERT_EQ(BreedNextGeneration(), EngineResult::Done);
                // The best now sits in slot 0, so its index must have followed it there from
                // wherever it was saved.
                EXPECT_EQ(state.run.bestIndex, 0);
                EXPECT_EQ(row(0), bestRow) << "seed " << seed << " setting " << k;
                if constexpr (WithConstants) {
                    const double* slot0 = state.arrays.constants(0, 0);
                    EXPECT_EQ(std::vector<double>(slot0, slot0 + savedConstants.size()), savedConstants);
                }
                // Stops at the first invalid chromosome, since further generations would breed
                // from it.
                for (Long c = 0; c < setting.chromosomes; ++c)
                    ASSERT_TRUE(isValid(c)) << "seed " << seed << " setting " << k << " chromosome " << c;
            }
        }
    }
}

}  // namespace
