// The engine libraries in a host as plain as a test driver: no Qt application object anywhere in
// the process. Script functions must work there as well, and the host must survive every call.
#include "EngineLibrary.h"
#include "EvolveFF/EngineApi.h"
#include "ModelCodes.h"
#include "RunFileFixture.h"

#include "enginetest/TestEngineSeed.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace enginetest;

namespace {

// Each test runs on both libraries: the parameter is whether the library has random constants.
class PlainHostTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QCoreApplication::instance(), nullptr);
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(library.isLoaded());
        // No test main of ours runs here: the test process's engine seed is fixed by hand.
        ASSERT_TRUE(FixEngineSeed(library.handle(), TestEngineSeed()));
    }

    QByteArray write(const RunFileFixture& fixture)
    {
        return fixture.write(dir.filePath(QString("run%1.dov").arg(++files))).toUtf8();
    }

    // A run with a custom fitness function and a dynamically defined function.
    QByteArray writeScripted()
    {
        RunFileFixture scripted;
        scripted.set("set_ff#ErrorType", 13, 2)
            .set("set_ff#CustomFitnessFunction",
                 "var e = 0; for (var i = 0; i < aOutputTarget.length; i++) e += Math.abs(aOutputTarget[i] - "
                 "aOutputModel[i]); return 1000 / (1 + e);")
            .dynamicItems()
            .push_back(DynamicFunction(300, 2, "g", "(a, b)", "{ return a - 2 * b; }"));
        return write(scripted);
    }

    // Three generations without callbacks.
    int32_t evolve(const QByteArray& run)
    {
        const QByteArray best = dir.filePath(QString("best%1.bin").arg(++files)).toUtf8();
        int32_t count = 0;
        if (GetParam())
            return library.bind<EngineExports::Constants::EvolveMainFF>("EvolveMainFF")(
                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 3, 0, 0, 0, 0, run.constData(), best.constData(),
                nullptr, 0, nullptr, 0, &count);
        return library.bind<EngineExports::Plain::EvolveMainFF>("EvolveMainFF")(
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 3, 0, 0, 0, 0, run.constData(), best.constData(),
            nullptr, 0, &count);
    }

    // The fitness of a model of the fixture's shape (3 genes, head 7) on its training set.
    int32_t testModel(const QByteArray& run)
    {
        const std::vector<int32_t> codes =
            ModelOf(ModelShape{3, 7, 2, GetParam()}, {{Plus, Times, Terminal(0), Terminal(0), Terminal(1)}});
        const std::vector<double> constants(GetParam() ? 3 * 10 : 0, 1.0);
        const auto length = static_cast<int32_t>(codes.size());
        double fitness = 0.0;
        if (GetParam())
            return library.bind<EngineExports::Constants::TestModel>("TestModel")(
                run.constData(), run.constData(), codes.data(), length, constants.data(),
                static_cast<int32_t>(constants.size()), &fitness);
        return library.bind<EngineExports::Plain::TestModel>("TestModel")(run.constData(), run.constData(),
                                                                          codes.data(), length, &fitness);
    }

    QTemporaryDir dir;
    int files = 0;
    EngineLibrary library{GetParam() ? OSTRELNC_PATH : OSTREL_PATH};
};

INSTANTIATE_TEST_SUITE_P(Builds, PlainHostTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ostrelnc" : "Ostrel"; });

TEST_P(PlainHostTest, RunsWithAndWithoutScriptsEvolveTwiceInARow)
{
    const QByteArray plain = write(RunFileFixture());
    const QByteArray withScripts = writeScripted();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(evolve(plain), EngineResult::Done);
        EXPECT_EQ(evolve(withScripts), EngineResult::Done);
        EXPECT_EQ(testModel(plain), EngineResult::Done);
        EXPECT_EQ(testModel(withScripts), EngineResult::Done);
        EXPECT_EQ(QCoreApplication::instance(), nullptr);  // nothing of the calls stays behind
    }
}

// A host that calls from a worker thread of its own gets no warning about where the application
// object that the engine makes for the call's script engines lives.
TEST_P(PlainHostTest, ACallFromAWorkerThreadWritesNothingOnStandardError)
{
    QThread::currentThread();  // Qt knows this thread as the host's main thread
    const QByteArray withScripts = writeScripted();
    int32_t code = -1;
    ::testing::internal::CaptureStderr();
    std::thread worker([&] { code = evolve(withScripts); });
    worker.join();
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, EngineResult::Done);
    EXPECT_EQ(written, "");
}

}  // namespace
