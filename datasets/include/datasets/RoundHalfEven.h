#pragma once

#include "datasets/Export.h"

#include <cstdint>
#include <optional>

// The whole number nearest to x, halves going to the even neighbour: 0.5 -> 0, 1.5 -> 2, -2.5 -> -2.
TABBREN_EXPORT double roundHalfEven(double x);

// x rounded that way as a 32-bit whole number; nullopt when it does not fit (or is NaN).
TABBREN_EXPORT std::optional<std::int32_t> roundToLong(double x);
