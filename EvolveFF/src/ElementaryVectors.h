#pragma once

// The elementary functions (ElementaryFunctions.h) over arrays, in SLEEF's forms of a number of
// lanes: 2 (SSE2), 4 (AVX), 8 (AVX-512F), or 1 (the scalar form: the per-sample evaluator's, and
// the kernels' where the processor has no vectors of the engine). Each gives the scalar form's
// bits. The block kernels of a
// vector level take the width of their level, inlined into kernels compiled for it, which alone
// pass vectors of that width to SLEEF.

#include "ElementaryFunctions.h"
#include "SleefFunctions.h"

#include <cstddef>
#include <cstring>

namespace engine {

// Vectors of a width are passed to SLEEF only within the kernels compiled for it, into which
// these helpers are inlined: the calling convention of a narrower build never applies.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

template <size_t Lanes>
struct SleefForms;

#define SOLVENAR_SLEEF_FORMS(lanes, suffix)                                                                            \
    static constexpr auto Exp = Sleef_cinz_expd##lanes##_u10##suffix;                                                  \
    static constexpr auto Log = Sleef_cinz_logd##lanes##_u10##suffix;                                                  \
    static constexpr auto Log10 = Sleef_cinz_log10d##lanes##_u10##suffix;                                              \
    static constexpr auto Sin = Sleef_cinz_sind##lanes##_u10##suffix;                                                  \
    static constexpr auto Cos = Sleef_cinz_cosd##lanes##_u10##suffix;                                                  \
    static constexpr auto Tan = Sleef_cinz_tand##lanes##_u10##suffix;                                                  \
    static constexpr auto Asin = Sleef_cinz_asind##lanes##_u10##suffix;                                                \
    static constexpr auto Acos = Sleef_cinz_acosd##lanes##_u10##suffix;                                                \
    static constexpr auto Atan = Sleef_cinz_atand##lanes##_u10##suffix;                                                \
    static constexpr auto Sinh = Sleef_cinz_sinhd##lanes##_u10##suffix;                                                \
    static constexpr auto Cosh = Sleef_cinz_coshd##lanes##_u10##suffix;                                                \
    static constexpr auto Tanh = Sleef_cinz_tanhd##lanes##_u10##suffix;                                                \
    static constexpr auto Pow = Sleef_cinz_powd##lanes##_u10##suffix;

template <>
struct SleefForms<1> {
    using Vector = double;
    SOLVENAR_SLEEF_FORMS(1, purec)
};

#if defined(__x86_64__)
template <>
struct SleefForms<2> {
    using Vector = __m128d;
    SOLVENAR_SLEEF_FORMS(2, sse2)
};

template <>
struct SleefForms<4> {
    using Vector = __m256d;
    SOLVENAR_SLEEF_FORMS(4, avx)
};

template <>
struct SleefForms<8> {
    using Vector = __m512d;
    SOLVENAR_SLEEF_FORMS(8, avx512fnofma)
};
#endif

#undef SOLVENAR_SLEEF_FORMS

template <size_t Lanes>
class ElementaryVectors {
    using Forms = SleefForms<Lanes>;
    using Vector = typename Forms::Vector;

    // How a SLEEF function F is applied to x (and y).
    enum class Use { Unary, TenTo, Binary };

    // out[0 … Lanes) = F(x[0 … Lanes), y[0 … Lanes)), in one vector.
    template <auto F, Use U>
    static void apply(const double* x, const double* y, double* out)
    {
        Vector a;
        Vector b;
        std::memcpy(&a, x, sizeof a);
        std::memcpy(&b, y, sizeof b);
        if constexpr (U == Use::Unary)
            a = F(a);
        else if constexpr (U == Use::TenTo)
            a = F(Vector{} + 10.0, a);
        else
            a = F(a, b);
        std::memcpy(out, &a, sizeof a);
    }

    // out[k] = F(x[k], y[k]) for k < n: whole vectors, then the last values in one vector padded
    // with copies of the first of them.
    template <auto F, Use U>
    static void each(const double* x, const double* y, double* out, size_t n)
    {
        size_t k = 0;
        for (; k + Lanes <= n; k += Lanes)
            apply<F, U>(x + k, y + k, out + k);
        if (k == n)
            return;
        double xs[Lanes];
        double ys[Lanes];
        for (size_t i = 0; i < Lanes; ++i) {
            xs[i] = x[k + i < n ? k + i : k];
            ys[i] = y[k + i < n ? k + i : k];
        }
        apply<F, U>(xs, ys, xs);
        std::memcpy(out + k, xs, (n - k) * sizeof(double));
    }

    template <auto F>
    static void unary(const double* x, double* out, size_t n)
    {
        each<F, Use::Unary>(x, x, out, n);
    }

public:
    // out[k] = f(x[k]) for k < n; out may be x.
    static void map(Elementary f, const double* x, double* out, size_t n)
    {
        switch (f) {
        case Elementary::Exp:
            return unary<Forms::Exp>(x, out, n);
        case Elementary::TenTo:
            return each<Forms::Pow, Use::TenTo>(x, x, out, n);
        case Elementary::Log:
            return unary<Forms::Log>(x, out, n);
        case Elementary::Log10:
            return unary<Forms::Log10>(x, out, n);
        case Elementary::Sin:
            return unary<Forms::Sin>(x, out, n);
        case Elementary::Cos:
            return unary<Forms::Cos>(x, out, n);
        case Elementary::Tan:
            return unary<Forms::Tan>(x, out, n);
        case Elementary::Asin:
            return unary<Forms::Asin>(x, out, n);
        case Elementary::Acos:
            return unary<Forms::Acos>(x, out, n);
        case Elementary::Atan:
            return unary<Forms::Atan>(x, out, n);
        case Elementary::Sinh:
            return unary<Forms::Sinh>(x, out, n);
        case Elementary::Cosh:
            return unary<Forms::Cosh>(x, out, n);
        case Elementary::Tanh:
            return unary<Forms::Tanh>(x, out, n);
        }
    }

    // out[k] = x[k]^y[k] for k < n.
    static void power(const double* x, const double* y, double* out, size_t n)
    {
        each<Forms::Pow, Use::Binary>(x, y, out, n);
    }
};

#pragma GCC diagnostic pop

}  // namespace engine
