#pragma once

#include "EngineState.h"

#include "platform/CrtRandom.h"

#include <cmath>

namespace enginetest {

// Numbers the engine's generator has given since `before`, a copy taken earlier; -1 beyond `limit`.
inline long DrawsSince(platform::CrtRandom before, long limit = 1000000)
{
    for (long k = 0; k <= limit; ++k, before.next()) {
        platform::CrtRandom expected = before;
        platform::CrtRandom actual = engine::state.random;
        bool same = true;
        for (int i = 0; i < 4 && same; ++i)
            same = expected.next() == actual.next();
        if (same)
            return k;
    }
    return -1;
}

// What RandomInt(a, b) gives when the generator is `random`: the draws a test expects.
inline engine::Long ExpectedInt(platform::CrtRandom& random, engine::Long a, engine::Long b)
{
    const double r = random.next();
    return static_cast<engine::Long>(r * (static_cast<double>(b) - a + 1.0) * (1.0 / 32768.0) + a);
}

inline double ExpectedDouble(platform::CrtRandom& random, double a, double b)
{
    return random.next() * (b - a) * (1.0 / 32767.0) + a;
}

}  // namespace enginetest
