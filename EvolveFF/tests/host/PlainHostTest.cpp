// The engine libraries in a host as plain as a test driver: no Qt application object anywhere in
// the process. Script functions must work there as well, and the host must survive every call.
#include "EngineLibrary.h"
#include "EvolveFF/EngineApi.h"
#include "RunFileFixture.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string>
#include <thread>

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
    }

    QByteArray write(const RunFileFixture& fixture)
    {
        return fixture.write(dir.filePath(QString("run%1.dov").arg(++files))).toUtf8();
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

    QTemporaryDir dir;
    int files = 0;
    EngineLibrary library{GetParam() ? OSTRELNC_PATH : OSTREL_PATH};
};

INSTANTIATE_TEST_SUITE_P(Builds, PlainHostTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ostrelnc" : "Ostrel"; });

TEST_P(PlainHostTest, RunsWithAndWithoutScriptsEvolveTwiceInARow)
{
    const QByteArray plain = write(RunFileFixture());
    RunFileFixture scripted;
    scripted.set("set_ff#ErrorType", 13, 2)
        .set("set_ff#CustomFitnessFunction",
             "var e = 0; for (var i = 0; i < aOutputTarget.length; i++) e += Math.abs(aOutputTarget[i] - aOutputModel[i]);"
             " return 1000 / (1 + e);")
        .dynamicItems()
        .push_back(DynamicFunction(300, 2, "g", "(a, b)", "{ return a - 2 * b; }"));
    const QByteArray withScripts = write(scripted);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(evolve(plain), EngineResult::Done);
        EXPECT_EQ(evolve(withScripts), EngineResult::Done);
        EXPECT_EQ(QCoreApplication::instance(), nullptr);  // nothing of the calls stays behind
    }
}

// A host that calls from a worker thread of its own gets no warning about where the application
// object that the engine makes for the call lives.
TEST_P(PlainHostTest, ACallFromAWorkerThreadWritesNothingOnStandardError)
{
    QThread::currentThread();  // Qt knows this thread as the host's main thread
    const QByteArray plain = write(RunFileFixture());
    int32_t code = -1;
    ::testing::internal::CaptureStderr();
    std::thread worker([&] { code = evolve(plain); });
    worker.join();
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, EngineResult::Done);
    EXPECT_EQ(written, "");
}

}  // namespace
