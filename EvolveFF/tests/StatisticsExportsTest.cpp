/*
 * Checks the figures that compare a target series with a model series: the error of one sample,
 * the fitness by measure type, the R-square and the whole statistics record. The first fixture
 * calls the engine functions directly and compares them with values worked out by hand, including
 * scripts, undefined samples and a callback that stops the calculation. The second loads the plain
 * library and feeds the same input to each export and its engine counterpart, expecting identical
 * bits. Records and flags are filled with a known value before a call, so a test can tell what was
 * written from what was left alone.
 */
#include "EngineTest.h"

#include "FitnessMeasures.h"
#include "StatisticsExports.h"

#include "EvolveFF/EngineApi.h"
#include "platform/ProgramFolder.h"

#include <dlfcn.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

namespace Field = EvaluationResults;

using Record = std::array<double, EvaluationResultsSize>;

// The fill value is chosen by what a test wants to see: 0 where outliers are added up, 5 or 3
// where an untouched entry must be recognisable.
Record Filled(double value)
{
    Record r;
    r.fill(value);
    return r;
}

// Hears of every sample; stops at sample `stopAt` of the `stopPass`-th pass (counting from 1).
struct Listener {
    // The callback is a plain function pointer without a context argument, so Hear finds its
    // listener through this static.
    static Listener* current;
    int calls = 0;
    // Matches no sample index, so a fresh listener hears the whole calculation.
    int stopAt = -1;
    static void Hear(int32_t index, double output, int32_t undefined, int32_t* go)
    {
        // The output handed over is 0 even though the models in these tests are not, and the go
        // flag arrives as 1. Writing 0 to it asks the calculation to stop.
        Listener& l = *current;
        ++l.calls;
        EXPECT_EQ(output, 0.0);
        EXPECT_EQ(undefined, 0);
        EXPECT_EQ(*go, 1);
        if (index == l.stopAt)
            *go = 0;
    }
};
Listener* Listener::current = nullptr;

class ENGINE_SUITE(StatisticsExportsTest) : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Each test has its own fixture object, so the pointer is renewed here. Assigning a new
        // Listener to the member later in a test resets the counts but keeps the address valid.
        Listener::current = &listener;
    }

    // CalculateSeriesFitness on the series with every sample defined, SR 10, precision 0.5,
    // threshold 0.5 and a custom maximum of 55.
    Long fitness(const std::vector<double>& targets, const std::vector<double>& model, Long type, Record& r,
                 const char* code = "", bool listen = false)
    {
        // Reset on each call because a failing script clears the first flag. The vector is a
        // member so that a test can look at the flags afterwards.
        defined.assign(targets.size(), 1);
        return CalculateSeriesFitness(listen ? &Listener::Hear : nullptr, static_cast<Long>(targets.size()),
                                      targets.data(), model.data(), defined.data(), 10.0, 0.5, 0.5, type, r.data(),
                                      code, 55.0);
    }

    Listener listener;
    std::vector<int32_t> defined;
};

TEST_F(ENGINE_SUITE(StatisticsExportsTest), TheErrorOfOneSample)
{
    // Types 0 and 1 give the error in percent of the target: -5 against -4 is 25 % off. Type 3
    // gives the plain difference and goes by the precision: 10 is within 20 although it is beyond
    // the range of 5. A zero target is undefined for types 0 to 3, yet type 7 still returns the
    // difference of 3.
    const struct {
        double target, model, range, precision;
        Long type;
        double error;
        int32_t exceeds, undefined;
    } cases[] = {
        {100, 110, 5, 1, 0, 10.0, 1, 0},  {100, 110, 5, 1, 1, 10.0, 1, 0},
        {100, 110, 10, 1, 0, 10.0, 0, 0},  // equal to the bound: not beyond it
        {100, 110, 5, 1, 2, 10.0, 1, 0},  {100, 110, 5, 20, 3, 10.0, 0, 0},
        {-4, -5, 20, 1, 1, 25.0, 1, 0},   {0, 3, 5, 1, 0, 0.0, 0, 1},
        {0, 3, 5, 1, 1, 0.0, 0, 1},       {0, 3, 5, 1, 2, 0.0, 0, 1},  // the absolute measures too
        {0, 3, 5, 1, 3, 0.0, 0, 1},       {0, 3, 5, 1, 7, 3.0, 0, 0},
        {2, -3, 5, 1, -1, 5.0, 0, 0},
    };
    for (const auto& c : cases) {
        // Neither flag can be 9 as a result, so a match below proves that the call wrote both.
        int32_t exceeds = 9;
        int32_t undefined = 9;
        EXPECT_EQ(CalculateSampleError(c.target, c.model, c.range, c.precision, exceeds, undefined, c.type), c.error)
            << c.type << " " << c.target;
        EXPECT_EQ(exceeds, c.exceeds) << c.type << " " << c.target;
        EXPECT_EQ(undefined, c.undefined) << c.type << " " << c.target;
    }
}

TEST_F(ENGINE_SUITE(StatisticsExportsTest), TheFitnessOfTwoSeries)
{
    const std::vector<double> targets{1, 2, 3, 4};
    const std::vector<double> model{1, 2, 3, 5};
    // One sample differs, 5 against 4. It is 25 % off, past the range of 10, so type 0 gives 3 ×
    // 10. Type 2 takes the plain difference, 10 - 1 = 9, for 39 in total. Types 1 and 3 count the
    // three hits. Types 5 to 10 are 1000 / (1 + e), where e is the error measure: a mean squared
    // error of 0.25 gives 800, its root 0.5 gives 1000 / 1.5.
    const struct {
        Long type;
        double fitness;
        double maximum;
        double outliers;
    } cases[] = {
        {0, 30.0, 40.0, 1.0},
        {1, 3.0, 4.0, 1.0},
        {2, 39.0, 40.0, 0.0},
        {3, 3.0, 4.0, 1.0},
        {4, 676.0 / 700.0 * 1000.0, 1000.0, 0.0},
        {5, 800.0, 1000.0, 0.0},
        {6, 1000.0 / 1.5, 1000.0, 0.0},
        {7, 800.0, 1000.0, 0.0},
        {8, 1000.0 / 1.2, 1000.0, 0.0},
        {9, 1000.0 / (1.0 + std::sqrt(0.2)), 1000.0, 0.0},
        {10, 800.0, 1000.0, 0.0},
    };
    for (const auto& c : cases) {
        Record r = Filled(0.0);
        // Entry 0 of the record belongs to none of the figures checked here and has to keep its
        // value.
        r[0] = 7.0;
        ASSERT_EQ(fitness(targets, model, c.type, r), 0) << c.type;
        EXPECT_NEAR(r[Field::Fitness], c.fitness, 1e-9) << c.type;
        EXPECT_EQ(r[Field::MaxFitness], c.maximum) << c.type;
        EXPECT_EQ(r[Field::Outliers], c.outliers) << c.type;
        EXPECT_EQ(r[0], 7.0) << c.type;
    }

    // Two identical series of 10 samples at SR 100 reach the maximum.
    const std::vector<double> ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    defined.assign(10, 1);
    Record r = Filled(0.0);
    // Ten samples without error earn the full range of 100 each under type 2.
    ASSERT_EQ(CalculateSeriesFitness(nullptr, 10, ten.data(), ten.data(), defined.data(), 100.0, 0.5, 0.5, 2, r.data(),
                                     "", 0.0),
              0);
    EXPECT_EQ(r[Field::Fitness], 1000.0);
    EXPECT_EQ(r[Field::MaxFitness], 1000.0);
}

TEST_F(ENGINE_SUITE(StatisticsExportsTest), OnlyDefinedSamplesCountAndAZeroTargetIsNoRelativeOutlier)
{
    const std::vector<double> targets{0, 0, 2, 4};
    const std::vector<double> model{0.3, 0.3, 2, 9};
    Record r = Filled(0.0);
    ASSERT_EQ(fitness(targets, model, 0, r), 0);
    EXPECT_EQ(r[Field::Outliers], 1.0);  // only 9 against 4; 0.3 against 0 is 200 % off but never counted
    // Only the exact third sample earns its 10: the fourth is 125 % off and the zero targets add
    // nothing.
    EXPECT_EQ(r[Field::Fitness], 10.0);

    r = Filled(0.0);
    ASSERT_EQ(fitness(targets, model, 1, r), 0);
    EXPECT_EQ(r[Field::Outliers], 3.0);  // type 1 counts the 0.1 reference

    // With no sample defined the fitness and outliers are 0, but the maximum is still 4 × 10,
    // since it goes by the number of samples and not by the defined ones.
    defined.assign(4, 0);
    r = Filled(0.0);
    ASSERT_EQ(CalculateSeriesFitness(nullptr, 4, targets.data(), model.data(), defined.data(), 10.0, 0.5, 0.5, 0,
                                     r.data(), "", 0.0),
              0);
    EXPECT_EQ(r[Field::Fitness], 0.0);
    EXPECT_EQ(r[Field::MaxFitness], 40.0);
    EXPECT_EQ(r[Field::Outliers], 0.0);
}

TEST_F(ENGINE_SUITE(StatisticsExportsTest), UnsupportedFunctionsAndAStoppedCallbackWriteNothing)
{
    const std::vector<double> values{1, 2, 3};
    // These types are refused with -1 before the record is touched, which the fill of 5 makes
    // visible.
    for (const Long type : {11L, 12L, 14L, 21L, -1L, 22L}) {
        Record r = Filled(5.0);
        EXPECT_EQ(fitness(values, values, static_cast<Long>(type), r), -1) << type;
        EXPECT_EQ(r, Filled(5.0)) << type;
    }

    // Every sample of every pass is heard of: one pass for 0 to 3 and 5 to 7, two for 4, 8 to 10 and 13.
    for (Long type = 0; type <= 13; ++type) {
        // Types 11 and 12 are refused, as the loop above shows, and would never reach the
        // listener.
        if (type > 10 && type < 13)
            continue;
        listener = Listener();
        Record r = Filled(0.0);
        ASSERT_EQ(fitness(values, values, type, r, "return 1;", true), 0) << type;
        const bool twoPasses = type == 4 || type >= 8;
        // Three samples, so two passes make 6 calls.
        EXPECT_EQ(listener.calls, twoPasses ? 6 : 3) << type;
    }

    // Stopped at the first sample: nothing written.
    listener = Listener();
    listener.stopAt = 0;
    Record r = Filled(5.0);
    EXPECT_EQ(fitness(values, values, 5, r, "", true), -1);
    EXPECT_EQ(r, Filled(5.0));

    // Stopped at the third sample of type 1: the outliers of the first two stay added.
    listener = Listener();
    // Outliers go into the record sample by sample, while fitness and maximum are written only
    // after a complete pass. The outputs of 9 against 1 and 2 are counted; the stop at index 2
    // comes before the third.
    listener.stopAt = 2;
    r = Filled(0.0);
    EXPECT_EQ(fitness({1, 2, 3}, {9, 9, 9}, 1, r, "", true), -1);
    EXPECT_EQ(r[Field::Outliers], 2.0);
    EXPECT_EQ(r[Field::Fitness], 0.0);
    EXPECT_EQ(r[Field::MaxFitness], 0.0);
}

TEST_F(ENGINE_SUITE(StatisticsExportsTest), TheCustomFitnessOfTwoSeries)
{
    // The larger class of the targets is handed in whatever the problem category; the maximum is
    // the caller's.
    state.settings.ErrorType = TypeOfError::MSE;
    Record r = Filled(0.0);
    // The script sees the sample count at index 0 and the size of the larger class at index 4: 4 ×
    // 10 + 3 ones = 43.
    ASSERT_EQ(fitness({1, 0, 1, 1}, {0, 0, 0, 0}, 13, r, "return aParameters[0] * 10 + aParameters[4];"), 0);
    EXPECT_EQ(r[Field::Fitness], 43.0);
    EXPECT_EQ(r[Field::MaxFitness], 55.0);

    r = Filled(0.0);
    ASSERT_EQ(fitness({1, 1, 1}, {0, 0, 0}, 13, r, "return aParameters[4] + 0.5;"), 0);
    EXPECT_EQ(r[Field::Fitness], 0.5);  // one class only: 0

    r = Filled(0.0);  // an odd count whose ones are one short of half: the zeros are the larger class
    ASSERT_EQ(fitness({1, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, 13, r, "return aParameters[4];"), 0);
    EXPECT_EQ(r[Field::Fitness], 3.0);

    r = Filled(0.0);
    // A negative result of the script is raised to 0.
    ASSERT_EQ(fitness({1, 2}, {0, 0}, 13, r, "return -8;"), 0);
    EXPECT_EQ(r[Field::Fitness], 0.0);

    // A failing script: undefined fitness, the first sample marked, nothing written beyond the arrays.
    r = Filled(0.0);
    // The maximum keeps its 0, so a caller has to go by the return value and the undefined
    // fitness.
    EXPECT_EQ(fitness({1, 2}, {0, 0}, 13, r, "return (;"), -1);
    EXPECT_EQ(r[Field::Fitness], Field::UndefinedFigure);
    EXPECT_EQ(r[Field::MaxFitness], 0.0);
    EXPECT_EQ(defined, (std::vector<int32_t>{0, 1}));

    int32_t guard[2] = {7, 7};  // a count of 0 leaves even the first entry alone
    r = Filled(0.0);
    EXPECT_EQ(
        CalculateSeriesFitness(nullptr, 0, nullptr, nullptr, guard, 10.0, 0.5, 0.5, 13, r.data(), "return (;", 55.0),
        -1);
    EXPECT_EQ(guard[0], 7);
    EXPECT_EQ(r[Field::Fitness], Field::UndefinedFigure);
}

TEST_F(ENGINE_SUITE(StatisticsExportsTest), TheRSquareOfTwoSeries)
{
    // Four times the sum of products less the product of the sums is 4 × 34 - 10 × 11 = 26, and
    // the same for each series with itself gives 20 and 35, so r² is 26² / (20 × 35) = 676 / 700.
    const double rising[] = {1, 2, 3, 4};
    const double flat[] = {3, 3, 3, 3};
    const double other[] = {1, 2, 3, 5};
    int32_t error = 9;
    EXPECT_EQ(CalculateSeriesRSquare(4, error, rising, rising), 1.0);  // r² just below 1, lifted
    EXPECT_EQ(error, 0);
    EXPECT_NEAR(CalculateSeriesRSquare(4, error, rising, other), 676.0 / 700.0, 1e-12);
    EXPECT_EQ(error, 0);
    // No samples, a negative count, or a series of one value on either side: r² has no spread to
    // divide by, so the result is -1 and the error flag 1.
    for (const auto& [count, first, second] : {std::tuple{0, rising, rising}, std::tuple{4, flat, rising},
                                               std::tuple{4, rising, flat}, std::tuple{-3, rising, rising}}) {
        // The previous round left 1 here; without the reset a call that forgot to set the flag
        // would pass.
        error = 9;
        EXPECT_EQ(CalculateSeriesRSquare(count, error, first, second), -1.0) << count;
        EXPECT_EQ(error, 1) << count;
    }
}

// The four exports of the plain library, bound by name from the program folder as the host binds them.
class ENGINE_SUITE(StatisticsExportsLibraryTest) : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves the functions at once, so a missing one fails here and not in the
        // middle of a comparison. RTLD_LOCAL keeps the names of the library out of the lookup for
        // libraries loaded later.
        handle = dlopen(platform::programFile("libOstrel.so").toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        calculateError = reinterpret_cast<EngineExports::Plain::CalculateError>(dlsym(handle, "CalculateError"));
        calculateStats = reinterpret_cast<EngineExports::Plain::CalculateStats>(dlsym(handle, "CalculateStats"));
        calculateFitness = reinterpret_cast<EngineExports::Plain::CalculateFitness>(dlsym(handle, "CalculateFitness"));
        calcularRSquare = reinterpret_cast<EngineExports::Plain::CalcularRSquare>(dlsym(handle, "CalcularRSquare"));
        ASSERT_TRUE(calculateError && calculateStats && calculateFitness && calcularRSquare);
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a fatal failure in SetUp, when the handle may be null.
        if (handle != nullptr)
            dlclose(handle);
    }

    // Compares bits because one pair holds a NaN, which is unequal to itself under ==. It also
    // tells 0.0 from -0.0.
    static bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
    static bool Same(const Record& a, const Record& b)
    {
        for (size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i]))
                return false;
        return true;
    }

    void* handle = nullptr;
    EngineExports::Plain::CalculateError calculateError = nullptr;
    EngineExports::Plain::CalculateStats calculateStats = nullptr;
    EngineExports::Plain::CalculateFitness calculateFitness = nullptr;
    EngineExports::Plain::CalcularRSquare calcularRSquare = nullptr;
};

// Series with and without spread, zero targets, a NaN output and no samples at all.
const std::vector<std::pair<std::vector<double>, std::vector<double>>> SeriesPairs{
    {{1, 2, 3, 4}, {1, 2, 3, 5}},
    {{0, 0.5, 2, 4, 8}, {0.1, 0.4, 2.5, 3, 12}},
    {{1, 0, 1, 0, 1}, {0.7, 0.2, 0.4, 0.5, 0.9}},
    {{2, 2, 2}, {1, 2, 3}},
    {{1, 2, 3}, {3, 3, 3}},
    {{1, 2, 3}, {1, std::nan(""), 3}},
    {{}, {}},
};

TEST_F(ENGINE_SUITE(StatisticsExportsLibraryTest), TheExportsGiveWhatTheEngineComputes)
{
    for (const auto& [targets, model] : SeriesPairs) {
        const Long n = static_cast<Long>(targets.size());
        for (size_t i = 0; i < targets.size(); ++i) {
            for (Long type = -1; type <= 8; ++type) {
                // Slot 0 belongs to the export and slot 1 to the engine function. Both start
                // alike, so a flag that only one of them writes shows up as a difference.
                int32_t exceeds[2] = {5, 5};
                int32_t undefined[2] = {5, 5};
                const double exported =
                    calculateError(targets[i], model[i], 10.0, 0.5, &exceeds[0], &undefined[0], type);
                const double internal =
                    CalculateSampleError(targets[i], model[i], 10.0, 0.5, exceeds[1], undefined[1], type);
                EXPECT_TRUE(Same(exported, internal)) << type;
                EXPECT_EQ(exceeds[0], exceeds[1]);
                EXPECT_EQ(undefined[0], undefined[1]);
            }
        }

        Record exported = Filled(3.0);
        Record internal = Filled(3.0);
        EXPECT_EQ(calculateStats(n, targets.data(), model.data(), exported.data()),
                  CalculateSeriesStats(n, targets.data(), model.data(), internal.data()));
        EXPECT_TRUE(Same(exported, internal)) << n;

        int32_t errors[2] = {5, 5};
        // The export takes a leading argument that the engine function lacks, and its error flag
        // is a pointer in another position.
        EXPECT_TRUE(Same(calcularRSquare(0, n, &errors[0], targets.data(), model.data()),
                         CalculateSeriesRSquare(n, errors[1], targets.data(), model.data())));
        EXPECT_EQ(errors[0], errors[1]);

        // The refused types 11, 12 and 14 are included: both sides have to return the same code
        // and leave the same record.
        for (Long type = 0; type <= 14; ++type) {
            const char* code = "return aParameters[0] + aParameters[1] + aOutputModel[0];";
            std::vector<int32_t> definedExported(targets.size(), 1);
            std::vector<int32_t> definedInternal(targets.size(), 1);
            if (!targets.empty())
                definedExported[0] = definedInternal[0] = 0;
            exported = Filled(0.0);
            internal = Filled(0.0);
            EXPECT_EQ(calculateFitness(nullptr, n, targets.data(), model.data(), definedExported.data(), 10.0, 0.5, 0.5,
                                       type, exported.data(), code, 66.0),
                      CalculateSeriesFitness(nullptr, n, targets.data(), model.data(), definedInternal.data(), 10.0,
                                             0.5, 0.5, type, internal.data(), code, 66.0))
                << type;
            EXPECT_TRUE(Same(exported, internal)) << type << " " << n;
            EXPECT_EQ(definedExported, definedInternal);
        }
    }
}

}  // namespace
