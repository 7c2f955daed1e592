#pragma once

#include "EngineClock.h"
#include "EngineState.h"
#include "FastEvaluator.h"
#include "RunFileFixture.h"
#include "RunFiles.h"
#include "RunLoad.h"
#include "ScriptStops.h"

#include "enginetest/TestEngineSeed.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// Test suites of the engine's code carry the build in their names: the same tests run on both.
#if ENGINE_RNC
#define ENGINE_SUITE(name) Ostrelnc##name
#else
#define ENGINE_SUITE(name) Ostrel##name
#endif

namespace enginetest {

// The threads of the process's evolutions, as SOLVENAR_TEST_ENGINE_THREADS fixes them.
inline void UseTestEngineThreads()
{
    engine::testhook::UseThreads(TestEngineThreads(), TestEngineThreads() > 0);
}

// Engine tests on fixture run files; each starts as an export does (no stopped script), and the
// working arrays, the run-file connections, a seed and threads the test fixed are released after
// it.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine::ClearScriptStop();
        UseTestEngineThreads();
    }
    void TearDown() override
    {
        UseTestEngineThreads();
        engine::testhook::FixSeed(std::nullopt);
        engine::FreeArrays();
        engine::CloseRunFiles();
    }

    // Writes the fixture to a new file of this test and returns its path.
    QByteArray write(const RunFileFixture& fixture)
    {
        return fixture.write(dir.filePath(QString("run%1.dov").arg(++files))).toUtf8();
    }

    // Reset, settings, dimensions, samples and symbol table of a run file written from `fixture`.
    engine::Long load(const RunFileFixture& fixture, engine::Long dataSetType = 1)
    {
        const QByteArray path = write(fixture);
        return engine::LoadRunFile({path.constData(), path.constData(), dataSetType});
    }

    engine::EngineState& state = engine::state;
    QTemporaryDir dir;
    int files = 0;
};

}  // namespace enginetest
