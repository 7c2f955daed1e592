#pragma once

#include "EngineDefs.h"

namespace engine {

// Value of built-in function `numeroFuncao` on its arguments x, y, z, w = args[0 … 3], of which it
// reads only as many as its arity. No domain guards: a pole, a root or logarithm outside its
// domain or an overflow gives an infinite or NaN value. The elementary functions, and the
// built-ins made of them (BuiltInForms.h), take SLEEF's scalar form (ElementaryFunctions.h), whose
// bits the block kernels' vector forms give. A number outside the table writes its message to the
// error stream and gives 0.0.
double calculadora(Long numeroFuncao, const double* args);

}  // namespace engine
