#pragma once

// The elementary functions of the built-in table, as SLEEF computes them within 1 ULP (its `_u10`
// functions) in the variants that use no FMA (`cinz`): those give the same bits for the same
// argument in their scalar form (`purec`) and in every vector form (SSE2, AVX, AVX-512F), on every
// x86-64 processor. The per-sample evaluator takes the scalar form, the block kernels a vector
// form (ElementaryVectors.h), so the two agree bit for bit and a seeded run gives the same bytes
// on every processor. The special values follow the C standard (NaN outside the domain, infinite
// at a pole or on overflow); huge arguments of sin, cos and tan are reduced in full.

#include <cstdint>

namespace engine {

enum class Elementary : uint8_t {
    Exp,
    TenTo,  // 10^x: pow(10, x)
    Log,
    Log10,
    Sin,
    Cos,
    Tan,
    Asin,
    Acos,
    Atan,
    Sinh,
    Cosh,
    Tanh,
};

// f(x) in the scalar form.
double ElementaryValue(Elementary f, double x);

// x^y in the scalar form.
double PowerValue(double x, double y);

}  // namespace engine
