#pragma once

#include "EngineDefs.h"

namespace engine {

// Uniform over a … b inclusive; a when b = a - 1.
Long RandomInt(Long a, Long b);
// Uniform over [a, b], both ends reachable.
double RandomDouble(double a, double b);

}  // namespace engine
