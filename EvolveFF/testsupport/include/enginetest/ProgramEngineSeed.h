#pragma once

// For the test mains: before the first test, the engine libraries of the program folder (as the
// program loads them) take the process's engine seed (TestEngineSeed), which the output shows
// once at the start and again with every failed test that started an evolution, prediction or
// tree layout in them, so that such a failure names the seed it replays with.
#include <cstdint>

namespace enginetest {

// Fixes pSeed in the program folder's engine libraries that are there (a suite built alone may run
// without them), loading them as the program does; says so when one takes no seed.
void FixProgramEngineSeed(uint32_t pSeed);

// Fixes the threads of the evolutions in the program folder's engine libraries, as
// TestHookUseThreads does (0: the cores the process may use), and returns the most threads a
// pass of either ran on since the last call; 0 where neither library is there or has the hook.
// The test mains fix those of SOLVENAR_TEST_ENGINE_THREADS (TestEngineThreads) before the first
// test; a test that fixes others puts those back.
uint32_t UseProgramEngineThreads(uint32_t pThreads, bool pShareAnyWork);

// Adds the listener that does it to GoogleTest's; after InitGoogleTest. A test list asked for
// (--gtest_list_tests) loads nothing and prints nothing.
void UseTestEngineSeed();

}  // namespace enginetest
