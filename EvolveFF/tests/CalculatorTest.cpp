/*
 * Checks calculadora, which evaluates a built-in function chosen by number, on three kinds of
 * input. A table of hand-worked rows covers ordinary values and also proves that no function
 * number is left without a row. A second list feeds arguments that have no finite result, and the
 * last test passes numbers that match no function and compares the text printed to stdout.
 */
#include "EngineTest.h"

#include "Calculator.h"
#include "NativeFunctions.h"

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr double HalfPi = 1.5707963267948966;

// One call and its result. The length of args must equal the function's arity, and a row that
// expects 0 must be exact, because the relative tolerance shrinks to nothing there.
struct CalculatorCase {
    Long number;
    std::vector<double> args;
    double expected;
    bool exact;  // arithmetic and comparisons; transcendental functions within 1e-12 relative
};

// Every built-in function with values worked out by hand.
const std::vector<CalculatorCase> AllFunctions{
    {0, {2, 3}, 5, true},
    {1, {2, 3}, -1, true},
    {2, {2, 3}, 6, true},
    {3, {3, 4}, 0.75, true},
    {4, {-7, 3}, -1, true},  // the sign of x
    {5, {2, 10}, 1024, true},
    {6, {2.25}, 1.5, true},
    {7, {1}, 2.718281828459045, false},
    {8, {-2}, 0.01, false},
    {9, {10}, 2.302585092994046, false},
    {10, {1000}, 3, false},
    {11, {0}, 0.5, true},
    {12, {-2.5}, -3, true},
    {13, {-2.5}, -2, true},
    {14, {-3.5}, 3.5, true},
    {15, {4}, 0.25, true},
    {16, {-1.25}, -1.25, true},
    {17, {-1.25}, 1.25, true},
    {18, {HalfPi / 3}, 0.5, false},
    {19, {0}, 1, false},
    {20, {HalfPi / 2}, 1, false},
    {21, {HalfPi}, 1, false},
    {22, {0}, 1, false},
    {23, {HalfPi / 2}, 1, false},
    {24, {1}, HalfPi, false},
    {25, {0}, HalfPi, false},
    {26, {1}, HalfPi / 2, false},
    {27, {2}, 0.8570719478501311, false},   // atan(2 / sqrt(3))
    {27, {-2}, -3.998664601439924, false},  // -0.857… - π
    {28, {2}, 2.4278682746450277, false},   // 0.857… + π/2
    {28, {-2}, -2.4278682746450277, false},
    {29, {0}, HalfPi, false},
    {29, {1}, 2.356194490192345, false},
    {30, {1}, 1.1752011936438014, false},
    {31, {1}, 1.5430806348152437, false},
    {32, {1}, 0.7615941559557649, false},
    {33, {1}, 0.8509181282393216, false},
    {34, {1}, 0.6480542736638855, false},
    {35, {1}, 1.3130352854993312, false},
    {36, {1}, 0.881373587019543, false},     // ln(1 + √2)
    {37, {2}, 1.3169578969248166, false},    // ln(2 + √3)
    {38, {0.5}, 0.5493061443340549, false},  // ln(3) / 2
    {39, {1}, 0.881373587019543, false},
    {39, {-1}, -0.881373587019543, false},
    {40, {0.5}, 1.3169578969248166, false},
    {41, {2}, 0.5493061443340549, false},
    {42, {-1, 5}, 1, true},
    {42, {0, 5}, 0, true},
    {43, {-1, 0}, 1, true},
    {43, {-1, -2}, 0, true},
    {44, {-1, -2}, 1, true},
    {44, {-1, 2}, 0, true},
    {45, {0, 0}, 1, true},
    {45, {0, -1}, 0, true},
    {46, {3, 5}, 3, true},
    {46, {4, 4}, 4, true},
    {47, {3, 5}, 5, true},
    {48, {5, 3}, 3, true},
    {49, {3, 5}, 5, true},
    {50, {3, 5}, 5, true},
    {50, {3, 3}, 3, true},
    {51, {3, 5}, 3, true},
    {51, {3, 3}, 3, true},
    {52, {1, 2}, 1, true},
    {52, {2, 2}, 0, true},
    {53, {2, 2}, 0, true},
    {53, {3, 2}, 1, true},
    {54, {2, 2}, 1, true},
    {55, {1, 2}, 0, true},
    {56, {2, 2}, 1, true},
    {57, {2, 2}, 0, true},
    {58, {-1, 10, 20}, 10, true},
    {58, {0, 10, 20}, 20, true},
    {59, {1, 10, 20}, 10, true},
    {60, {0, 10, 20}, 10, true},
    {61, {-1, 10, 20}, 20, true},
    {62, {0, 10, 20}, 10, true},
    {63, {0, 10, 20}, 20, true},
    {64, {1, 2, 10, 20}, 10, true},
    {65, {1, 2, 10, 20}, 20, true},
    {66, {2, 2, 10, 20}, 10, true},
    {67, {1, 2, 10, 20}, 20, true},
    {68, {2, 2, 10, 20}, 10, true},
    {69, {2, 2, 10, 20}, 20, true},
};

// Runs the table row by row, marking each function number it meets, then looks for numbers never
// marked. A new built-in function therefore fails this test until it gets a row.
TEST(ENGINE_SUITE(CalculatorTest), EveryBuiltInFunctionGivesItsValue)
{
    std::vector<bool> covered(NativeFunctionCount, false);
    for (const CalculatorCase& c : AllFunctions) {
        // Asserted rather than expected: a row with the wrong number of arguments would make its
        // value meaningless, so the test stops there and later rows do not run.
        ASSERT_EQ(static_cast<Long>(c.args.size()), NativeFunctionArity(c.number)) << "function " << c.number;
        // Slots past the arity hold values the function must not read.
        std::vector<double> args = c.args;
        // A row with {2, 3} is passed as {2, 3, NaN, NaN}. If arithmetic picks up a spare slot,
        // the result turns into NaN, which fails both comparisons below.
        args.resize(4, std::nan(""));
        const double value = calculadora(c.number, args.data());
        if (c.exact) {
            EXPECT_EQ(value, c.expected) << "function " << c.number;
        } else {
            // The margin scales with the expected value: 3 allows an error of 3e-12, while 0.01
            // allows 1e-14.
            EXPECT_NEAR(value, c.expected, 1e-12 * std::fabs(c.expected)) << "function " << c.number;
        }
        // The index is unchecked, so row numbers must lie between 0 and NativeFunctionCount - 1.
        covered[static_cast<size_t>(c.number)] = true;
    }
    for (Long n = 0; n < NativeFunctionCount; ++n)
        EXPECT_TRUE(covered[static_cast<size_t>(n)]) << "function " << n;
}

// Accepts infinity and NaN alike: 1 / 0 gives the first and 0 / 0 the second, both through
// function 3. The argument 800 for function 7 is a plain overflow, since e^800 exceeds the range
// of a double.
TEST(ENGINE_SUITE(CalculatorTest), OutsideTheDomainTheValueIsNotFinite)
{
    const struct {
        Long number;
        double x, y;
    } cases[] = {{3, 1, 0},  {3, 0, 0},    {6, -1, 0},   {9, 0, 0},  {24, 2, 0},   {7, 800, 0},
                 {15, 0, 0}, {27, 0.5, 0}, {37, 0.5, 0}, {38, 1, 0}, {5, -8, 0.5}, {35, 0, 0}};
    for (const auto& c : cases) {
        // Functions of one argument have y listed as 0, and the two last slots are filled only to
        // keep the array at four values.
        const double args[4] = {c.x, c.y, 0, 0};
        EXPECT_FALSE(std::isfinite(calculadora(c.number, args))) << "function " << c.number << " on " << c.x;
    }
}

TEST(ENGINE_SUITE(CalculatorTest), AnUnknownNumberWritesItsMessageAndGivesZero)
{
    const double args[4] = {1, 2, 3, 4};
    // 70 comes right after the highest number in the table, 75 lies further out, and -1 is below
    // the first.
    for (const Long number : {75, 70, -1}) {
        testing::internal::CaptureStdout();
        const double value = calculadora(number, args);
        // Ends the capture before any check runs, so failure reports reach the real stdout and the
        // next pass can start a new capture.
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(value, 0.0);
        // The message depends on WithConstants: when it is true the text for 75 ends in
        // "numeroFuncao: 75", otherwise the number is not printed.
        const std::string expected = WithConstants
                                         ? "Switch calculadora vazio! - numeroFuncao: " + std::to_string(number) + "\n"
                                         : std::string("Switch calculadora vazio!\n");
        EXPECT_EQ(output, expected);
    }
}

}  // namespace
