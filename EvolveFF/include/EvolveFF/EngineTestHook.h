#pragma once

// The two exports of the engine libraries that only tests call: one makes the evolutions of the
// process replay, the other tells whether a test started any. Hosts other than tests never call
// them; they are not part of EngineApi.h.

#include <cstdint>

extern "C" {

// Fixed -1: every later start of the library's generator (each evolution, prediction and tree
// layout) seeds it with Seed instead of the clock. Fixed 0 returns it to the clock.
typedef void (*TestHookFixSeedFunction)(int16_t Fixed, uint32_t Seed);

// How many times the library's generator has started (seeded by the fixed seed or the clock)
// since the library was loaded.
typedef uint32_t (*TestHookGeneratorStartsFunction)();

}  // extern "C"

namespace EngineExports {

inline constexpr const char* TestHookFixSeedName = "TestHookFixSeed";
inline constexpr const char* TestHookGeneratorStartsName = "TestHookGeneratorStarts";

}  // namespace EngineExports
