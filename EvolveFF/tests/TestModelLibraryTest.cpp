// TestModel and TestingMainFF through the libraries as a host binds them: figures of one call
// never reach the next, and a sample the model is undefined on weighs as the scoring rules say.
#include "EngineLibrary.h"
#include "EvolveFF/EngineApi.h"
#include "ModelCodes.h"
#include "RunFileFixture.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace enginetest;

namespace {

// Planted in the fitness before a call, so that a call that returns Done without writing its
// result is noticed.
constexpr double Unwritten = 12345.0;

// Each test runs on both libraries: the parameter is whether the library has random constants.
class TestModelLibraryTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test binds functions of
        // a library that did not load.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(library.isLoaded());
    }

    bool constants() const { return GetParam(); }

    QByteArray write(const RunFileFixture& fixture)
    {
        // The counter gives each run its own file (run1.dov, run2.dov), so a test can keep several
        // runs side by side and alternate between them.
        return fixture.write(dir.filePath(QString("run%1.dov").arg(++files))).toUtf8();
    }

    // A model of three genes of head 7 with its constants.
    void setModel(const std::vector<std::vector<int32_t>>& genes)
    {
        codes = ModelOf({3, 7, 2, constants()}, genes);
        // Three genes take 3 * ConstantsPerGene values; the plain library has no constants and the
        // vector stays empty.
        modelConstants.assign(constants() ? 3 * ConstantsPerGene : 0, 1.5);
    }

    int32_t testModel(const QByteArray& run, double& fitness)
    {
        const auto length = static_cast<int32_t>(codes.size());
        // Both libraries export the same name with different parameters: the one with constants
        // also takes their array and length. The bound type has to match the loaded library, hence
        // the branch. The one run file serves as both settings and data.
        if (constants())
            return library.bind<EngineExports::Constants::TestModel>("TestModel")(
                run.constData(), run.constData(), codes.data(), length, modelConstants.data(),
                static_cast<int32_t>(modelConstants.size()), &fitness);
        return library.bind<EngineExports::Plain::TestModel>("TestModel")(run.constData(), run.constData(),
                                                                          codes.data(), length, &fitness);
    }

    int32_t testingMain(const QByteArray& run, double* results)
    {
        const auto length = static_cast<int32_t>(codes.size());
        // Runs without a sample callback on data set 1, the training samples. As in testModel, the
        // signature depends on the library.
        if (constants())
            return library.bind<EngineExports::Constants::TestingMainFF>("TestingMainFF")(
                nullptr, 1, run.constData(), results, codes.data(), length, modelConstants.data(),
                static_cast<int32_t>(modelConstants.size()));
        return library.bind<EngineExports::Plain::TestingMainFF>("TestingMainFF")(nullptr, 1, run.constData(), results,
                                                                                  codes.data(), length);
    }

    QTemporaryDir dir;
    int files = 0;
    // Loaded once for each test along with the fixture. Calls within a test share it, which is
    // what lets a test look for figures left behind by an earlier call.
    EngineLibrary library{GetParam() ? OSTRELNC_PATH : OSTREL_PATH};
    std::vector<int32_t> codes;
    std::vector<double> modelConstants;
};

// The parameter becomes a readable suffix, so a failure names the library: Ostrel for false,
// Ostrelnc for true.
INSTANTIATE_TEST_SUITE_P(Builds, TestModelLibraryTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ostrelnc" : "Ostrel"; });

// d0 + d1, and two genes that give 0.
const std::vector<std::vector<int32_t>> SumModel = {
    {Plus, Terminal(0), Terminal(1)}, {Minus, Terminal(0), Terminal(0)}, {Minus, Terminal(0), Terminal(0)}};

TEST_P(TestModelLibraryTest, TheLargerClassOfAnEarlierClassificationCallIsNotSeenByTheCustomFitness)
{
    SampleRows classes;
    for (int i = 0; i < 10; ++i)
        classes.push_back({1.0 + i, 0.5 * i, i < 3 ? 1.0 : 0.0});  // 3 ones: the larger class holds 7
    const QByteArray classification = write(
        RunFileFixture().set("set_gen#ProblemCategory", 1, 2).set("set_ff#ErrorType", 11, 2).setSamples(1, classes));
    // The custom function returns aParameters[4] + 1, so a fitness of 1 means that parameter was
    // 0. If the 7 of the classification run were still there, the result would be 8.
    const QByteArray custom = write(RunFileFixture()
                                        .set("set_ff#ErrorType", 13, 2)
                                        .set("set_ff#CustomFitnessFunction", "return aParameters[4] + 1;"));
    setModel(SumModel);

    // The first call gives the result before any classification; the same call is repeated after
    // one and must not change.
    double fitness = Unwritten;
    ASSERT_EQ(testModel(custom, fitness), EngineResult::Done);
    EXPECT_EQ(fitness, 1.0);
    double results[EvaluationResultsSize] = {};
    ASSERT_EQ(testingMain(classification, results), EngineResult::Done);
    // Planted again, or the 1.0 of the first call would hide a second call that writes nothing.
    fitness = Unwritten;
    ASSERT_EQ(testModel(custom, fitness), EngineResult::Done);
    EXPECT_EQ(fitness, 1.0);  // a function-finding run has no larger class: 0
}

TEST_P(TestModelLibraryTest, AModelWhoseLastGeneOrLinkingIsUndefinedOnTheLastSampleScoresZero)
{
    // d1 is 0 on the last sample only.
    SampleRows rows;
    // The second input runs from 0.5 to 4.5 over nine samples and is 0 on the tenth, so nine
    // defined samples have been evaluated before the model fails.
    for (int i = 0; i < 10; ++i)
        rows.push_back({1.0 + i, i == 9 ? 0.0 : 0.5 * (i + 1), 2.0});
    const std::vector<int32_t> zero{Minus, Terminal(0), Terminal(0)};
    struct Case {
        const char* what;
        char linking;
        std::vector<std::vector<int32_t>> genes;
    };
    // In the first case only the third gene divides by zero. In the second all genes are defined
    // and only the linking fails, as 10 / 10 / 0 on the last sample.
    const Case cases[] = {
        {"last gene d0 / d1", '+', {zero, zero, {Divide, Terminal(0), Terminal(1)}}},
        {"linking d0 / d0 / d1", '/', {{Terminal(0)}, {Terminal(0)}, {Terminal(1)}}},
    };
    for (const Case& c : cases) {
        setModel(c.genes);
        for (const int errorType : {0, 1, 3, 6}) {
            SCOPED_TRACE(std::string(c.what) + ", fitness function " + std::to_string(errorType));
            // The linking function is stored as its character code, for example 47 for '/'.
            const QByteArray run = write(RunFileFixture()
                                             .set("set_ff#ErrorType", errorType, 2)
                                             .set("set_gen#LinkingFunction", int(c.linking), 2)
                                             .setSamples(1, rows));
            double fitness = Unwritten;
            ASSERT_EQ(testModel(run, fitness), EngineResult::Done);
            EXPECT_EQ(fitness, 0.0);
        }
    }
}

TEST_P(TestModelLibraryTest, AUserFunctionTakesPartWhenUseUdfsIsABooleanTrue)
{
    // The model is the user function alone, on every gene: known to the run only when it is used.
    setModel({{400}, {400}, {400}});
    // With "False" the function is not part of the run, so code 400 matches nothing and the model
    // is refused. Both spellings of true have to let it in.
    const std::pair<const char*, int32_t> cases[] = {
        {"True", EngineResult::Done}, {"1", EngineResult::Done}, {"False", EngineResult::InvalidModel}};
    for (const auto& [use, expected] : cases) {
        SCOPED_TRACE(use);
        RunFileFixture fixture;
        // setFunctions takes both lists, so the fixture's own dynamic items are handed back to
        // keep the function set while the user function is added.
        fixture.set("UDF#UseUDFs", use, 11)
            .setFunctions(fixture.dynamicItems(), {UserFunction(400, "u", "{ return terminals[0] * terminals[1]; }")});
        double results[EvaluationResultsSize] = {};
        EXPECT_EQ(testingMain(write(fixture), results), expected);
    }
}

}  // namespace
