// Script functions from other people's run files through the libraries as a host binds them: an
// endless loop or an endless recursion ends the run after one time-out with ScriptStopped, and the
// host goes on with its next run.
#include "EngineLibrary.h"
#include "EvolveFF/EngineApi.h"
#include "RunFileFixture.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

using namespace enginetest;

namespace {

// Where the hostile script sits.
struct ScriptCase {
    const char* name;
    std::function<void(RunFileFixture&)> install;
};

const ScriptCase Cases[] = {
    // The only function of the set: every chromosome calls it.
    {"DynamicLoop",
     [](RunFileFixture& r) { r.setFunctions({DynamicFunction(300, 2, "g", "(a, b)", "{ while (true) {} }")}); }},
    {"DynamicRecursion",
     [](RunFileFixture& r) { r.setFunctions({DynamicFunction(300, 2, "g", "(a, b)", "{ return g(a, b) + 1; }")}); }},
    {"UserFunctionLoop",
     [](RunFileFixture& r) {
         r.set("UDF#UseUDFs", "True", 11)
             .setFunctions(r.dynamicItems(), {UserFunction(400, "u", "{ while (true) {} }")});
     }},
    {"UserFunctionRecursion",
     [](RunFileFixture& r) {
         r.set("UDF#UseUDFs", "True", 11)
             .setFunctions(r.dynamicItems(), {UserFunction(400, "u", "{ return u() + 1; }")});
     }},
    {"CustomFitnessLoop",
     [](RunFileFixture& r) {
         r.set("set_ff#ErrorType", 13, 2).set("set_ff#CustomFitnessFunction", "while (true) {}");
     }},
    {"CustomFitnessRecursion",
     [](RunFileFixture& r) {
         r.set("set_ff#ErrorType", 13, 2)
             .set("set_ff#CustomFitnessFunction", "function deeper(n) { return deeper(n + 1) + 1; } return deeper(0);");
     }},
};

// The parameters: whether the library has random constants, and the case.
class ScriptStopLibraryTest : public ::testing::TestWithParam<std::tuple<bool, int>> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(library.isLoaded());
    }

    const ScriptCase& scriptCase() const { return Cases[std::get<1>(GetParam())]; }

    QByteArray write(const RunFileFixture& fixture)
    {
        return fixture.write(dir.filePath(QString("run%1.dov").arg(++files))).toUtf8();
    }

    // Ten generations without callbacks.
    int32_t evolve(const QByteArray& run)
    {
        const QByteArray best = dir.filePath(QString("best%1.bin").arg(++files)).toUtf8();
        int32_t count = 0;
        if (std::get<0>(GetParam()))
            return library.bind<EngineExports::Constants::EvolveMainFF>("EvolveMainFF")(
                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 10, 0, 0, 0, 0, run.constData(), best.constData(),
                nullptr, 0, nullptr, 0, &count);
        return library.bind<EngineExports::Plain::EvolveMainFF>("EvolveMainFF")(
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 10, 0, 0, 0, 0, run.constData(), best.constData(),
            nullptr, 0, &count);
    }

    QTemporaryDir dir;
    int files = 0;
    EngineLibrary library{std::get<0>(GetParam()) ? OSTRELNC_PATH : OSTREL_PATH};
};

INSTANTIATE_TEST_SUITE_P(Builds, ScriptStopLibraryTest, ::testing::Combine(::testing::Bool(), ::testing::Range(0, 6)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
                             return std::string(std::get<0>(info.param) ? "Ostrelnc" : "Ostrel") +
                                    Cases[std::get<1>(info.param)].name;
                         });

TEST_P(ScriptStopLibraryTest, TheFirstStopEndsTheRunAfterOneTimeOutAndTheHostGoesOn)
{
    // The default time-out: set_ff#CFFTimeout 0 counts as 3,000 ms.
    RunFileFixture hostile;
    hostile.set("set_ff#CFFTimeout", 0.0);
    scriptCase().install(hostile);
    const QByteArray run = write(hostile);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(evolve(run), EngineResult::ScriptStopped);
    EXPECT_LT(timer.elapsed(), 2 * 3000);  // less than two time-outs

    EXPECT_EQ(evolve(write(RunFileFixture())), EngineResult::Done);
}

}  // namespace
