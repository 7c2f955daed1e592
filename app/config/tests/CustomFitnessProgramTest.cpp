/*
 * Checks the two script texts built around a user-written fitness body, together with the majority
 * value, the messages for the maximum fitness and the test for an empty body. The first text
 * stores the targets; the second zeroes the model outputs, fills the parameter array and calls the
 * body, and a script host gets them in that order. Failed builds surface as NumberedError, which
 * the tests compare by number.
 */
#include "config/core/CustomFitnessTest.h"

#include "shelltest/ScopedLocale.h"
#include "testruns/FakeDataSet.h"

#include "platform/ScriptHost.h"
#include "utilities/NumberedError.h"

#include <gtest/gtest.h>

#include <vector>

using namespace config;

namespace {

// A training set of one input column and the targets.
FakeDataSet Training(const std::vector<double>& pTargets)
{
    return FakeDataSet({std::vector<double>(pTargets.size(), 1.0), pTargets});
}

// pOnes must not exceed pSamples, because fill_n writes without a bounds check. OnesThenZeros(3,
// 10) gives three ones, then seven zeros.
std::vector<double> OnesThenZeros(int pOnes, int pSamples)
{
    std::vector<double> targets(static_cast<std::size_t>(pSamples), 0.0);
    std::fill_n(targets.begin(), pOnes, 1.0);
    return targets;
}

// Returns 0 when the build succeeds; an exception of another type than NumberedError escapes and
// fails the calling test.
long ErrorNumber(FakeDataSet& pTraining, std::int32_t pSamples, const QVariant& pThreshold = 0.5)
{
    try {
        BuildCustomFitnessProgram(pTraining, pSamples, false, pThreshold, QStringLiteral("return 1;"));
    } catch (const NumberedError& error) {
        return error.number();
    }
    return 0;
}

}  // namespace

TEST(CustomFitnessProgramTest, MajorityValue)
{
    struct Case {
        double sum;
        std::int32_t samples;
        bool classification;
        double majority;
    };
    // The sum of 0/1 targets counts the ones: 3 of 10 leaves 7 zeros, so 7 is the size of the
    // larger class. A single class, with 0 or 10 ones, gives 0, as does a run without
    // classification.
    const Case cases[] = {
        {3, 10, true, 7}, {5, 10, true, 5}, {7, 10, true, 7}, {10, 10, true, 0}, {0, 10, true, 0}, {3, 10, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MajorityValue(c.sum, c.samples, c.classification), c.majority) << c.sum << " of " << c.samples;
}

TEST(CustomFitnessProgramTest, TextsCarryTargetsAndParametersAsPointLiteralsInAnyLocale)
{
    const ScopedLocale comma(commaLocale());
    FakeDataSet training = Training({0.5, 1.5, 1.0, 99.0});
    const CustomFitnessProgram program =
        BuildCustomFitnessProgram(training, 3, false, 0.25, QStringLiteral("return aParameters[3];"));
    EXPECT_EQ(program.addedCode, "aOutputTarget = JSON.parse(\"[0.5,1.5,1]\");");
    // The targets 0.5, 1.5 and 1 have the mean 1 and the mean squared deviation (0.25 + 0.25 + 0)
    // / 3, which is the third value. The 99 lies beyond the three samples and reaches neither
    // text.
    EXPECT_EQ(program.evaluated, "aOutputModel = JSON.parse(\"[0,0,0]\");"
                                 "params = new Array(3, 1, 0.166666666666667, 0.25, 0);"
                                 "CustomFitness(params);function CustomFitness(aParameters){return aParameters[3];}");

    // The threshold stays one element: the body sees five parameters.
    platform::ScriptHost script;
    ASSERT_TRUE(script.addCode(program.addedCode).ok);
    EXPECT_EQ(script.evalNumber(program.evaluated), 0.25);
    EXPECT_EQ(script.evalNumber("params.length"), 5.0);
    EXPECT_EQ(script.evalNumber("aOutputTarget[0] + aOutputTarget.length"), 3.5);
}

TEST(CustomFitnessProgramTest, MajorityOfAClassificationRunReachesTheBody)
{
    const std::pair<int, const char*> cases[] = {{3, "7"}, {5, "5"}, {0, "0"}, {10, "0"}};
    for (const auto& [ones, majority] : cases) {
        FakeDataSet training = Training(OnesThenZeros(ones, 10));
        const CustomFitnessProgram program = BuildCustomFitnessProgram(training, 10, true, QVariant(), QString());
        // The null threshold leaves its place between the commas empty, so the majority stays in
        // the last of five places.
        EXPECT_TRUE(program.evaluated.contains(QStringLiteral(", , %1);").arg(majority))) << ones;
    }
}

TEST(CustomFitnessProgramTest, PreparationFailures)
{
    FakeDataSet training = Training({1, 2, 3});
    EXPECT_EQ(ErrorNumber(training, 0), 11);
    EXPECT_EQ(ErrorNumber(training, 4), 9);
    EXPECT_EQ(ErrorNumber(training, -1), 9);
    EXPECT_EQ(ErrorNumber(training, 3, QStringLiteral("abc")), 13);
    FakeDataSet huge = Training({1e308, 1e308});
    EXPECT_EQ(ErrorNumber(huge, 2), 6);
}

TEST(CustomFitnessProgramTest, MaxFitnessMessagesAndEmptyBodies)
{
    const ScopedLocale point(pointLocale());
    EXPECT_EQ(MaxFitnessMessage("", "Training"), "Max. Training Fitness is empty.");
    EXPECT_EQ(MaxFitnessMessage("0", "Testing"), "Max. Testing Fitness is invalid; must be greater than zero.");
    EXPECT_EQ(MaxFitnessMessage("-2", "Training"), "Max. Training Fitness is invalid; must be greater than zero.");
    EXPECT_EQ(MaxFitnessMessage("0.5", "Training"), std::nullopt);
    EXPECT_THROW(MaxFitnessMessage("abc", "Training"), NumberedError);

    EXPECT_TRUE(IsEmptyBody(""));
    EXPECT_TRUE(IsEmptyBody("   "));
    // Only spaces count as nothing; line breaks and tabs make a body.
    EXPECT_FALSE(IsEmptyBody("\n\n"));
    EXPECT_FALSE(IsEmptyBody(" \t "));
}
