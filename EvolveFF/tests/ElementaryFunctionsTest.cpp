// The elementary functions in their vector forms (the block kernels of every vector level that
// this processor runs) against their scalar form (calculadora) bit for bit, on hard arguments and
// on drawn ones; the scalar form's error against MPFR; and the special values that the C standard
// gives.
#include "EngineTest.h"
#include "VectorLevels.h"

#include "BlockKernels.h"
#include "BuiltInForms.h"
#include "Calculator.h"
#include "NativeFunctions.h"

#ifdef SOLVENAR_HAVE_MPFR
#include <mpfr.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace elementaryfunctionstest {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Largest = std::numeric_limits<double>::max();
constexpr double SmallestNormal = std::numeric_limits<double>::min();
constexpr double SmallestSubnormal = std::numeric_limits<double>::denorm_min();
constexpr double HalfPi = std::numbers::pi / 2;

// The built-ins of one argument made of elementary functions, and x^y.
std::vector<Long> ElementaryBuiltIns()
{
    std::vector<Long> numbers{5};
    for (Long n = 0; n < NativeFunctionCount; ++n)
        if (HasForm(n))
            numbers.push_back(n);
    return numbers;
}

// The built-ins that are one elementary function each, as SLEEF gives it.
const std::vector<Long> Elementaries{5, 7, 8, 9, 10, 18, 19, 20, 24, 25, 26, 30, 31, 32};

// Huge, tiny and subnormal values, ±0, ±∞, NaN, the neighbours of tan's poles and of the domain
// edges of asin, acos, ln and of exp's and sinh's overflow.
std::vector<double> HardArguments()
{
    std::vector<double> values{0.0,
                               1.0,
                               0.5,
                               2.0,
                               10.0,
                               1e-300,
                               SmallestNormal,
                               SmallestSubnormal,
                               1e-310,
                               3 * SmallestSubnormal,
                               1e22,
                               1e300,
                               Largest,
                               0x1p52,
                               0x1p53 + 2,
                               709.782712893384,
                               709.79,
                               710.4758600739439,
                               -745.1332191019411,
                               -745.14,
                               -708.4,
                               308.25471555991675,
                               -323.3062153431158,
                               1e-8,
                               0.7,
                               3.0};
    for (const double pole : {HalfPi, 3 * HalfPi, 101 * HalfPi, 1e6 * HalfPi})
        for (const double x : {pole, std::nextafter(pole, 0.0), std::nextafter(pole, Infinity)})
            values.push_back(x);
    for (const double edge : {1.0, 0.0})
        for (const double x : {std::nextafter(edge, -Infinity), std::nextafter(edge, Infinity)})
            values.push_back(x);
    const size_t positive = values.size();
    for (size_t i = 0; i < positive; ++i)
        values.push_back(-values[i]);
    values.insert(values.end(), {Infinity, -Infinity, NaN, -NaN});
    return values;
}

// Exponents for x^y beside the hard arguments: integers odd and even, halves, and those that
// overflow and underflow.
const std::vector<double> PowerExponents{0.0,  -0.0,  1.0,   -1.0,   2.0,    3.0,     -3.0,     0.5,       -0.5, 1.5,
                                         1e10, 1e-10, 1e300, -1e300, 1023.9, -1075.0, Infinity, -Infinity, NaN,  2.5};

// Drawn arguments of built-in `number`: half from the range where its values are of interest,
// half any bit pattern (every double, huge, subnormal, infinite and NaN ones among them).
std::vector<std::vector<double>> DrawnArguments(Long number, size_t n, std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const auto range = [&](double scale) { return scale * unit(rng); };
    const auto anyBits = [&] { return std::bit_cast<double>(rng()); };
    std::vector<std::vector<double>> args(static_cast<size_t>(NativeFunctionArity(number)), std::vector<double>(n));
    for (size_t k = 0; k < n; ++k) {
        const bool inRange = k % 2 == 0;
        double& x = args[0][k];
        switch (number) {
        case 5:  // x^y: exponents up to ±40, every other one an integer
            x = inRange ? range(1e3) : anyBits();
            args[1][k] = k % 4 < 2 ? std::round(range(40.0)) : range(40.0);
            break;
        case 7:
        case 30:
        case 31:
        case 33:
        case 34:
        case 35:
            x = inRange ? range(750.0) : anyBits();
            break;
        case 8:
            x = inRange ? range(330.0) : anyBits();
            break;
        case 24:
        case 25:
        case 38:
        case 40:
            x = inRange ? range(1.0) : anyBits();
            break;
        case 11:
        case 32:
            x = inRange ? range(40.0) : anyBits();
            break;
        default:
            x = inRange ? range(1e4) : anyBits();
            break;
        }
    }
    return args;
}

bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// The same bits, or NaN for NaN: the sign of a NaN may differ between the forms, and never counts,
// since a NaN value fails its chromosome or sample whatever its bits.
bool SameValue(double a, double b)
{
    return SameBits(a, b) || (std::isnan(a) && std::isnan(b));
}

// Built-in `number` on the columns, in the block kernels of `level` and in calculadora: the first
// argument index where the two differ (SameValue), or n.
size_t FirstDifference(Long number, VectorLevel level, const std::vector<std::vector<double>>& columns,
                       std::vector<double>& out, double& vector, double& scalar)
{
    const size_t n = columns[0].size();
    const double* args[MaxArity] = {};
    for (size_t i = 0; i < columns.size(); ++i)
        args[i] = columns[i].data();
    out.assign(n, 0.0);
    KernelsOf(level).function(number, args, out.data(), n);
    for (size_t k = 0; k < n; ++k) {
        double x[MaxArity] = {};
        for (size_t i = 0; i < columns.size(); ++i)
            x[i] = columns[i][k];
        scalar = calculadora(number, x);
        vector = out[k];
        if (!SameValue(vector, scalar))
            return k;
    }
    return n;
}

std::string ArgumentsAt(const std::vector<std::vector<double>>& columns, size_t k)
{
    std::string text;
    char buffer[40];
    for (const std::vector<double>& column : columns) {
        std::snprintf(buffer, sizeof buffer, "%s%a", text.empty() ? "" : ", ", column[k]);
        text += buffer;
    }
    return text;
}

void ExpectScalarBits(Long number, const std::vector<std::vector<double>>& columns, const std::string& what)
{
    std::vector<double> out;
    for (const VectorLevel level : RunnableVectorLevels()) {
        double vector = 0.0;
        double scalar = 0.0;
        const size_t k = FirstDifference(number, level, columns, out, vector, scalar);
        EXPECT_EQ(k, columns[0].size()) << "function " << number << " at level " << VectorLevelName(level) << ", "
                                        << what << ", on " << ArgumentsAt(columns, k) << ": " << vector << " for "
                                        << scalar;
    }
}

TEST(ENGINE_SUITE(ElementaryFunctionsTest), VectorFormsGiveTheScalarBitsOnHardArguments)
{
    const std::vector<double> hard = HardArguments();
    for (const Long number : ElementaryBuiltIns()) {
        std::vector<std::vector<double>> columns(static_cast<size_t>(NativeFunctionArity(number)));
        if (number == 5) {
            std::vector<double> exponents = PowerExponents;
            exponents.insert(exponents.end(), hard.begin(), hard.end());
            for (const double x : hard)
                for (const double y : exponents) {
                    columns[0].push_back(x);
                    columns[1].push_back(y);
                }
        } else {
            columns[0] = hard;
        }
        ExpectScalarBits(number, columns, "hard arguments");
    }
}

TEST(ENGINE_SUITE(ElementaryFunctionsTest), VectorFormsGiveTheScalarBitsOnDrawnArguments)
{
    constexpr size_t Drawn = 1000000;
    const uint32_t seed = TestEngineSeed();
    std::cout << "Arguments drawn from seed " << seed << " (" << EngineSeedVariable << ")" << std::endl;
    std::mt19937_64 rng(seed);
    for (const Long number : Elementaries)
        ExpectScalarBits(number, DrawnArguments(number, Drawn, rng), "drawn arguments");
}

// The values that the C standard gives at the special arguments, and sin(1e300) a number.
TEST(ENGINE_SUITE(ElementaryFunctionsTest), SpecialValuesAreThoseOfTheCStandard)
{
    const struct {
        Long number;
        double x, y;
        double expected;
    } cases[] = {
        {7, Infinity, 0, Infinity},
        {7, -Infinity, 0, 0.0},
        {7, 710.0, 0, Infinity},
        {7, -0.0, 0, 1.0},
        {9, 0.0, 0, -Infinity},
        {9, -0.0, 0, -Infinity},
        {9, -1.0, 0, NaN},
        {9, 1.0, 0, 0.0},
        {9, Infinity, 0, Infinity},
        {10, 0.0, 0, -Infinity},
        {10, -1e-300, 0, NaN},
        {10, 1000.0, 0, 3.0},
        {18, -0.0, 0, -0.0},
        {18, Infinity, 0, NaN},
        {19, -Infinity, 0, NaN},
        {20, -0.0, 0, -0.0},
        {24, 1.0000000000000002, 0, NaN},
        {24, -1.0, 0, -HalfPi},
        {25, -1.0000000000000002, 0, NaN},
        {25, 1.0, 0, 0.0},
        {26, Infinity, 0, HalfPi},
        {26, -0.0, 0, -0.0},
        {30, 711.0, 0, Infinity},
        {30, -711.0, 0, -Infinity},
        {31, -711.0, 0, Infinity},
        {32, Infinity, 0, 1.0},
        {32, -0.0, 0, -0.0},
        {5, -8.0, 0.5, NaN},
        {5, 0.0, -1.0, Infinity},
        {5, -0.0, -1.0, -Infinity},
        {5, -2.0, 3.0, -8.0},
        {5, 1.0, NaN, 1.0},
        {5, NaN, 0.0, 1.0},
        {5, -1.0, Infinity, 1.0},
        {5, 0.5, -Infinity, Infinity},
        {5, 10.0, 400.0, Infinity},
        {8, 400.0, 0, Infinity},
        {8, -400.0, 0, 0.0},
        {8, 2.0, 0, 100.0},
    };
    for (const auto& c : cases) {
        const double args[MaxArity] = {c.x, c.y, 0, 0};
        const double value = calculadora(c.number, args);
        EXPECT_TRUE(SameValue(value, c.expected))
            << "function " << c.number << " on " << c.x << ", " << c.y << ": " << value << " for " << c.expected;
    }
    for (const Long number : {18, 19}) {
        const double args[MaxArity] = {1e300, 0, 0, 0};
        const double value = calculadora(number, args);
        EXPECT_TRUE(value >= -1.0 && value <= 1.0) << "function " << number << " on 1e300: " << value;
    }
    const double huge[MaxArity] = {1e300, 0, 0, 0};
    EXPECT_TRUE(std::isfinite(calculadora(20, huge)));
    // sinh and cosh are finite up to where their values overflow, as in the C library.
    for (const Long number : {30, 31})
        for (const double x : {710.0, -710.3, 710.4758600739439}) {
            const double args[MaxArity] = {x, 0, 0, 0};
            const double value = calculadora(number, args);
            EXPECT_TRUE(std::isfinite(value) && std::fabs(value) > 1e308) << "function " << number << " on " << x;
        }
}

#ifdef SOLVENAR_HAVE_MPFR

// The value of built-in `number` (one of Elementaries) on x (and y) in `precision` bits.
void Exact(Long number, double x, double y, mpfr_t result)
{
    mpfr_t a;
    mpfr_t b;
    mpfr_inits2(64, a, b, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_set_d(b, y, MPFR_RNDN);
    switch (number) {
    case 5:
        mpfr_pow(result, a, b, MPFR_RNDN);
        break;
    case 7:
        mpfr_exp(result, a, MPFR_RNDN);
        break;
    case 8:
        mpfr_exp10(result, a, MPFR_RNDN);
        break;
    case 9:
        mpfr_log(result, a, MPFR_RNDN);
        break;
    case 10:
        mpfr_log10(result, a, MPFR_RNDN);
        break;
    case 18:
        mpfr_sin(result, a, MPFR_RNDN);
        break;
    case 19:
        mpfr_cos(result, a, MPFR_RNDN);
        break;
    case 20:
        mpfr_tan(result, a, MPFR_RNDN);
        break;
    case 24:
        mpfr_asin(result, a, MPFR_RNDN);
        break;
    case 25:
        mpfr_acos(result, a, MPFR_RNDN);
        break;
    case 26:
        mpfr_atan(result, a, MPFR_RNDN);
        break;
    case 30:
        mpfr_sinh(result, a, MPFR_RNDN);
        break;
    case 31:
        mpfr_cosh(result, a, MPFR_RNDN);
        break;
    default:
        mpfr_tanh(result, a, MPFR_RNDN);
        break;
    }
    mpfr_clears(a, b, static_cast<mpfr_ptr>(nullptr));
}

// The error of `value` in units of the last place of a double at the exact value (the smallest
// subnormal below the normal range; the largest double's above it); 0 where both are NaN or
// the same infinity, infinite where only one is NaN.
double UlpError(double value, mpfr_t exact, mpfr_t scratch)
{
    if (mpfr_nan_p(exact) || std::isnan(value))
        return mpfr_nan_p(exact) && std::isnan(value) ? 0.0 : Infinity;
    if (mpfr_inf_p(exact) && std::isinf(value))
        return mpfr_sgn(exact) == (value > 0 ? 1 : -1) ? 0.0 : Infinity;
    if (mpfr_inf_p(exact))
        return Infinity;
    if (std::isinf(value)) {
        // Rounded past the largest double: within 1 ULP where the exact value lies beyond it.
        mpfr_set_d(scratch, std::copysign(Largest, value), MPFR_RNDN);
        return mpfr_cmpabs(exact, scratch) > 0 ? 1.0 : Infinity;
    }
    const long exponent = mpfr_zero_p(exact) ? -2000 : static_cast<long>(mpfr_get_exp(exact));
    const long ulpExponent = std::min(std::max(exponent - 53, -1074L), 1023L - 52L);
    mpfr_set_d(scratch, value, MPFR_RNDN);
    mpfr_sub(scratch, scratch, exact, MPFR_RNDN);
    mpfr_abs(scratch, scratch, MPFR_RNDN);
    mpfr_mul_2si(scratch, scratch, -ulpExponent, MPFR_RNDN);
    return mpfr_get_d(scratch, MPFR_RNDN);
}

// The scalar form (and so every vector form, which gives its bits) within 1 ULP of the exact
// value on the drawn arguments (sinh and cosh next to their overflow within 2.1), and the largest
// error of each function printed.
TEST(ENGINE_SUITE(ElementaryFunctionsTest), ScalarFormsAreWithinOneUlpOnDrawnArguments)
{
    constexpr size_t Drawn = 1000000;
    const uint32_t seed = TestEngineSeed();
    std::cout << "Arguments drawn from seed " << seed << " (" << EngineSeedVariable << ")" << std::endl;
    std::mt19937_64 rng(seed);
    mpfr_t exact;
    mpfr_t scratch;
    mpfr_inits2(96, exact, scratch, static_cast<mpfr_ptr>(nullptr));
    for (const Long number : Elementaries) {
        const std::vector<std::vector<double>> args = DrawnArguments(number, Drawn, rng);
        double largest = 0.0;  // error
        double beyond = 0.0;   // error over its bound
        size_t worst = 0;
        for (size_t k = 0; k < Drawn; ++k) {
            const double x = args[0][k];
            const double y = args.size() > 1 ? args[1][k] : 0.0;
            const double xy[MaxArity] = {x, y, 0, 0};
            Exact(number, x, y, exact);
            const double error = UlpError(calculadora(number, xy), exact, scratch);
            // SLEEF bounds sinh and cosh to 1 ULP up to |x| = 709; from there to where they
            // overflow (SLEEF's overflow too early there, mended in BuiltInForms.h) 2.1 ULP hold.
            const double bound = (number == 30 || number == 31) && std::fabs(x) > 709.0 ? 2.1 : 1.0;
            largest = std::max(largest, error);
            if (!(error / bound <= beyond)) {
                beyond = error / bound;
                worst = k;
            }
        }
        std::cout << "function " << number << ": at most " << largest << " ULP" << std::endl;
        EXPECT_LE(beyond, 1.0) << "function " << number << " on " << ArgumentsAt(args, worst);
    }
    mpfr_clears(exact, scratch, static_cast<mpfr_ptr>(nullptr));
}

#else

TEST(ENGINE_SUITE(ElementaryFunctionsTest), ScalarFormsAreWithinOneUlpOnDrawnArguments)
{
    if (std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true")
        FAIL() << "MPFR is not installed (libmpfr-dev; CI needs it: scripts/setup-checks)";
    GTEST_SKIP() << "MPFR is not installed (libmpfr-dev, scripts/setup-checks)";
}

#endif

}  // namespace
}  // namespace elementaryfunctionstest
