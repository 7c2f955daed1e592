#pragma once

// The built-in functions applied to blocks of samples at once: one choice of function per block,
// then a plain loop over the samples. Every value is the one calculadora gives for the same
// arguments, bit for bit.

#include "EngineDefs.h"

#include <cstddef>
#include <cstdint>

namespace engine {

// out[k] = calculadora(number, args[0][k], …, args[arity - 1][k]) for k < n, for a number of the
// table (0 … 69). `out` overlaps no argument.
void ApplyFunction(Long number, const double* const* args, double* out, size_t n);

// ApplyFunction that also tells whether some value it gave is infinite or NaN.
bool ApplyFunctionChecked(Long number, const double* const* args, double* out, size_t n);

// Whether a non-finite value as argument `position` of built-in function `number` always gives a
// non-finite value, whatever the other arguments: then the argument needs no check of its own,
// the function's value shows it.
bool PassesOnNonFinite(Long number, Long position);

// Whether some of the n values is infinite or NaN.
bool AnyNonFinite(const double* values, size_t n);

// Sets flags[k] to 1 where values[k] is infinite or NaN, leaves it otherwise.
void MarkNonFinite(const double* values, size_t n, uint8_t* flags);

}  // namespace engine
