/*
 * Rounds to the nearest whole number, halves to the even one, with a range-checked 32-bit variant.
 */
#include "datasets/RoundHalfEven.h"

#include <cmath>
#include <limits>

double roundHalfEven(double x)
{
    const double nearest = std::round(x);  // halves away from zero
    // 2.5 halves to 1.25, rounds to 1 and doubles to 2; 3.5 goes by 1.75 and 2 to 4.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return nearest;
}

std::optional<std::int32_t> roundToLong(double x)
{
    const double rounded = roundHalfEven(x);
    // Written as a negation so that NaN, which fails both comparisons, is refused before the cast.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}
