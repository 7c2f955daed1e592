#pragma once

// The one export of the engine libraries that only tests call: it makes the evolutions of the
// process replay. Hosts other than tests never call it; it is not part of EngineApi.h.

#include <cstdint>

extern "C" {

// Fixed -1: every later start of the library's generator (each evolution, prediction and tree
// layout) seeds it with Seed instead of the clock. Fixed 0 returns it to the clock.
typedef void (*TestHookFixSeedFunction)(int16_t Fixed, uint32_t Seed);

}  // extern "C"

namespace EngineExports {

inline constexpr const char* TestHookFixSeedName = "TestHookFixSeed";

}  // namespace EngineExports
