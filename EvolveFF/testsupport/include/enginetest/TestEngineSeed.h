#pragma once

// The engine seed of a test process: every evolution, prediction and tree layout that the process
// starts in an engine library draws from it, so that what a test saw replays.
// SOLVENAR_ENGINE_SEED=<n> names it; unset, it is DefaultEngineSeed. Only tests read the variable:
// the program seeds the engine from the clock.
#include "EvolveFF/EngineTestHook.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace enginetest {

inline constexpr const char* EngineSeedVariable = "SOLVENAR_ENGINE_SEED";
inline constexpr uint32_t DefaultEngineSeed = 1;

// The number from low to high that the environment variable names; nullopt when it is unset or
// empty. Any other value ends the process with a message that names what it is for, so that no
// run takes another value than the one asked for.
inline std::optional<uint32_t> NumberVariable(const char* variable, const char* what, uint32_t low, uint32_t high)
{
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || errno != 0 || value < low || value > high) {
        std::fprintf(stderr, "%s=%s: the %s must be a number from %u to %u\n", variable, text, what, low, high);
        std::exit(2);
    }
    return static_cast<uint32_t>(value);
}

// A seed that a test draws from: a number below 2^32.
inline std::optional<uint32_t> SeedVariable(const char* variable, const char* what)
{
    return NumberVariable(variable, what, 0, std::numeric_limits<uint32_t>::max());
}

// SOLVENAR_ENGINE_SEED, or DefaultEngineSeed when it is unset or empty.
inline uint32_t TestEngineSeed()
{
    return SeedVariable(EngineSeedVariable, "engine seed").value_or(DefaultEngineSeed);
}

inline constexpr const char* EngineThreadsVariable = "SOLVENAR_TEST_ENGINE_THREADS";

// SOLVENAR_TEST_ENGINE_THREADS: the threads that every evolution of a test process runs its passes
// on, sharing work of any size (the thread sanitizer's runs set it); 0, the cores the process may
// use and sharing only where it pays, when it is unset or empty. A value that is not a number from
// 1 to 256 ends the process with a message.
inline uint32_t TestEngineThreads()
{
    return NumberVariable(EngineThreadsVariable, "engine threads", 1, 256).value_or(0);
}

// Fixes the seed of a loaded engine library through its test hook; false when it has none.
inline bool FixEngineSeed(void* library, uint32_t seed)
{
    const auto fix = library != nullptr
                         ? reinterpret_cast<TestHookFixSeedFunction>(dlsym(library, EngineExports::TestHookFixSeedName))
                         : nullptr;
    if (fix == nullptr)
        return false;
    fix(-1, seed);
    return true;
}

// How many times a loaded engine library's generator has started; nullopt when it has no hook
// that tells.
inline std::optional<uint32_t> EngineGeneratorStarts(void* library)
{
    const auto starts = library != nullptr ? reinterpret_cast<TestHookGeneratorStartsFunction>(
                                                 dlsym(library, EngineExports::TestHookGeneratorStartsName))
                                           : nullptr;
    if (starts == nullptr)
        return std::nullopt;
    return starts();
}

}  // namespace enginetest
