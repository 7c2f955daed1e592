// The block evaluator against the per-sample evaluator on many random runs: flags, outputs (0.0
// where a chromosome in error wrote none, whatever the matrix held), fitnesses, the best
// chromosome and the statistics must be the same bit for bit, also when the fitness is taken from
// the blocks of outputs; and the model genes of the testing paths sample by sample.
#include "EngineTest.h"
#include "SyntheticRun.h"
#include "VectorLevels.h"

#include "BlockKernels.h"
#include "Calculator.h"
#include "Chromosome.h"
#include "CompiledGene.h"
#include "EngineClock.h"
#include "FastEvaluator.h"
#include "Fitness.h"
#include "FitnessLanes.h"
#include "GeneExpression.h"
#include "ModelEvaluation.h"
#include "NativeChromosomes.h"
#include "NativeFunctions.h"
#include "Statistics.h"
#include "UserFunctions.h"

#include "platform/ScriptHost.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Random runs: their function sets, shapes and samples.
class RunMaker {
public:
    explicit RunMaker(uint32_t seed) : rng_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }

    // A value of the kinds that make functions fail or reach their edges.
    double sampleValue()
    {
        switch (below(10)) {
        case 0:
            return 0.0;
        case 1:
            return below(5) - 2.0;
        case 2:
            return (chance(0.5) ? 1.0 : -1.0) * std::pow(10.0, uniform(150.0, 308.0));
        case 3:
            return (chance(0.5) ? 1.0 : -1.0) * std::pow(10.0, uniform(-310.0, -290.0));
        case 4:
            return uniform(-1.5, 1.5);
        case 5:
            return (chance(0.5) ? 1.0 : -1.0) * uniform(700.0, 720.0);
        default:
            return uniform(-10.0, 10.0);
        }
    }

    static std::string Name(char letter, Long number) { return std::string(1, letter) += std::to_string(number); }

    SyntheticRun run()
    {
        SyntheticRun r;
        r.functions.clear();
        if (chance(0.7))
            for (const Long f : {0, 1, 2, 3})
                if (chance(0.6))
                    r.functions.push_back(NativeItem(f, 2, Name('f', f)));
        for (int k = 1 + below(5); k > 0 || r.functions.empty(); --k) {
            const Long f = below(NativeFunctionCount);
            r.functions.push_back(NativeItem(f, NativeFunctionArity(f), Name('f', f)));
            r.functions.back().weight = 1 + below(2);
        }
        for (int u = below(3); u > 0; --u)
            r.userFunctions.push_back(UserItem(100 + u, Name('u', u), "{ return 1; }"));
        const int inputs = 1 + below(3);
        static const int counts[] = {1, 2, 7, 100, 255, 256, 257, 600, 1100};
        const int samples = counts[below(9)];
        r.samples.assign(static_cast<size_t>(samples), std::vector<double>(static_cast<size_t>(inputs) + 1));
        for (std::vector<double>& row : r.samples)
            for (double& v : row)
                v = sampleValue();
        if (chance(0.1))
            r.samples[static_cast<size_t>(below(samples))][static_cast<size_t>(below(inputs))] =
                chance(0.5) ? Infinity : NaN;
        r.head = 1 + below(6);
        r.genes = 1 + below(4);
        r.chromosomes = 1 + below(24);
        r.constantsPerGene = 1 + below(4);
        r.lowerBound = -uniform(0.0, 10.0);
        r.upperBound = uniform(0.0, 10.0);
        r.linking = chance(0.05) ? '?' : "+-*/"[below(4)];
        if (r.linking == '?')
            r.samples.resize(std::min<size_t>(r.samples.size(), 7));
        return r;
    }

    // A run of the four arithmetic functions alone, with trees deep enough to hold many values at
    // once and sample counts around whole steps of four and whole blocks.
    SyntheticRun arithmeticRun()
    {
        SyntheticRun r = run();
        r.functions.clear();
        for (const Long f : {0, 1, 2, 3})
            r.functions.push_back(NativeItem(f, 2, Name('f', f)));
        r.functions[static_cast<size_t>(below(4))].weight = 1 + below(3);
        static const size_t counts[] = {1, 3, 4, 5, 13, 511, 512, 513, 1030};
        const size_t samples = counts[below(9)];
        const size_t width = r.samples.front().size();
        r.samples.assign(samples, std::vector<double>(width));
        for (std::vector<double>& row : r.samples)
            for (double& v : row)
                v = chance(0.3) ? uniform(-3.0, 3.0) : sampleValue();
        r.head = 1 + below(10);
        r.chromosomes = 1 + below(40);
        if (r.linking == '?')
            r.linking = '/';
        return r;
    }

    // Symbols that no operator writes, as a damaged population may hold: a 0 (which ends a level),
    // a function in a tail (a tree that runs past its gene and levels), the placeholder where it
    // is no leaf of the build, and Dc positions that select no constant.
    void damagePopulation()
    {
        const SymbolDomains d = CurrentSymbolDomains();
        const Long length = state.dims.chromosomeLength;
        for (Long c = 0; c < state.settings.Chromosomes; ++c) {
            Long* row = state.arrays.chromosome(static_cast<size_t>(c));
            for (int k = below(4); k > 0; --k) {
                Long& symbol = row[below(static_cast<int>(length))];
                switch (below(4)) {
                case 0:
                    symbol = 0;
                    break;
                case 1:
                    symbol = 1 + below(static_cast<int>(d.lastFunction));
                    break;
                case 2:
                    symbol = d.lastHeadSymbol;
                    break;
                default:
                    symbol = d.lastConstant + 1 + below(3);
                    break;
                }
            }
        }
    }

    // Values of the static user functions, now and then not finite.
    void fillUserFunctionValues()
    {
        for (double& v : state.pValuesUDFs)
            v = chance(0.002) ? Infinity : sampleValue();
    }

    // Values of outputs left by an earlier generation, in an output matrix that holds the
    // population.
    void fillStaleOutputs()
    {
        WorkingArrays& a = state.arrays;
        a.holdOutputs(0, PopulationOutputColumns());
        for (double& v : a.pResultadoMultigenes)
            v = uniform(-1e6, 1e6);
    }

    // A fitness function and problem category for the run.
    void chooseFitness()
    {
        RunSettings& s = state.settings;
        do
            s.ErrorType = below(LastErrorType + 1);
        while (s.ErrorType == CustomErrorType);
        s.ProblemCategory = s.ErrorType >= NumberOfHits ? Classification : 0;
        s.Threshold = uniform(-1.0, 1.0);
        s.Precision = chance(0.5) ? 0.01 : uniform(0.0, 50.0);
        s.SelectionRange = uniform(1.0, 200.0);
        if (chance(0.5)) {
            for (Long r = 0; r < s.nSamples; ++r)
                state.sampleMatrix.row(r)[s.nTerminals] = below(2);
        }
        ComputeTargetStatistics();
    }

private:
    std::mt19937 rng_;
};

// What an evaluation and the passes after it leave.
struct Outcome {
    std::vector<uint8_t> flags;
    std::vector<double> outputs;  // every chromosome's, when the output matrix holds the population
    std::vector<double> bestOutputs;
    std::vector<double> fitnesses;
    RunScalars run;

    // The outputs of the chromosomes only: the padding of the rows holds nothing.
    static Outcome Take()
    {
        WorkingArrays& a = state.arrays;
        std::vector<double> outputs;
        if (a.firstOutput == 0 && a.outputStride == PopulationOutputColumns())
            for (size_t s = 0; s < a.pResultadoMultigenes.size() / a.outputStride; ++s)
                for (size_t c = 0; c < a.chromosomes; ++c)
                    outputs.push_back(a.modelOutput(s, c));
        const Values best = ChromosomeOutputs(state.run.bestIndex);
        std::vector<double> bestOutputs;
        for (Long s = 0; s < best.size(); ++s)
            bestOutputs.push_back(best[s]);
        return {a.pIsErrorFree, outputs, bestOutputs, a.pArrayFitnesses, state.run};
    }
};

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

void ExpectSame(const Outcome& reference, const Outcome& blocks, const std::string& trial)
{
    EXPECT_EQ(reference.flags, blocks.flags) << trial;
    if (!blocks.outputs.empty()) {
        EXPECT_TRUE(SameBits(reference.outputs, blocks.outputs)) << trial;
    }
    EXPECT_TRUE(SameBits(reference.bestOutputs, blocks.bestOutputs)) << trial;
    EXPECT_TRUE(SameBits(reference.fitnesses, blocks.fitnesses)) << trial;
    const RunScalars& r = reference.run;
    const RunScalars& b = blocks.run;
    EXPECT_EQ(r.bestIndex, b.bestIndex) << trial;
    EXPECT_TRUE(SameBits(r.bestFitness, b.bestFitness)) << trial;
    EXPECT_TRUE(SameBits(r.averageFitness, b.averageFitness)) << trial;
    EXPECT_TRUE(SameBits(r.bestRSquare, b.bestRSquare)) << trial;
    EXPECT_EQ(std::vector<Long>({r.countTP, r.countFN, r.countFP, r.countTN}),
              std::vector<Long>({b.countTP, b.countFN, b.countFP, b.countTN}))
        << trial;
}

// Evaluates and scores the installed population with `score` from the same stale outputs, then
// takes the statistics.
template <typename Score>
Outcome Generation(const std::vector<double>& staleOutputs, Score score)
{
    WorkingArrays& a = state.arrays;
    a.holdOutputs(0, PopulationOutputColumns());
    a.pResultadoMultigenes.assign(staleOutputs.begin(), staleOutputs.end());
    score();
    CalculatePopulationStats();
    return Outcome::Take();
}

// The three passes compared: the reference, the blocks into the output matrix, and the blocks
// scored as they come.
struct Passes {
    Outcome reference;
    Outcome blocks;
    Outcome scored;
};

Passes AllPasses(const std::vector<double>& stale, BlockEvaluator& evaluator, platform::ScriptHost* script = nullptr)
{
    Passes p;
    p.reference = Generation(stale, [&] {
        EvaluatePopulation(script);
        CalculateTrainingFitness();
    });
    p.blocks = Generation(stale, [&] {
        evaluator.evaluatePopulation(script);
        CalculateTrainingFitness();
    });
    p.scored = Generation(stale, [&] { evaluator.scorePopulation(script); });
    return p;
}

void ExpectSamePasses(const Passes& p, const std::string& trial)
{
    ExpectSame(p.reference, p.blocks, trial + ", blocks");
    ExpectSame(p.reference, p.scored, trial + ", scored");
}

// The three passes over the population as it stands, after stale outputs: the same.
void ExpectSamePassesOverStaleOutputs(RunMaker& maker, BlockEvaluator& evaluator, const std::string& trial)
{
    maker.fillStaleOutputs();
    const std::vector<double> stale(state.arrays.pResultadoMultigenes.begin(), state.arrays.pResultadoMultigenes.end());
    ExpectSamePasses(AllPasses(stale, evaluator), trial);
}

// Per gene and sample as the testing paths evaluate slot 0 one sample at a time: bit g set when
// gene g fails; the values of the others in `values` (sample by sample, gene by gene).
std::vector<uint64_t> ReferenceModelGenes(std::vector<double>& values)
{
    WorkingArrays& a = state.arrays;
    const Long samples = state.settings.nSamples;
    const Long genes = state.settings.Genes;
    std::vector<uint64_t> failed(static_cast<size_t>(samples), 0);
    values.assign(static_cast<size_t>(samples * genes), 0.0);
    for (Long g = 0; g < genes; ++g) {
        ExpressGene(0, g);
        for (Long s = 0; s < samples; ++s) {
            a.pIsErrorFree[0] = 1;
            EvaluateGene(0, g, s);
            if (a.pIsErrorFree[0] == 0)
                failed[static_cast<size_t>(s)] |= uint64_t{1} << g;
            else
                values[static_cast<size_t>(s * genes + g)] =
                    a.geneValue(static_cast<size_t>(s), static_cast<size_t>(g));
        }
    }
    return failed;
}

class ENGINE_SUITE(BlockEvaluationTest) : public EngineTest {
protected:
    void TearDown() override
    {
        testhook::FixSeed(std::nullopt);
        testhook::CapProcessorVectors(VectorLevel::Avx512);
        EngineTest::TearDown();
    }

    // Installs a random run of `maker` with a random population; false when it did not install.
    bool install(RunMaker& maker, uint32_t seed) { return install(maker, seed, maker.run()); }

    bool install(RunMaker& maker, uint32_t seed, const SyntheticRun& run)
    {
        Install(run);
        if (::testing::Test::HasFatalFailure())
            return false;
        maker.fillUserFunctionValues();
        testhook::FixSeed(seed);
        SeedRandomFromClock();
        CreateRandomPopulation();
        CreateRandomConstants();
        return true;
    }
};

// Every fitness function but the custom one, classification thresholds, chromosomes in error, and
// generations whose best chromosome is in error (every chromosome scores 0); at every vector level
// up to this processor's (compiled nodes, lines and fitness sums of that level).
TEST_F(ENGINE_SUITE(BlockEvaluationTest), RandomPopulationsGiveTheReferenceFlagsOutputsAndFitnesses)
{
    BlockEvaluator evaluator;
    for (const VectorLevel level : RunnableVectorLevels()) {
        testhook::CapProcessorVectors(level);
        int bestInError = 0;
        std::vector<int> types(LastErrorType + 1, 0);
        for (uint32_t trial = 0; trial < 200; ++trial) {
            RunMaker maker(1000 + trial);
            ASSERT_TRUE(install(maker, trial));
            maker.chooseFitness();
            maker.fillStaleOutputs();
            const std::vector<double> stale(state.arrays.pResultadoMultigenes.begin(),
                                            state.arrays.pResultadoMultigenes.end());
            const Passes p = AllPasses(stale, evaluator);
            ExpectSamePasses(p, std::string("level ") + VectorLevelName(level) + ", trial " + std::to_string(trial));
            if (::testing::Test::HasFailure())
                return;
            bestInError += p.reference.flags[static_cast<size_t>(p.reference.run.bestIndex)] == 0 ? 1 : 0;
            ++types[static_cast<size_t>(state.settings.ErrorType)];
        }
        EXPECT_GT(bestInError, 0);
        for (Long type = 0; type <= LastErrorType; ++type)
            EXPECT_TRUE(type == CustomErrorType || types[static_cast<size_t>(type)] > 0) << "fitness function " << type;
    }
}

// Chromosomes of the arithmetic functions alone run as machine code: flags, outputs, fitnesses and
// statistics are the reference's bit for bit, also where values overflow, divisors reach 0 or ∞
// (in a later block too) and the last step of four samples is partial. At every level up to this
// processor's (code of eight lanes beside AVX-512F kernels, of four lanes beside AVX2 and baseline
// kernels; no code).
TEST_F(ENGINE_SUITE(BlockEvaluationTest), ArithmeticChromosomesAsMachineCodeGiveTheReferenceResults)
{
    BlockEvaluator evaluator;
    for (const VectorLevel level : RunnableVectorLevels()) {
        testhook::CapProcessorVectors(level);
        const std::string name = std::string("level ") + VectorLevelName(level) + ", trial ";
        size_t native = 0;
        for (uint32_t trial = 0; trial < 150; ++trial) {
            RunMaker maker(20000 + trial);
            ASSERT_TRUE(install(maker, trial, maker.arithmeticRun()));
            maker.chooseFitness();
            maker.fillStaleOutputs();
            const std::vector<double> stale(state.arrays.pResultadoMultigenes.begin(),
                                            state.arrays.pResultadoMultigenes.end());
            const Passes p = AllPasses(stale, evaluator);
            native += evaluator.nativeChromosomes();
            ExpectSamePasses(p, name + std::to_string(trial));
            if (::testing::Test::HasFailure())
                return;
        }
        EXPECT_EQ(native > 0, NativeChromosomes::Supported()) << name;
    }
}

// Machine code read straight from the chromosomes is the code of their expressed genes, byte for
// byte, and is made for the same chromosomes: those whose genes ReadExpressedGene reads, with
// arithmetic nodes alone, a value for every leaf and columns finite on every sample; also where
// the symbols are damaged.
TEST_F(ENGINE_SUITE(BlockEvaluationTest), MachineCodeReadFromTheChromosomesIsThatOfTheirExpressedGenes)
{
    if (!NativeChromosomes::Supported())
        GTEST_SKIP() << "this processor runs no machine code of the engine";
    size_t made = 0;
    size_t refused = 0;
    for (uint32_t trial = 0; trial < 120; ++trial) {
        RunMaker maker(40000 + trial);
        ASSERT_TRUE(install(maker, trial, trial % 2 == 0 ? maker.arithmeticRun() : maker.run()));
        if (trial % 3 != 0)
            maker.damagePopulation();
        const CompileContext context = CurrentCompileContext(false, true);
        const Long terminals = state.settings.nTerminals;
        const auto columns = static_cast<size_t>(terminals + state.symbols.nUDFs);
        std::vector<uint8_t> finite(columns, 1);
        for (size_t k = 0; k < columns; ++k)
            finite[k] = maker.chance(0.2) ? 0 : 1;
        NativeReading reading;
        ReadNativeSymbols(context, finite, reading);
        const auto chromosomes = static_cast<size_t>(state.settings.Chromosomes);
        const auto genes = static_cast<size_t>(state.settings.Genes);
        const char linking = state.settings.LinkingFunction;
        NativeChromosomes fromGenes;
        NativeChromosomes fromSymbols;
        fromGenes.begin(chromosomes, columns, 16);
        fromSymbols.begin(chromosomes, columns, 16);
        std::vector<ExpressedGene> expressed(genes);
        for (size_t c = 0; c < chromosomes; ++c) {
            bool readable = true;
            for (size_t g = 0; g < genes && readable; ++g) {
                const ExpressedGene& gene = expressed[g];
                readable = ReadExpressedGene(context, static_cast<Long>(c), static_cast<Long>(g), expressed[g]) &&
                           std::all_of(gene.columns.begin(), gene.columns.end(),
                                       [&](Long k) { return finite[static_cast<size_t>(k)] != 0; });
            }
            const bool viaGenes = readable && fromGenes.add(c, expressed.data(), genes, linking);
            WorkingArrays& a = state.arrays;
            const bool viaSymbols = fromSymbols.add(c, reading, a.chromosome(c),
                                                    WithConstants ? a.constants(c, 0) : nullptr, genes, linking);
            ASSERT_EQ(viaGenes, viaSymbols) << "trial " << trial << ", chromosome " << c;
            (viaGenes ? made : refused) += 1;
        }
        ASSERT_TRUE(fromGenes.finish());
        ASSERT_TRUE(fromSymbols.finish());
        ASSERT_EQ(fromGenes.codeSize(), fromSymbols.codeSize()) << "trial " << trial;
        // Without chromosomes both codes are empty and their pointers may be null.
        const uint8_t* code = fromGenes.code();
        EXPECT_TRUE(std::equal(code, code + fromGenes.codeSize(), fromSymbols.code())) << "trial " << trial;
    }
    EXPECT_GT(made, 0U);
    EXPECT_GT(refused, 0U);
}

// An evaluator kept from pass to pass takes the samples as they are at each pass: an input, the
// target, a value of a user function changed in place, one made infinite, and none changed.
TEST_F(ENGINE_SUITE(BlockEvaluationTest), SamplesChangedInPlaceBetweenPassesAreTaken)
{
    BlockEvaluator evaluator;
    for (uint32_t trial = 0; trial < 20; ++trial) {
        RunMaker maker(30000 + trial);
        SyntheticRun run = maker.run();
        if (run.userFunctions.empty())
            run.userFunctions.push_back(UserItem(101, "u1", "{ return 1; }"));
        ASSERT_TRUE(install(maker, trial, run));
        const Long last = state.settings.nSamples - 1;
        const Long terminals = state.settings.nTerminals;
        for (int change = 0; change < 5; ++change) {
            double* row = state.sampleMatrix.row(last);
            switch (change) {
            case 1:
                row[0] += 1.5;
                break;
            case 2:
                row[terminals] -= 2.0;
                break;
            case 3:
                state.pValuesUDFs[static_cast<size_t>(last) * UserFunctionStride] += 0.25;
                break;
            case 4:
                row[0] = Infinity;
                break;
            default:
                break;
            }
            ExpectSamePassesOverStaleOutputs(maker, evaluator,
                                             "trial " + std::to_string(trial) + ", change " + std::to_string(change));
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// Samples too many to keep a copy of (taken anew by every pass) with functions whose values on the
// columns the evaluator derives once and keeps while the samples stay the same: a sample changed in
// place, or made one on which a function fails, is taken, as the reference takes it.
TEST_F(ENGINE_SUITE(BlockEvaluationTest), DerivedColumnsFollowSamplesChangedInPlace)
{
    BlockEvaluator evaluator;
    for (uint32_t trial = 0; trial < 3; ++trial) {
        RunMaker maker(50000 + trial);
        SyntheticRun run = maker.run();
        run.functions.clear();
        for (const Long f : {0, 1, 2, 3})
            run.functions.push_back(NativeItem(f, 2, RunMaker::Name('f', f)));
        for (const Long f : {7, 9, 18, 26, 32})
            run.functions.push_back(NativeItem(f, 1, RunMaker::Name('f', f)));
        run.samples.assign(40000, std::vector<double>(4));
        for (std::vector<double>& row : run.samples)
            for (double& v : row)
                v = maker.uniform(0.5, 3.0);
        run.chromosomes = 16;
        run.head = 4;
        run.linking = '+';
        ASSERT_TRUE(install(maker, trial, run));
        const Long middle = state.settings.nSamples / 2;
        for (int change = 0; change < 4; ++change) {
            double* row = state.sampleMatrix.row(middle);
            if (change == 1)
                row[0] += 0.25;
            else if (change == 2)
                row[1] = -row[1];  // ln fails there
            else if (change == 3)
                row[2] = 800.0;  // exp overflows there
            ExpectSamePassesOverStaleOutputs(maker, evaluator,
                                             "trial " + std::to_string(trial) + ", change " + std::to_string(change));
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

TEST_F(ENGINE_SUITE(BlockEvaluationTest), ModelGenesFailAndHoldValuesOnTheReferenceSamples)
{
    for (uint32_t trial = 0; trial < 150; ++trial) {
        RunMaker maker(5000 + trial);
        ASSERT_TRUE(install(maker, trial));
        std::vector<double> expectedValues;
        const std::vector<uint64_t> expected = ReferenceModelGenes(expectedValues);
        std::vector<uint64_t> failed;
        ASSERT_TRUE(EvaluateModelGenesInBlocks(nullptr, failed));
        const std::string name = "trial " + std::to_string(trial);
        ASSERT_EQ(failed, expected) << name;
        const Long genes = state.settings.Genes;
        for (size_t s = 0; s < failed.size(); ++s)
            for (Long g = 0; g < genes; ++g)
                if ((failed[s] >> g & 1) == 0) {
                    ASSERT_TRUE(SameBits(state.arrays.geneValue(s, static_cast<size_t>(g)),
                                         expectedValues[s * static_cast<size_t>(genes) + static_cast<size_t>(g)]))
                        << name << ", sample " << s << ", gene " << g;
                }
    }
}

// x / (y × y) with y × y infinite is 0, finite: the divisor computed in place inside the division
// still puts the chromosome in error, as its own node does for the reference.
TEST_F(ENGINE_SUITE(BlockEvaluationTest), ANonFiniteDivisorComputedInPlaceIsAnError)
{
    SyntheticRun run;
    run.functions = {NativeItem(0, 2, "+"), NativeItem(2, 2, "*"), NativeItem(3, 2, "/")};
    run.samples = {{2.0, 3.0, 1.0}, {1e200, 3.0, 1.0}};
    run.head = 3;
    run.chromosomes = 3;
    ASSERT_NO_FATAL_FAILURE(Install(run));
    enum : Long { Plus = 1, Times, Divide, D0, D1 };
    const std::vector<std::vector<Long>> genes{
        {Divide, D1, Times, D0, D0, D0, D0},  // d1 / (d0 × d0): infinite divisor on sample 1
        {Divide, Times, D1, D0, D0, D0, D0},  // (d0 × d0) / d1: infinite dividend
        {Plus, D1, Times, D1, D1, D0, D0},    // d1 + d1 × d1: finite
    };
    for (Long c = 0; c < 3; ++c)
        std::copy(genes[static_cast<size_t>(c)].begin(), genes[static_cast<size_t>(c)].end(),
                  state.arrays.chromosome(static_cast<size_t>(c)));
    EvaluatePopulationInBlocks(nullptr);
    EXPECT_EQ(state.arrays.pIsErrorFree, std::vector<uint8_t>({0, 0, 1}));
    EvaluatePopulation(nullptr);
    EXPECT_EQ(state.arrays.pIsErrorFree, std::vector<uint8_t>({0, 0, 1}));
}

// Failures on a sample of the second block, after the first block's outputs are out: a gene that
// fails leaves its chromosome no output, a linking that fails leaves none after its failure; both
// 0.0 whatever the matrix held. Every chromosome scores 0, so the best is the last one, in error:
// its statistics come from those outputs.
TEST_F(ENGINE_SUITE(BlockEvaluationTest), FailuresInALaterBlockLeaveTheOutputsTheReferenceLeaves)
{
    SyntheticRun run;
    run.functions = {NativeItem(0, 2, "+"), NativeItem(2, 2, "*"), NativeItem(3, 2, "/")};
    run.samples.assign(1100, std::vector<double>(3));
    for (size_t s = 0; s < run.samples.size(); ++s)
        run.samples[s] = {1.0 + 0.001 * static_cast<double>(s), s == 1000 ? 0.0 : 2.0, 5.0};
    run.head = 1;
    run.genes = 2;
    run.linking = '/';
    run.chromosomes = 3;
    ASSERT_NO_FATAL_FAILURE(Install(run));
    state.settings.ErrorType = 1;  // hits within the precision of the relative error
    state.settings.Precision = 0.01;
    enum : Long { Plus = 1, Times, Divide, D0, D1 };
    const std::vector<std::vector<Long>> chromosomes{
        {Times, D0, D1, D0, D0, D0},     // (d0 × d1) / d0
        {Divide, D0, D1, Plus, D0, D1},  // (d0 / d1) / (d0 + d1): gene 0 fails on sample 1000
        {Plus, D0, D1, D1, D1, D1},      // (d0 + d1) / d1: the linking fails on sample 1000
    };
    const size_t geneLength = static_cast<size_t>(state.dims.geneLength);
    for (size_t c = 0; c < chromosomes.size(); ++c)
        for (size_t g = 0; g < 2; ++g)
            std::copy_n(chromosomes[c].begin() + static_cast<std::ptrdiff_t>(3 * g), 3,
                        state.arrays.chromosome(c) + g * geneLength);
    std::vector<double> stale(1100 * PopulationOutputColumns());
    for (size_t i = 0; i < stale.size(); ++i)
        stale[i] = -1.0 - static_cast<double>(i);
    BlockEvaluator evaluator;
    const Passes p = AllPasses(stale, evaluator);
    ExpectSamePasses(p, "failures in the second block");
    const Outcome& blocks = p.blocks;
    EXPECT_EQ(blocks.flags, std::vector<uint8_t>({1, 0, 0}));
    EXPECT_EQ(blocks.run.bestIndex, 2);
    EXPECT_EQ(blocks.outputs[3 * 10 + 1], 0.0);                                 // the failed gene's column
    EXPECT_EQ(blocks.outputs[3 * 10 + 2], ((1.0 + 0.001 * 10.0) + 2.0) / 2.0);  // before the failed linking
    EXPECT_EQ(blocks.outputs[3 * 1000 + 2], WithConstants ? std::numeric_limits<double>::infinity() : 0.0);
    EXPECT_EQ(blocks.outputs[3 * 1050 + 2], 0.0);  // after it
}

// A dynamically defined function logs its arguments: the script sees every call of the reference
// (made node by node over the samples instead of sample by sample; where a chromosome fails, calls
// on later samples may come with them), and the chromosomes without it are evaluated in blocks
// beside it; scored by a fitness function and by a custom one (classification thresholds half of
// the time).
TEST_F(ENGINE_SUITE(BlockEvaluationTest), ScriptFunctionsAreCalledInTheReferenceOrder)
{
    BlockEvaluator evaluator;
    for (uint32_t trial = 0; trial < 6; ++trial) {
        RunMaker maker(9000 + trial);
        SyntheticRun run;
        run.functions = {NativeItem(0, 2, "+"), NativeItem(3, 2, "/"), NativeItem(9, 1, "Ln"),
                         DynamicItem(500, 2, "g", "(a, b)", "{ trace.push(a); return a - 2 * b; }"),
                         NativeItem(2, 2, "*")};
        run.samples.assign(20, std::vector<double>(3));
        for (std::vector<double>& row : run.samples)
            for (double& v : row)
                v = maker.sampleValue();
        run.head = 4;
        run.genes = 2;
        run.chromosomes = 12;
        ASSERT_NO_FATAL_FAILURE(Install(run));
        RunSettings& s = state.settings;
        s.ErrorType = trial < 2 ? 5 : CustomErrorType;
        s.ProblemCategory = trial % 2 == 1 ? Classification : 0;
        s.Threshold = 0.5;
        s.CustomFitnessFunction =
            "var e = 0; for (var i = 0; i < aOutputModel.length; i++) e += Math.abs(aOutputModel[i] - "
            "aOutputTarget[i]); return 1000 / (1 + e);";
        ComputeTargetStatistics();
        testhook::FixSeed(trial);
        SeedRandomFromClock();
        CreateRandomPopulation();
        CreateRandomConstants();
        platform::ScriptHost script;
        ASSERT_TRUE(script.addCode("var trace = [];").ok);
        ASSERT_EQ(LoadDynamicFunctionCode(script), EngineResult::Done);
        maker.fillStaleOutputs();
        const std::vector<double> stale(state.arrays.pResultadoMultigenes.begin(),
                                        state.arrays.pResultadoMultigenes.end());

        const Outcome reference = Generation(stale, [&] {
            EvaluatePopulation(&script);
            CalculateTrainingFitness();
        });
        const auto calls = [&script] { return script.eval("trace.sort().join(' ')").value.toString().split(u' '); };
        const QStringList referenceTrace = calls();
        const auto includesReference = [&](const QStringList& trace) {
            return std::includes(trace.begin(), trace.end(), referenceTrace.begin(), referenceTrace.end());
        };
        EXPECT_FALSE(referenceTrace.isEmpty());
        const std::string name = "trial " + std::to_string(trial);
        ASSERT_TRUE(script.eval("trace = [];").ok);
        const Outcome blocks = Generation(stale, [&] {
            evaluator.evaluatePopulation(&script);
            CalculateTrainingFitness();
        });
        EXPECT_TRUE(includesReference(calls()));
        ExpectSame(reference, blocks, name + ", blocks");
        ASSERT_TRUE(script.eval("trace = [];").ok);
        const Outcome scored = Generation(stale, [&] { evaluator.scorePopulation(&script); });
        EXPECT_TRUE(includesReference(calls()));
        ExpectSame(reference, scored, name + ", scored");
    }
}

// Every built-in function on values at its edges: the block loops of every vector level up to this
// processor's give calculadora's values (NaN for NaN) and the same verdict on finiteness.
TEST_F(ENGINE_SUITE(BlockEvaluationTest), BlockFunctionsGiveTheCalculatorValues)
{
    const std::vector<double> edges{
        0.0,      -0.0,      1.0,      -1.0,     0.5,      -0.5,   2.0,    -3.0,
        1e308,    -1e308,    4.9e-324, 1.5e154,  -1.5e154, 709.9,  -709.9, 1.5707963267948966,
        Infinity, -Infinity, NaN,      0.999999, 100.0,    -1e-300};
    std::mt19937 rng(7);
    const std::vector<VectorLevel> levels = RunnableVectorLevels();
    for (Long f = 0; f < NativeFunctionCount; ++f) {
        const Long arity = NativeFunctionArity(f);
        const size_t n = arity <= 2 ? edges.size() * edges.size() : 2000;
        std::vector<std::vector<double>> columns(static_cast<size_t>(arity), std::vector<double>(n));
        for (size_t k = 0; k < n; ++k)
            for (Long i = 0; i < arity; ++i) {
                const size_t pick = arity == 1   ? k % edges.size()
                                    : arity == 2 ? (i == 0 ? k / edges.size() : k % edges.size())
                                                 : rng() % edges.size();
                columns[static_cast<size_t>(i)][k] = edges[pick];
            }
        const double* args[MaxArity] = {};
        for (Long i = 0; i < arity; ++i)
            args[i] = columns[static_cast<size_t>(i)].data();
        for (const VectorLevel level : levels) {
            std::vector<double> out(n);
            const bool nonFinite = KernelsOf(level).functionChecked(f, args, out.data(), n);
            bool expectedNonFinite = false;
            for (size_t k = 0; k < n; ++k) {
                double x[MaxArity] = {};
                for (Long i = 0; i < arity; ++i)
                    x[i] = columns[static_cast<size_t>(i)][k];
                const double expected = calculadora(f, x);
                expectedNonFinite = expectedNonFinite || !std::isfinite(expected);
                ASSERT_TRUE(SameBits(out[k], expected) || (std::isnan(out[k]) && std::isnan(expected)))
                    << "function " << f << " at level " << VectorLevelName(level) << " on " << x[0] << ", " << x[1]
                    << ": " << out[k] << " for " << expected;
            }
            EXPECT_EQ(nonFinite, expectedNonFinite) << "function " << f << " at level " << VectorLevelName(level);
        }
    }
}

// A function that passes a non-finite argument on gives a non-finite value for every such
// argument whatever the others are.
TEST_F(ENGINE_SUITE(BlockEvaluationTest), FunctionsThatPassOnNonFiniteArgumentsDo)
{
    const std::vector<double> any{0.0, -0.0, 1.0, -2.5, 1e308, 4.9e-324, Infinity, -Infinity, NaN};
    for (Long f = 0; f < NativeFunctionCount; ++f) {
        const Long arity = NativeFunctionArity(f);
        for (Long position = 0; position < arity; ++position) {
            if (!PassesOnNonFinite(f, position))
                continue;
            for (const double bad : {Infinity, -Infinity, NaN})
                for (const double other : any) {
                    double x[MaxArity] = {other, other, other, other};
                    x[position] = bad;
                    EXPECT_FALSE(std::isfinite(calculadora(f, x)))
                        << "function " << f << ", argument " << position << " " << bad << ", others " << other;
                }
        }
    }
}

}  // namespace
