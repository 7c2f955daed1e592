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

// The kernels over half lines (four chromosomes' outputs on one sample, a vector that AVX2 holds in
// one register and the baseline in two), compiled for the baseline and for AVX2; and over whole
// lines in one AVX-512 register. All do the same IEEE operations in the same order per chromosome,
// so their sums are the same bit for bit.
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

namespace baseline {
#define LANE_KERNEL [[gnu::flatten]]
#include "FitnessLanesKernels.inc"
#undef LANE_KERNEL
}  // namespace baseline

// clang builds (fuzzing) take the baseline alone.
#if defined(__x86_64__) && !defined(__clang__)
#define LEVEL_LANES 1
namespace avx2 {
#define LANE_KERNEL [[gnu::target("avx2"), gnu::flatten]]
#include "FitnessLanesKernels.inc"
#undef LANE_KERNEL
}  // namespace avx2
#endif
}  // namespace narrow

#ifdef LEVEL_LANES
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
#define LANE_KERNEL [[gnu::target("avx512f"), gnu::flatten]]
#include "FitnessLanesKernels.inc"
#undef LANE_KERNEL
}  // namespace wide
#endif

// Set by the engine's tests: half lines even where whole lines would do.
bool halfLinesOnly = false;

}  // namespace

void AddLines(const LaneSetup& setup, const double* lines, const double* targets, size_t n, bool zeroTarget,
              LaneSums& sums)
{
#ifdef LEVEL_LANES
    const VectorLevel level = ProcessorVectors();
    if (level >= VectorLevel::Avx512 && !halfLinesOnly) {
        wide::Add(setup, lines, targets, n, zeroTarget, sums);
        return;
    }
    if (level >= VectorLevel::Avx2) {
        narrow::avx2::Add(setup, lines, targets, n, zeroTarget, sums);
        return;
    }
#endif
    narrow::baseline::Add(setup, lines, targets, n, zeroTarget, sums);
}

namespace testhook {
void UseHalfLines(bool half)
{
    halfLinesOnly = half;
}
}  // namespace testhook

}  // namespace engine
