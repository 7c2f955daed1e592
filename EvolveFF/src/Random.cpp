/*
 * Scales one number of the shared generator per call onto a range with both ends included, so each
 * call advances the generator's sequence.
 */
#include "Random.h"

#include "EngineState.h"

namespace engine {

Long RandomInt(Long a, Long b)
{
    const double r = state.random.next();
    return static_cast<Long>(r * (static_cast<double>(b) - static_cast<double>(a) + 1.0) * (1.0 / 32768.0) +
                             static_cast<double>(a));
}

double RandomDouble(double a, double b)
{
    const double r = state.random.next();
    return r * (b - a) * (1.0 / 32767.0) + a;
}

}  // namespace engine
