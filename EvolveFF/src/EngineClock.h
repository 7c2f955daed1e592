#pragma once

#include "EngineDefs.h"

#include <cstdint>
#include <optional>

namespace engine {

// A seed for the engine's generator taken from the system clock at nanosecond grain, so that two
// runs started within the same second draw different numbers.
uint32_t ClockSeed();

// Seeds the engine's generator from the clock, or with the seed a test fixed.
void SeedRandomFromClock();

namespace testhook {
// Makes SeedRandomFromClock use `seed` from now on; nullopt returns it to the clock. The libraries
// export it as FixSeed (EvolveFF/EngineApi.h) and, for tests, as TestHookFixSeed
// (EvolveFF/EngineTestHook.h).
void FixSeed(std::optional<uint32_t> seed);
// How many times SeedRandomFromClock has run in this process; exported as TestHookGeneratorStarts.
uint32_t GeneratorStarts();
}  // namespace testhook

}  // namespace engine
