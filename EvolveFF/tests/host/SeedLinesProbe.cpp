// Two tests that fail on purpose, for SeedLinesLibraryTest, which runs this program and reads what
// the engine seed's listener of the test main prints: the first evolves a run in the program
// folder's plain library, the second starts nothing there.
#include "EvolveFF/EngineApi.h"
#include "RunFileFixture.h"

#include "platform/EngineLibrary.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(SeedLinesProbe, FailsAfterAnEvolution)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray run = enginetest::RunFileFixture().write(dir.filePath("run.dov")).toUtf8();
    const QByteArray best = dir.filePath("best.bin").toUtf8();
    const auto evolve = platform::engineFunction<EngineExports::Plain::EvolveMainFF>("libOstrel.so", "EvolveMainFF");
    ASSERT_NE(evolve, nullptr);
    int32_t count = 0;
    EXPECT_EQ(evolve(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 2, 0, 0, 0, 0, run.constData(),
                     best.constData(), nullptr, 0, &count),
              EngineResult::Done);
    ADD_FAILURE() << "fails on purpose after an evolution";
}

TEST(SeedLinesProbe, FailsWithoutAnEvolution)
{
    ADD_FAILURE() << "fails on purpose, having started nothing in an engine library";
}

}  // namespace
