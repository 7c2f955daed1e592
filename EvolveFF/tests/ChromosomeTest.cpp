/*
 * Checks how the engine fills chromosomes and random constants from a seeded generator, and what
 * its validator and diagnostic output make of them. The tests share the engine's global state:
 * Install sets up a run, the generator is seeded where draws matter, a creation routine runs, and
 * the fixture copies the result out of the state arrays. Exact expectations rest on the order of
 * the draws, so one draw more or less shifts the values after it. Expectations branch on
 * WithConstants where the constants build adds a placeholder symbol and a Dc domain.
 */
#include "EngineTest.h"
#include "SyntheticRun.h"

#include "Chromosome.h"
#include "EngineOutput.h"
#include "Random.h"

#include <QFile>

#include <cmath>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

class ENGINE_SUITE(ChromosomeTest) : public EngineTest {
protected:
    // Returns a copy, so a test can hold on to a chromosome while row 0 is being overwritten.
    std::vector<Long> row(Long c) const
    {
        const Long* p = state.arrays.chromosome(static_cast<size_t>(c));
        return std::vector<Long>(p, p + state.dims.chromosomeLength);
    }
    // IsValidChromosome takes no index, so the tests place each candidate in row 0 first. The
    // length check comes before the copy: a vector of the wrong size fails the test and leaves the
    // row untouched.
    void setRow0(const std::vector<Long>& symbols)
    {
        ASSERT_EQ(static_cast<Long>(symbols.size()), state.dims.chromosomeLength);
        std::copy(symbols.begin(), symbols.end(), state.arrays.chromosome(0));
    }
    std::vector<double> constants() const { return state.arrays.valoresRandomConstants; }
};

// The generator seeded with 1 gives 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962,
// 24464, 5705, 28145, 23281, 16827, 9961, 491, 2995, ...
TEST_F(ENGINE_SUITE(ChromosomeTest), PopulationDrawsRootsThenHeadsThenTailsThenDcDomains)
{
    SyntheticRun run;  // F 2 (arity 2), one terminal, head 2, tail 3, two chromosomes of one gene
    run.head = 2;
    run.samples = {{1.0, 2.0}};
    ASSERT_NO_FATAL_FAILURE(Install(run));
    // Seeded after Install, right before the creation, so that 41 is the first value the
    // population gets.
    state.random.seed(1);
    // A draw is scaled onto its range: 41 gives root 1, and 18467, in the upper half of the
    // generator's 32768 values, gives root 2. With constants the heads draw from 1 to 4, where
    // 6334 gives 1 and 26500 gives 4. Six tail draws from 3 to 4 and six Dc draws from 5 to 6
    // follow, chromosome by chromosome within each region.
    CreateRandomPopulation();
    if constexpr (WithConstants) {
        // S = 4 (the placeholder), constants 5 and 6.
        EXPECT_EQ(row(0), (std::vector<Long>{1, 1, 4, 3, 3, 5, 6, 6}));
        EXPECT_EQ(row(1), (std::vector<Long>{2, 4, 4, 4, 4, 6, 5, 5}));
        // Two roots, two head symbols, six tail symbols and six Dc symbols take 16 draws, so the
        // 17th value must come next.
        EXPECT_EQ(state.random.next(), 2995);
    } else {
        // S = 3: the tail range is the one terminal, written without a draw.
        EXPECT_EQ(row(0), (std::vector<Long>{1, 1, 3, 3, 3}));
        EXPECT_EQ(row(1), (std::vector<Long>{2, 3, 3, 3, 3}));
        // Two roots and two head symbols take four draws, which leaves the fifth value.
        EXPECT_EQ(state.random.next(), 19169);
    }
}

TEST_F(ENGINE_SUITE(ChromosomeTest), OneConstantPerGeneIsWrittenWithoutADraw)
{
    SyntheticRun run;
    run.head = 1;
    run.constantsPerGene = 1;
    run.chromosomes = 3;
    ASSERT_NO_FATAL_FAILURE(Install(run));
    state.random.seed(1);
    CreateRandomPopulation();
    // A head of 1 draws only its root; the tail draws between two terminals (and the placeholder).
    const SymbolDomains d = CurrentSymbolDomains();
    const Long tailDraws = 3 * state.dims.tailLength;
    // In the plain build a gene ends with its tail, so the inner loop makes no pass. With
    // constants, the symbol of the single constant is the one right after the last head symbol.
    for (Long c = 0; c < 3; ++c)
        for (Long i = state.settings.Head + state.dims.tailLength; i < state.dims.geneLength; ++i)
            EXPECT_EQ(row(c)[static_cast<size_t>(i)], d.lastHeadSymbol + 1);
    // A second generator with the same seed skips the three roots and the tail draws. A draw spent
    // on a Dc position would put the two generators out of step.
    platform::CrtRandom expected(1);
    for (Long k = 0; k < 3 + tailDraws; ++k)
        expected.next();
    EXPECT_EQ(state.random.next(), expected.next());
}

TEST_F(ENGINE_SUITE(ChromosomeTest), RandomPopulationsAreValidChromosomes)
{
    struct Setting {
        Long head, genes, terminals, userFunctions, constants;
    };
    for (const Setting& setting :
         {Setting{1, 1, 1, 0, 1}, Setting{7, 3, 2, 0, 10}, Setting{5, 4, 1, 2, 3}, Setting{12, 2, 6, 1, 100}}) {
        SyntheticRun run;
        // Arities from 1 to 4 are mixed, so the tail has to be long enough for the widest
        // function.
        run.functions = {NativeItem(0, 2, "+"), NativeItem(6, 1, "Sqrt"), NativeItem(58, 3, "If"),
                         NativeItem(64, 4, "If4")};
        for (Long u = 0; u < setting.userFunctions; ++u) {
            std::string name = "u";
            name += std::to_string(u);
            run.userFunctions.push_back(UserItem(100 + u, name, "{ return 1; }"));
        }
        run.head = setting.head;
        run.genes = setting.genes;
        run.chromosomes = 20;
        run.constantsPerGene = setting.constants;
        // A sample holds its terminals followed by the target, hence one value more than the
        // number of terminals.
        run.samples = {std::vector<double>(static_cast<size_t>(setting.terminals) + 1, 1.0)};
        ASSERT_NO_FATAL_FAILURE(Install(run));
        for (uint32_t seed = 1; seed <= 25; ++seed) {
            state.random.seed(seed);
            CreateRandomPopulation();
            const SymbolDomains d = CurrentSymbolDomains();
            for (Long c = 0; c < run.chromosomes; ++c) {
                const std::vector<Long> chromosome = row(c);
                for (Long g = 0; g < run.genes; ++g) {
                    // Genes lie end to end, so gene g has its root at g * geneLength. The upper
                    // bound admits native and user functions but no terminal, which is stricter
                    // than the validator.
                    const Long root = chromosome[static_cast<size_t>(g * state.dims.geneLength)];
                    EXPECT_TRUE(root >= 1 && root <= d.lastUserFunction) << root;
                }
                // Chromosome 0 is copied onto itself; the later ones overwrite a row that has
                // already been checked.
                setRow0(chromosome);
                EXPECT_EQ(IsValidChromosome(), 1) << "seed " << seed << " chromosome " << c;
            }
        }
    }
}

TEST_F(ENGINE_SUITE(ChromosomeTest), ValidationChecksEveryRegion)
{
    SyntheticRun run;  // F 2, T 2, head 3, tail 4; constants build: S 5, constants 6 and 7
    run.genes = 2;
    ASSERT_NO_FATAL_FAILURE(Install(run));
    const Long s = CurrentSymbolDomains().lastHeadSymbol;
    // Head 1 2 3, then tail 4 3 4 4. The constants build appends the Dc domain 6 7 6 6 at
    // positions 7 to 10, which makes the gene 11 symbols long.
    std::vector<Long> gene{1, 2, 3, 4, 3, 4, 4};
    if constexpr (WithConstants)
        gene.insert(gene.end(), {6, 7, 6, 6});
    std::vector<Long> chromosome = gene;
    chromosome.insert(chromosome.end(), gene.begin(), gene.end());
    const Long second = state.dims.geneLength;

    struct Case {
        const char* name;
        Long position;
        Long value;
        Long valid;
    };
    // Each case changes one position of the valid chromosome, in gene 0 or, counted from second,
    // in gene 1. A validator that stops after the first gene would miss the latter. With
    // constants, s + 1 is 6: a symbol that is valid in the Dc domain but not in head or tail.
    std::vector<Case> cases{
        {"as built", 0, 1, 1},
        {"terminal at a root", second, 3, 1},
        {"placeholder or terminal in the head", 1, s, 1},
        {"zero in the head", 2, 0, 0},
        {"beyond S in the head", 1, s + 1, 0},
        {"function in the tail", second + 4, 2, 0},
        {"beyond S in the tail", 5, s + 1, 0},
    };
    if constexpr (WithConstants) {
        // Dc symbols must lie between 6 and 7: 3 is below the range, 8 above it, and 7 is accepted
        // at the very last position of the chromosome.
        cases.push_back({"terminal in the Dc domain", second + 8, 3, 0});
        cases.push_back({"beyond the constants", 7, 8, 0});
        cases.push_back({"last constant", second + 10, 7, 1});
    }
    for (const Case& c : cases) {
        std::vector<Long> changed = chromosome;
        changed[static_cast<size_t>(c.position)] = c.value;
        setRow0(changed);
        EXPECT_EQ(IsValidChromosome(), c.valid) << c.name;
    }
}

TEST_F(ENGINE_SUITE(ChromosomeTest), SymbolListAndErrorsGoToTheDiagnosticStream)
{
    SyntheticRun run;
    run.head = 1;
    ASSERT_NO_FATAL_FAILURE(Install(run));
    const QString path = dir.filePath("OutputFile.doc");
    ASSERT_TRUE(OpenDiagnosticStream(path.toStdString()));
    CreateRandomPopulation();
    // With a head of 1, position 1 is the first of the tail, where a function is an error. It is
    // set after the population is created, which would otherwise overwrite it.
    state.arrays.chromosome(1)[1] = 1;  // a function in the tail of chromosome 1, gene 0
    ReportChromosomeErrors();
    CloseDiagnosticStream();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray expected =
        WithConstants ? QByteArray("1  2  3  4  5  6  7  \n+  *  d  d  ?  c  c  \n2  2  \n0  2  \n\n"
                                   "Erro na cauda do crom. 1, gene 0\n")
                      : QByteArray("1  2  3  4  \n+  *  d  d  \n2  2  \n0  2  \n\nErro na cauda do crom. 1, gene 0\n");
    EXPECT_EQ(file.readAll(), expected);

    if constexpr (WithConstants) {
        // Position 1 of chromosome 1 still holds symbol 1, which the list above names +.
        BuildSymbolicChromosome(1);
        EXPECT_EQ(state.arrays.pCromossomaSimbolico[1], '+');
    }
}

TEST_F(ENGINE_SUITE(ChromosomeTest), ConstantsFollowTheDrawOrderOfTheirBounds)
{
    if constexpr (!WithConstants)
        GTEST_SKIP() << "the plain build has no constants";
    struct Case {
        const char* name;
        double lb, ub;
        char type;
        uint32_t seed;
        Long chromosomes, perGene;
        std::vector<double> expected;
    };
    // With seed 1 and bounds -10 and 10, a constant takes three draws: 41 gives the whole part 0,
    // 18467 / 32768 the decimals 0.563568, and 6334, in the lower half, the minus sign. In the
    // balanced case 41 and 18467 make the negative pool entry and the next six draws three
    // positive ones; then 26962, 24464, 5705 and 28145 pick entries 3, 2, 0 and 3.
    const std::vector<Case> cases{
        {"equal whole bounds", 5, 5, 'F', 1, 1, 3, {5.0, 5.0, 5.0}},
        {"equal bounds with decimals", 2.5, 2.5, 'I', 1, 1, 2, {2.5, 2.5}},
        {"positive, decimals", 2, 7, 'F', 7, 1, 2, {2.531677, 4.214843}},
        {"negative, decimals", -7, -3, 'F', 7, 1, 2, {-3.531677, -4.214843}},
        {"symmetric, decimals, then the sign", -10, 10, 'F', 1, 1, 3, {-0.563568, -8.584992, 3.8959349999999997}},
        {"mixed signs, whole", -10, 30, 'I', 7, 1, 3, {-10.0, 11.0, 8.0}},
        // total 4, p 75: one negative pool entry, then four draws with replacement.
        {"sign-balanced pool", -10, 30, 'F', 1, 4, 1, {10.895935, 16.479858, -0.563568, 10.895935}},
    };
    for (const Case& c : cases) {
        SyntheticRun run;
        run.chromosomes = c.chromosomes;
        run.constantsPerGene = c.perGene;
        run.lowerBound = c.lb;
        run.upperBound = c.ub;
        run.constantType = c.type;
        ASSERT_NO_FATAL_FAILURE(Install(run));
        state.random.seed(c.seed);
        CreateRandomConstants();
        // The comparison is exact, so the expected figures carry the rounding of the double
        // arithmetic, as in 3.8959349999999997.
        EXPECT_EQ(constants(), c.expected) << c.name;
    }
}

TEST_F(ENGINE_SUITE(ChromosomeTest), ConstantsLieWithinTheirBounds)
{
    if constexpr (!WithConstants)
        GTEST_SKIP() << "the plain build has no constants";
    struct Case {
        double lb, ub;
        char type;
        double low, high;  // the range the values keep
        bool whole;        // whole values only
        bool sixDecimals;  // at most six decimals
    };
    // Bounds that are not whole promise neither whole values nor six decimals, even with type I,
    // so for 0.5 to 7 just the range and the presence of fractions are checked.
    for (const Case& c : {Case{0, 10, 'F', 0, 10, false, true}, Case{0, 10, 'I', 0, 10, true, false},
                          Case{-10, -2, 'F', -10, -2, false, true}, Case{-10, -2, 'I', -10, -2, true, false},
                          Case{-10, 10, 'F', -10, 10, false, true}, Case{-10, 10, 'I', -10, 10, true, false},
                          Case{-10, 30, 'F', -10, 30, false, true}, Case{-10, 30, 'I', -10, 30, true, false},
                          Case{0.5, 7, 'I', 0.5, 7, false, false}, Case{-1.25, 3.5, 'F', -1.25, 3.5, false, false}}) {
        SyntheticRun run;
        run.genes = 3;
        run.chromosomes = 30;
        run.constantsPerGene = 10;
        run.lowerBound = c.lb;
        run.upperBound = c.ub;
        run.constantType = c.type;
        ASSERT_NO_FATAL_FAILURE(Install(run));
        state.random.seed(11);
        CreateRandomConstants();
        size_t negative = 0, fractional = 0;
        for (const double v : constants()) {
            ASSERT_TRUE(v >= c.low && v <= c.high) << c.lb << ' ' << c.ub << ' ' << c.type << ": " << v;
            if (c.whole) {
                ASSERT_EQ(v, std::floor(v));
            }
            if (c.sixDecimals) {
                // A decimal fraction is rarely exact in binary, so the scaled value may miss a
                // whole number by a little.
                ASSERT_NEAR(v * 1e6, std::round(v * 1e6), 1e-4) << v;
            }
            negative += v < 0 ? 1 : 0;
            fractional += v != std::floor(v) ? 1 : 0;
        }
        // Without these counts a generator that ignored the sign or the decimals would still pass
        // the range check. The fixed seed keeps the outcome the same from run to run.
        if (c.lb < 0 && c.ub > 0) {
            EXPECT_GT(negative, 0u) << c.lb << ' ' << c.ub << ' ' << c.type;
        }
        if (!c.whole) {
            EXPECT_GT(fractional, 0u) << c.lb << ' ' << c.ub << ' ' << c.type;
        }
    }
}

}  // namespace
