#pragma once

// The exports of the engine libraries that only tests call: one makes the evolutions of the
// process replay, one tells whether a test started any, one fixes the threads an evolution runs
// on. Hosts other than tests never call them; they are not part of EngineApi.h.

#include <cstdint>

extern "C" {

// Fixed -1: every later start of the library's generator (each evolution, prediction and tree
// layout) seeds it with Seed instead of the clock. Fixed 0 returns it to the clock.
typedef void (*TestHookFixSeedFunction)(int16_t Fixed, uint32_t Seed);

// How many times the library's generator has started (seeded by the fixed seed or the clock)
// since the library was loaded.
typedef uint32_t (*TestHookGeneratorStartsFunction)();

// Threads > 0: the evolutions that start from now on run their passes on that many threads, which
// share work of any size where ShareAnyWork is -1 (else only where sharing pays). Threads 0 returns
// to the cores the process may use. Returns the most threads a pass ran on since the last call.
typedef uint32_t (*TestHookUseThreadsFunction)(uint32_t Threads, int16_t ShareAnyWork);

}  // extern "C"

namespace EngineExports {

inline constexpr const char* TestHookFixSeedName = "TestHookFixSeed";
inline constexpr const char* TestHookGeneratorStartsName = "TestHookGeneratorStarts";
inline constexpr const char* TestHookUseThreadsName = "TestHookUseThreads";

}  // namespace EngineExports
