#pragma once

#include "EngineDefs.h"
#include "EngineState.h"

namespace engine {

// RandomInt for a number `drawn` that the generator gave: a + drawn · (b - a + 1) / 32768, truncated
// toward 0. Every step of that sum in doubles is exact (drawn < 2¹⁵ and b - a + 1 ≤ 2³² make at most
// 48 bits), so it is computed in integers, with the same result and without four conversions.
inline Long RandomIntOf(int drawn, Long a, Long b)
{
    const int64_t scaled = int64_t{a} * 32768 + int64_t{drawn} * (int64_t{b} - int64_t{a} + 1);
    return static_cast<Long>(scaled / 32768);
}

// RandomIntOf where 0 ≤ a ≤ b + 1, as for the breeding's chromosomes, positions and symbols: the
// sum is never negative, so its truncation is a shift.
inline Long NaturalIntOf(int drawn, Long a, Long b)
{
    const uint64_t scaled = static_cast<uint64_t>(a) * 32768 +
                            static_cast<uint64_t>(drawn) * static_cast<uint64_t>(int64_t{b} - int64_t{a} + 1);
    return static_cast<Long>(scaled >> 15);
}

// Uniform over a … b inclusive; a when b = a - 1. Inline: the breeding draws it thousands of times
// a generation.
inline Long RandomInt(Long a, Long b)
{
    return RandomIntOf(state.random.next(), a, b);
}

// The next four numbers of the generator at once, for a step that draws four: the same numbers as
// four draws, without each waiting for the last.
inline void DrawFour(int (&drawn)[4])
{
    state.random.nextFour(drawn);
}

// Uniform over [a, b], both ends reachable.
inline double RandomDouble(double a, double b)
{
    const double r = state.random.next();
    return r * (b - a) * (1.0 / 32767.0) + a;
}

}  // namespace engine
