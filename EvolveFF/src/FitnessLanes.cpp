#include "FitnessLanes.h"

#include "FitnessMeasures.h"
#include "ProcessorVectors.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine {

namespace {

// The helpers below take and give whole vectors; they are inlined into the kernel, so the calling
// convention for them never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

// The kernels over a line in parts: four parts of two doubles, the registers of the baseline
// (compiled for it), and two parts of four, AVX2's (compiled for it); and over whole lines in one
// AVX-512 register. All do the same IEEE operations in the same order per chromosome, so their
// sums are the same bit for bit.
static_assert(LineGroup == 8);

// The score of a sample whose error e is at most the range: the range less the error, the whole
// range where the error is within the precision.
template <typename Vector>
inline Vector ScoreWithin(Vector e, Vector range, Vector precision)
{
    return range - (e <= precision ? Vector{} : e);
}

namespace pairs {
using Part = double __attribute__((vector_size(16)));
using Mask = int64_t __attribute__((vector_size(16)));
constexpr size_t Width = 2;
inline Part Splat(double x)
{
    return Part{x, x};
}
inline Part Score(Part e, Part range, Part precision)
{
    return ScoreWithin(e, range, precision);
}
#define LANE_KERNEL [[gnu::flatten]]
#include "FitnessLanesKernels.inc"
#undef LANE_KERNEL
}  // namespace pairs

// clang builds (fuzzing) take the baseline alone.
#if defined(__x86_64__) && !defined(__clang__)
#define LEVEL_LANES 1
namespace quads {
using Part = double __attribute__((vector_size(32)));
using Mask = int64_t __attribute__((vector_size(32)));
constexpr size_t Width = 4;
inline Part Splat(double x)
{
    return Part{x, x, x, x};
}
inline Part Score(Part e, Part range, Part precision)
{
    return ScoreWithin(e, range, precision);
}
#define LANE_KERNEL [[gnu::target("avx2"), gnu::flatten]]
#include "FitnessLanesKernels.inc"
#undef LANE_KERNEL
}  // namespace quads
#endif

#ifdef LEVEL_LANES
// Eight doubles: a whole line.
namespace wide {
using Part = double __attribute__((vector_size(64)));
using Mask = int64_t __attribute__((vector_size(64)));
constexpr size_t Width = 8;
// One broadcast (GCC makes a masked broadcast per element of a loop that fills the vector).
[[gnu::target("avx512f")]] inline Part Splat(double x)
{
    return _mm512_set1_pd(x);
}
// ScoreWithin in one masked subtraction: the range where the error is within the precision (false
// for NaN, as there), else the range less the error.
[[gnu::target("avx512f")]] inline Part Score(Part e, Part range, Part precision)
{
    const __mmask8 beyond = _mm512_cmp_pd_mask(e, precision, _CMP_NLE_UQ);
    return _mm512_mask_sub_pd(range, beyond, range, e);
}
#define LANE_KERNEL [[gnu::target("avx512f"), gnu::flatten]]
#include "FitnessLanesKernels.inc"
#undef LANE_KERNEL
}  // namespace wide
#endif

}  // namespace

void AddLines(const LaneSetup& setup, const double* lines, const double* targets, size_t n, bool zeroTarget,
              LaneSums& sums)
{
#ifdef LEVEL_LANES
    const VectorLevel level = ProcessorVectors();
    if (level >= VectorLevel::Avx512) {
        wide::Add(setup, lines, targets, n, zeroTarget, sums);
        return;
    }
    if (level >= VectorLevel::Avx2) {
        quads::Add(setup, lines, targets, n, zeroTarget, sums);
        return;
    }
#endif
    pairs::Add(setup, lines, targets, n, zeroTarget, sums);
}

}  // namespace engine
