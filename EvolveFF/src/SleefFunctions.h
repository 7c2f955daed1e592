#pragma once

// The SLEEF functions that the engine calls (libsleef, pkg-config `sleef`): the deterministic
// variants of at most 1 ULP error, scalar and per vector width. Declared here rather than through
// sleef.h, which declares a vector width only where the whole file is compiled for it (the engine
// compiles its kernels for each level within one file) and defines macros of common names.

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The scalar form of SLEEF function `name` of one argument and its vector forms: two lanes in
// SSE2, four in AVX, eight in AVX-512F.
#if defined(__x86_64__)
#define SOLVENAR_SLEEF_UNARY(name)                                                                                     \
    double Sleef_cinz_##name##d1_u10purec(double);                                                                     \
    __m128d Sleef_cinz_##name##d2_u10sse2(__m128d);                                                                    \
    __m256d Sleef_cinz_##name##d4_u10avx(__m256d);                                                                     \
    __m512d Sleef_cinz_##name##d8_u10avx512fnofma(__m512d);
#else
#define SOLVENAR_SLEEF_UNARY(name) double Sleef_cinz_##name##d1_u10purec(double);
#endif

extern "C" {
SOLVENAR_SLEEF_UNARY(exp)
SOLVENAR_SLEEF_UNARY(log)
SOLVENAR_SLEEF_UNARY(log10)
SOLVENAR_SLEEF_UNARY(sin)
SOLVENAR_SLEEF_UNARY(cos)
SOLVENAR_SLEEF_UNARY(tan)
SOLVENAR_SLEEF_UNARY(asin)
SOLVENAR_SLEEF_UNARY(acos)
SOLVENAR_SLEEF_UNARY(atan)
SOLVENAR_SLEEF_UNARY(sinh)
SOLVENAR_SLEEF_UNARY(cosh)
SOLVENAR_SLEEF_UNARY(tanh)

double Sleef_cinz_powd1_u10purec(double, double);
#if defined(__x86_64__)
__m128d Sleef_cinz_powd2_u10sse2(__m128d, __m128d);
__m256d Sleef_cinz_powd4_u10avx(__m256d, __m256d);
__m512d Sleef_cinz_powd8_u10avx512fnofma(__m512d, __m512d);
#endif
}

#undef SOLVENAR_SLEEF_UNARY
