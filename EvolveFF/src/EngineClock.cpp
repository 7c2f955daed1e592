#include "EngineClock.h"

#include "EngineState.h"

#include <chrono>

namespace engine {

namespace {

std::optional<uint32_t> fixedSeed;
uint32_t seedsTaken = 0;
uint32_t generatorStarts = 0;

// Spreads every bit of the clock reading over the 32 bits of the seed.
uint32_t Mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ULL;
    x ^= x >> 33;
    return static_cast<uint32_t>(x ^ (x >> 32));
}

}  // namespace

uint32_t ClockSeed()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t nanoseconds =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    // The count tells apart two seeds taken within one tick of a coarse clock.
    return Mix(nanoseconds + (static_cast<uint64_t>(++seedsTaken) << 48));
}

void SeedRandomFromClock()
{
    ++generatorStarts;
    state.random.seed(fixedSeed ? *fixedSeed : ClockSeed());
}

namespace testhook {
void FixSeed(std::optional<uint32_t> seed)
{
    fixedSeed = seed;
}

uint32_t GeneratorStarts()
{
    return generatorStarts;
}
}  // namespace testhook

}  // namespace engine
