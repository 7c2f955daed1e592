#pragma once

#include "EngineDefs.h"
#include "EngineState.h"

namespace engine {

// RandomInt for a number `drawn` that the generator gave.
inline Long RandomIntOf(int drawn, Long a, Long b)
{
    const double r = drawn;
    return static_cast<Long>(r * (static_cast<double>(b) - static_cast<double>(a) + 1.0) * (1.0 / 32768.0) +
                             static_cast<double>(a));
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
