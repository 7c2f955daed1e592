#include "BlockKernels.h"

#include "Calculator.h"
#include "NativeFunctions.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// A value whose bits reach bit 63 once its exponent field is all ones: infinite or NaN.
inline uint64_t NonFiniteBit(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7FF0000000000000ULL) + 0x0010000000000000ULL;
}

// out[k] = f(args[0][k], …) over the block; when checking, also the non-finite bits of every value.
template <bool Check, typename F, size_t... I>
uint64_t Loop(const double* const* args, double* __restrict out, size_t n, F f, std::index_sequence<I...>)
{
    const std::array<const double*, sizeof...(I)> x{args[I]...};
    uint64_t bits = 0;
    for (size_t k = 0; k < n; ++k) {
        const double v = f(x[I][k]...);
        out[k] = v;
        if constexpr (Check)
            bits |= NonFiniteBit(v);
    }
    return bits;
}

template <bool Check, typename F>
uint64_t Unary(const double* const* args, double* out, size_t n, F f)
{
    return Loop<Check>(args, out, n, f, std::make_index_sequence<1>{});
}

template <bool Check, typename F>
uint64_t Binary(const double* const* args, double* out, size_t n, F f)
{
    return Loop<Check>(args, out, n, f, std::make_index_sequence<2>{});
}

template <bool Check, typename F>
uint64_t Ternary(const double* const* args, double* out, size_t n, F f)
{
    return Loop<Check>(args, out, n, f, std::make_index_sequence<3>{});
}

template <bool Check, typename F>
uint64_t Quaternary(const double* const* args, double* out, size_t n, F f)
{
    return Loop<Check>(args, out, n, f, std::make_index_sequence<4>{});
}

// calculadora itself, sample by sample, for the functions without a loop of their own.
template <bool Check>
uint64_t EachSample(Long number, const double* const* args, double* out, size_t n)
{
    const Long arity = NativeFunctionArity(number);
    double x[MaxArity] = {};
    uint64_t bits = 0;
    for (size_t k = 0; k < n; ++k) {
        for (Long i = 0; i < arity; ++i)
            x[i] = args[i][k];
        out[k] = calculadora(number, x);
        if constexpr (Check)
            bits |= NonFiniteBit(out[k]);
    }
    return bits;
}

// IEEE square root (the value std::sqrt gives), in a loop the compiler can keep in vector registers.
template <bool Check>
uint64_t SquareRoot(const double* const* args, double* __restrict out, size_t n)
{
    const double* __restrict x = args[0];
    size_t k = 0;
#if defined(__SSE2__)
    for (; k + 2 <= n; k += 2)
        _mm_storeu_pd(out + k, _mm_sqrt_pd(_mm_loadu_pd(x + k)));
#endif
    for (; k < n; ++k)
        out[k] = std::sqrt(x[k]);
    uint64_t bits = 0;
    if constexpr (Check)
        for (k = 0; k < n; ++k)
            bits |= NonFiniteBit(out[k]);
    return bits;
}

double Truth(bool condition)
{
    return condition ? 1.0 : 0.0;
}

template <bool Check>
uint64_t Apply(Long number, const double* const* args, double* out, size_t n)
{
    switch (number) {
    case 0: return Binary<Check>(args, out, n, [](double x, double y) { return x + y; });
    case 1: return Binary<Check>(args, out, n, [](double x, double y) { return x - y; });
    case 2: return Binary<Check>(args, out, n, [](double x, double y) { return x * y; });
    case 3: return Binary<Check>(args, out, n, [](double x, double y) { return x / y; });
    case 4: return Binary<Check>(args, out, n, [](double x, double y) { return std::fmod(x, y); });
    case 5: return Binary<Check>(args, out, n, [](double x, double y) { return std::pow(x, y); });
    case 6: return SquareRoot<Check>(args, out, n);
    case 7: return Unary<Check>(args, out, n, [](double x) { return std::exp(x); });
    case 9: return Unary<Check>(args, out, n, [](double x) { return std::log(x); });
    case 10: return Unary<Check>(args, out, n, [](double x) { return std::log10(x); });
    case 12: return Unary<Check>(args, out, n, [](double x) { return std::floor(x); });
    case 13: return Unary<Check>(args, out, n, [](double x) { return std::ceil(x); });
    case 14: return Unary<Check>(args, out, n, [](double x) { return std::fabs(x); });
    case 15: return Unary<Check>(args, out, n, [](double x) { return 1.0 / x; });
    case 16: return Unary<Check>(args, out, n, [](double x) { return x; });
    case 17: return Unary<Check>(args, out, n, [](double x) { return -x; });
    case 18: return Unary<Check>(args, out, n, [](double x) { return std::sin(x); });
    case 19: return Unary<Check>(args, out, n, [](double x) { return std::cos(x); });
    case 20: return Unary<Check>(args, out, n, [](double x) { return std::tan(x); });
    case 24: return Unary<Check>(args, out, n, [](double x) { return std::asin(x); });
    case 25: return Unary<Check>(args, out, n, [](double x) { return std::acos(x); });
    case 26: return Unary<Check>(args, out, n, [](double x) { return std::atan(x); });
    case 30: return Unary<Check>(args, out, n, [](double x) { return std::sinh(x); });
    case 31: return Unary<Check>(args, out, n, [](double x) { return std::cosh(x); });
    case 32: return Unary<Check>(args, out, n, [](double x) { return std::tanh(x); });
    case 42: return Binary<Check>(args, out, n, [](double x, double y) { return Truth(x < 0.0 || y < 0.0); });
    case 43: return Binary<Check>(args, out, n, [](double x, double y) { return Truth(x >= 0.0 || y >= 0.0); });
    case 44: return Binary<Check>(args, out, n, [](double x, double y) { return Truth(x < 0.0 && y < 0.0); });
    case 45: return Binary<Check>(args, out, n, [](double x, double y) { return Truth(x >= 0.0 && y >= 0.0); });
    case 46: return Binary<Check>(args, out, n, [](double x, double y) { return x < y ? x : y; });
    case 47: return Binary<Check>(args, out, n, [](double x, double y) { return x > y ? x : y; });
    case 48: return Binary<Check>(args, out, n, [](double x, double y) { return x <= y ? x : y; });
    case 49: return Binary<Check>(args, out, n, [](double x, double y) { return x >= y ? x : y; });
    case 50: return Binary<Check>(args, out, n, [](double x, double y) { return x == y ? x : y; });
    case 51: return Binary<Check>(args, out, n, [](double x, double y) { return x != y ? x : y; });
    case 52: return Binary<Check>(args, out, n, [](double x, double y) { return Truth(x < y); });
    case 53: return Binary<Check>(args, out, n, [](double x, double y) { return Truth(x > y); });
    case 54: return Binary<Check>(args, out, n, [](double x, double y) { return Truth(x <= y); });
    case 55: return Binary<Check>(args, out, n, [](double x, double y) { return Truth(x >= y); });
    case 56: return Binary<Check>(args, out, n, [](double x, double y) { return Truth(x == y); });
    case 57: return Binary<Check>(args, out, n, [](double x, double y) { return Truth(x != y); });
    case 58: return Ternary<Check>(args, out, n, [](double x, double y, double z) { return x < 0.0 ? y : z; });
    case 59: return Ternary<Check>(args, out, n, [](double x, double y, double z) { return x > 0.0 ? y : z; });
    case 60: return Ternary<Check>(args, out, n, [](double x, double y, double z) { return x <= 0.0 ? y : z; });
    case 61: return Ternary<Check>(args, out, n, [](double x, double y, double z) { return x >= 0.0 ? y : z; });
    case 62: return Ternary<Check>(args, out, n, [](double x, double y, double z) { return x == 0.0 ? y : z; });
    case 63: return Ternary<Check>(args, out, n, [](double x, double y, double z) { return x != 0.0 ? y : z; });
    case 64: return Quaternary<Check>(args, out, n, [](double x, double y, double z, double w) { return x < y ? z : w; });
    case 65: return Quaternary<Check>(args, out, n, [](double x, double y, double z, double w) { return x > y ? z : w; });
    case 66: return Quaternary<Check>(args, out, n, [](double x, double y, double z, double w) { return x <= y ? z : w; });
    case 67: return Quaternary<Check>(args, out, n, [](double x, double y, double z, double w) { return x >= y ? z : w; });
    case 68: return Quaternary<Check>(args, out, n, [](double x, double y, double z, double w) { return x == y ? z : w; });
    case 69: return Quaternary<Check>(args, out, n, [](double x, double y, double z, double w) { return x != y ? z : w; });
    default: return EachSample<Check>(number, args, out, n);
    }
}

}  // namespace

void ApplyFunction(Long number, const double* const* args, double* out, size_t n)
{
    Apply<false>(number, args, out, n);
}

bool ApplyFunctionChecked(Long number, const double* const* args, double* out, size_t n)
{
    return (Apply<true>(number, args, out, n) >> 63) != 0;
}

bool PassesOnNonFinite(Long number, Long position)
{
    switch (number) {
    case 0:   // x + y
    case 1:   // x − y
    case 2:   // x × y: ∞ × 0 is NaN
        return true;
    case 3:   // x / y: only the dividend; x / ∞ is 0
    case 4:   // fmod(x, y): fmod(x, ∞) is x
        return position == 0;
    case 6:   // √x
    case 9:   // ln x
    case 10:  // log x
    case 12:  // floor
    case 13:  // ceil
    case 14:  // |x|
    case 16:  // x
    case 17:  // −x
    case 18:  // sin
    case 19:  // cos
    case 20:  // tan
        return true;
    default:
        return false;
    }
}

bool AnyNonFinite(const double* values, size_t n)
{
    uint64_t bits = 0;
    for (size_t k = 0; k < n; ++k)
        bits |= NonFiniteBit(values[k]);
    return (bits >> 63) != 0;
}

void MarkNonFinite(const double* values, size_t n, uint8_t* flags)
{
    for (size_t k = 0; k < n; ++k)
        flags[k] |= static_cast<uint8_t>(NonFiniteBit(values[k]) >> 63);
}

}  // namespace engine
