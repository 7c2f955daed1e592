#include "FitnessLanes.h"

#include "FitnessMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine {

namespace {

// The helpers below take and give whole vectors; they are inlined into the kernel, so the calling
// convention for them never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

// The kernels twice: over half lines (four chromosomes' outputs on one sample, a vector that AVX2
// holds in one register and the baseline in two), compiled for the baseline and AVX2; and over
// whole lines in one AVX-512 register. Both do the same IEEE operations in the same order per
// chromosome, so their sums are the same bit for bit.
static_assert(LineGroup == 8);

namespace narrow {
using Half = double __attribute__((vector_size(32)));
using Mask = int64_t __attribute__((vector_size(32)));
constexpr size_t Width = 4;
inline Half Splat(double x)
{
    Half v{};
    for (size_t i = 0; i < Width; ++i)
        v[i] = x;
    return v;
}
// The score of a sample whose error e is at most the range: the range less the error, the whole
// range where the error is within the precision.
inline Half Score(Half e, Half range, Half precision)
{
    return range - (e <= precision ? Half{} : e);
}
// Half lines get no reciprocals (AddLines passes none): they divide.
inline Half Quotient(Half d, Half t, Half)
{
    return d / t;
}
// clang cannot clone a flattened function: its builds (fuzzing) take the baseline alone.
#if defined(__x86_64__) && !defined(__clang__)
#define LANE_KERNEL [[gnu::target_clones("avx2", "default"), gnu::flatten]]
#else
#define LANE_KERNEL [[gnu::flatten]]
#endif
#include "FitnessLanesKernels.inc"
#undef LANE_KERNEL
}  // namespace narrow

#if defined(__x86_64__) && !defined(__clang__)
#define WIDE_LANES 1
namespace wide {
using Half = double __attribute__((vector_size(64)));
using Mask = int64_t __attribute__((vector_size(64)));
constexpr size_t Width = 8;
// One broadcast (GCC makes a masked broadcast per element of the loop above).
[[gnu::target("avx512f")]] inline Half Splat(double x)
{
    return _mm512_set1_pd(x);
}
// As above in one masked subtraction: the range where the error is within the precision (false
// for NaN, as above), else the range less the error.
[[gnu::target("avx512f")]] inline Half Score(Half e, Half range, Half precision)
{
    const __mmask8 beyond = _mm512_cmp_pd_mask(e, precision, _CMP_NLE_UQ);
    return _mm512_mask_sub_pd(range, beyond, range, e);
}
// d / t from y, 1/t rounded to nearest (TargetReciprocals), with the same result as the division:
// q0 = d·y lies within 1.5 units in the last place of d/t; a correction by its residual d - q0·t
// (exact in a fused multiply-add) makes it one of the two neighbours of d/t, and a second
// correction from such a neighbour gives d/t rounded to nearest. That holds while no step leaves
// the normal range, which q0 and t within 2⁻⁴⁰⁰ … 2⁴⁰⁰ ensure. A line with any other q0 (from a 0,
// an infinity, a NaN, or the reciprocal 0 of a target outside that range) divides.
[[gnu::target("avx512f")]] inline Half Quotient(Half d, Half t, Half y)
{
    constexpr long long Smallest = 0x26F0000000000000;  // 2⁻⁴⁰⁰
    constexpr long long Span = 0x3200000000000000;      // to 2⁴⁰⁰
    const Half q0 = d * y;
    const __m512i magnitude = _mm512_and_si512(_mm512_castpd_si512(q0), _mm512_set1_epi64(INT64_MAX));
    const __mmask8 within =
        _mm512_cmple_epu64_mask(_mm512_sub_epi64(magnitude, _mm512_set1_epi64(Smallest)), _mm512_set1_epi64(Span));
    if (within != 0xFF) [[unlikely]]
        return d / t;
    const Half q1 = _mm512_fmadd_pd(_mm512_fnmadd_pd(q0, t, d), y, q0);
    return _mm512_fmadd_pd(_mm512_fnmadd_pd(q1, t, d), y, q1);
}
#define LANE_KERNEL [[gnu::target("avx512f"), gnu::flatten]]
#include "FitnessLanesKernels.inc"
#undef LANE_KERNEL
[[gnu::target("avx512f")]] void Divide(const double* d, const double* t, const double* y, double* q, size_t n)
{
    for (size_t i = 0; i + Width <= n; i += Width)
        _mm512_storeu_pd(q + i, Quotient(_mm512_loadu_pd(d + i), _mm512_loadu_pd(t + i), _mm512_loadu_pd(y + i)));
}
}  // namespace wide
#endif

// Set by the engine's tests: half lines even where whole lines would do.
bool halfLinesOnly = false;

#ifdef WIDE_LANES
bool WideLanes()
{
    static const bool wideLanes = __builtin_cpu_supports("avx512f");
    return wideLanes;
}
#endif

}  // namespace

void AddLines(const LaneSetup& setup, const double* lines, const double* targets, const double* reciprocals,
              size_t n, bool zeroTarget, LaneSums& sums)
{
#ifdef WIDE_LANES
    if (WideLanes() && !halfLinesOnly) {
        wide::Add(setup, lines, targets, reciprocals, n, zeroTarget, sums);
        return;
    }
#endif
    narrow::Add(setup, lines, targets, nullptr, n, zeroTarget, sums);
}

std::vector<double> TargetReciprocals(std::span<const double> targets)
{
    std::vector<double> reciprocals(targets.size());
    for (size_t s = 0; s < targets.size(); ++s) {
        const double magnitude = std::fabs(targets[s]);
        reciprocals[s] = magnitude >= 0x1p-400 && magnitude <= 0x1p400 ? 1.0 / targets[s] : 0.0;
    }
    return reciprocals;
}

namespace testhook {
bool DivideByReciprocals(const double* d, const double* t, const double* y, double* q, size_t n)
{
#ifdef WIDE_LANES
    if (WideLanes()) {
        wide::Divide(d, t, y, q, n);
        return true;
    }
#endif
    return false;
}

void UseHalfLines(bool half)
{
    halfLinesOnly = half;
}
}  // namespace testhook

}  // namespace engine
