#include "EngineTest.h"

#include "FitnessLanes.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace engine;

namespace {

// Quotients d / t of many kinds, eight to a line as the fitness sums take them.
struct Divisions {
    std::vector<double> d;
    std::vector<double> t;

    void add(double dividend, double divisor)
    {
        d.push_back(dividend);
        t.push_back(divisor);
    }
};

double Scaled(uint64_t bits, int exponent, bool negative)
{
    const double mantissa = 1.0 + static_cast<double>(bits >> 12) * 0x1p-52;
    return std::ldexp(negative ? -mantissa : mantissa, exponent);
}

Divisions HardDivisions()
{
    Divisions cases;
    std::mt19937_64 random(2026);
    for (int i = 0; i < 40000; ++i) {
        const uint64_t a = random();
        const uint64_t b = random();
        // Any mantissas over exponents that reach past the reciprocals' range.
        cases.add(Scaled(a, static_cast<int>(a % 500) - 250, (a >> 1) & 1), Scaled(b, static_cast<int>(b % 500) - 250, b & 1));
        // Quotients next to the midpoint between two neighbours, where rounding is decided.
        const double t = Scaled(a, static_cast<int>(a % 60) - 30, false);
        const double q = Scaled(b, static_cast<int>(b % 60) - 30, (b >> 2) & 1);
        double d = std::fma(q, t, std::ldexp(q, std::ilogb(t) - 53));
        for (int step = static_cast<int>(random() % 7) - 3; step != 0; step += step > 0 ? -1 : 1)
            d = std::nextafter(d, step > 0 ? INFINITY : -INFINITY);
        cases.add(d, t);
        // Targets just below powers of two, whose reciprocals are rounded the most, and quotients
        // next to powers of two.
        const double below = std::ldexp(1.0 - static_cast<double>(a % 1024) * 0x1p-53, static_cast<int>(b % 40) - 20);
        cases.add(std::nextafter(below * std::ldexp(1.0, static_cast<int>(a % 40) - 20), (a & 4) ? INFINITY : 0.0),
                  below);
        // Values as data hold them.
        cases.add(static_cast<double>(static_cast<int64_t>(a % 20001) - 10000) * 0.0001,
                  static_cast<double>(static_cast<int64_t>(b % 2000) + 1) * 0.001);
    }
    // Lines that must divide: zeros, infinities, NaN, quotients out of range, targets without a
    // reciprocal.
    const double inf = std::numeric_limits<double>::infinity();
    const double specials[] = {0.0,     -0.0,   inf,     -inf,   std::nan(""), 1e308,
                               1e-308,  5e-324, 0x1p400, 0x1p-400, 0x1.fffffffffffffp399, 3.0};
    for (const double x : specials)
        for (const double y : specials)
            if (y != 0.0)
                cases.add(x, y);
    while (cases.d.size() % LineGroup != 0)
        cases.add(1.0, 3.0);
    return cases;
}

TEST(ENGINE_SUITE(FitnessLanesTest), QuotientsFromReciprocalsAreThoseOfTheDivision)
{
    const Divisions cases = HardDivisions();
    const std::vector<double> reciprocals = TargetReciprocals(cases.t);
    std::vector<double> quotients(cases.d.size());
    if (!testhook::DivideByReciprocals(cases.d.data(), cases.t.data(), reciprocals.data(), quotients.data(),
                                       quotients.size()))
        GTEST_SKIP() << "the processor has no AVX-512F";
    int wrong = 0;
    for (size_t i = 0; i < quotients.size() && wrong < 10; ++i) {
        const double expected = cases.d[i] / cases.t[i];
        if (std::bit_cast<uint64_t>(quotients[i]) != std::bit_cast<uint64_t>(expected)) {
            ADD_FAILURE() << std::hexfloat << cases.d[i] << " / " << cases.t[i] << " gave " << quotients[i]
                          << ", the division " << expected;
            ++wrong;
        }
    }
}

TEST(ENGINE_SUITE(FitnessLanesTest), TargetsOutsideTheRangeHaveNoReciprocal)
{
    const std::vector<double> targets{4.0, -0.5, 0x1p400, 0x1p-400, 0x1p401, 0x1p-401, 0.0,
                                      std::numeric_limits<double>::infinity(), std::nan("")};
    const std::vector<double> expected{0.25, -2.0, 0x1p-400, 0x1p400, 0.0, 0.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(TargetReciprocals(targets), expected);
}

}  // namespace
