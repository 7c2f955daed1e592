#include "FitnessLanes.h"

#include "FitnessMeasures.h"

#include <cstdint>

namespace engine {

namespace {

// The helpers below take and give whole vectors; they are inlined into the kernel, so the calling
// convention for them never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

// Half a line: four chromosomes' outputs on one sample, a vector that AVX2 holds in one register
// (the baseline in two). The masks of their comparisons.
using Half = double __attribute__((vector_size(32)));
using Mask = int64_t __attribute__((vector_size(32)));

static_assert(LineGroup == 8);
constexpr size_t Halves = 2;

inline Half Splat(double x)
{
    return Half{x, x, x, x};
}

inline Half Abs(Half v)
{
    return reinterpret_cast<Half>(reinterpret_cast<Mask>(v) & INT64_MAX);
}

inline Half Load(const double* from)
{
    return *reinterpret_cast<const Half*>(from);
}

inline void Store(double* to, Half v)
{
    *reinterpret_cast<Half*>(to) = v;
}

// Half h of the line of sample s, 1.0 where the output is at least the threshold and 0.0
// elsewhere (NaN too) when thresholding.
template <bool Threshold>
inline Half Output(const double* lines, size_t s, size_t h, Half threshold)
{
    const Half m = Load(lines + s * LineGroup + h * 4);
    if constexpr (Threshold)
        return m >= threshold ? Splat(1.0) : Splat(0.0);
    else
        return m;
}

// The sums of one or more kinds, each as two halves, loaded from and stored back into LaneSums.
struct Accumulators {
    Half a[Halves];
    Half b[Halves];
    Half c[Halves];
    Half d[Halves];

    explicit Accumulators(const LaneSums& sums)
    {
        for (size_t h = 0; h < Halves; ++h) {
            a[h] = Load(sums.a + 4 * h);
            b[h] = Load(sums.b + 4 * h);
            c[h] = Load(sums.c + 4 * h);
            d[h] = Load(sums.d + 4 * h);
        }
    }
    void store(LaneSums& sums) const
    {
        for (size_t h = 0; h < Halves; ++h) {
            Store(sums.a + 4 * h, a[h]);
            Store(sums.b + 4 * h, b[h]);
            Store(sums.c + 4 * h, c[h]);
            Store(sums.d + 4 * h, d[h]);
        }
    }
};

// Fitness functions 0 to 3: the error of each sample, its score, and their sum.
template <bool Relative, bool Hit>
void SampleScores(const LaneSetup& setup, const double* lines, const double* targets, size_t n, Accumulators& acc)
{
    const Half range = Splat(setup.selectionRange);
    const Half precision = Splat(setup.precision);
    const Half zero = Splat(0.0);
    const Half one = Splat(1.0);
    for (size_t s = 0; s < n; ++s) {
        const double t = targets[s];
#pragma GCC unroll 2
        for (size_t h = 0; h < Halves; ++h) {
            const Half m = Output<false>(lines, s, h, zero);
            Half e;
            if constexpr (!Relative)
                e = Abs(Splat(t) - m);
            else if (t != 0.0)
                e = Abs((m - t) / t * 100.0);
            else
                e = m == zero ? zero : Abs((m - 0.1) * 10.0 * 100.0);
            if constexpr (Hit) {
                acc.a[h] += e <= precision ? one : zero;
            } else {
                e = e > range ? range : e;
                e = e <= precision ? zero : e;
                acc.a[h] += range - e;
            }
        }
    }
}

template <bool Threshold>
void SumOutputs(Half threshold, const double* lines, const double* targets, size_t n, Accumulators& acc)
{
    for (size_t s = 0; s < n; ++s) {
        const double t = targets[s];
#pragma GCC unroll 2
        for (size_t h = 0; h < Halves; ++h) {
            const Half o = Output<Threshold>(lines, s, h, threshold);
            acc.a[h] += o;
            acc.b[h] += o * o;
            acc.c[h] += t * o;
        }
    }
}

template <bool Threshold, bool Squares>
void SumErrors(Half threshold, const double* lines, const double* targets, size_t n, Accumulators& acc)
{
    for (size_t s = 0; s < n; ++s) {
        const double t = targets[s];
#pragma GCC unroll 2
        for (size_t h = 0; h < Halves; ++h) {
            const Half e = Output<Threshold>(lines, s, h, threshold) - t;
            if constexpr (Squares)
                acc.a[h] += e * e;
            else
                acc.a[h] += Abs(e);
        }
    }
}

void CountHits(Half threshold, const double* lines, const double* targets, size_t n, Accumulators& acc)
{
    const Half zero = Splat(0.0);
    const Half one = Splat(1.0);
    for (size_t s = 0; s < n; ++s) {
        const Half t = Splat(targets[s]);
#pragma GCC unroll 2
        for (size_t h = 0; h < Halves; ++h)
            acc.a[h] += Output<true>(lines, s, h, threshold) == t ? one : zero;
    }
}

void CountClasses(Half threshold, const double* lines, const double* targets, size_t n, Accumulators& acc)
{
    const Half zero = Splat(0.0);
    const Half one = Splat(1.0);
    for (size_t s = 0; s < n; ++s) {
        const double t = targets[s];
        if (t != 1.0 && t != 0.0)
            continue;
#pragma GCC unroll 2
        for (size_t h = 0; h < Halves; ++h) {
            const Half same = Output<true>(lines, s, h, threshold) == Splat(t) ? one : zero;
            if (t == 1.0) {
                acc.a[h] += same;
                acc.b[h] += one - same;
            } else {
                acc.d[h] += same;
                acc.c[h] += one - same;
            }
        }
    }
}

}  // namespace

// Compiled for the baseline, AVX2 and AVX-512 on x86-64, chosen once at load time; every variant
// does the same IEEE operations.
// clang cannot clone a flattened function: its builds (fuzzing) take the baseline alone.
#if defined(__x86_64__) && !defined(__clang__)
#define LANE_KERNEL [[gnu::target_clones("avx512f", "avx2", "default"), gnu::flatten]]
#else
#define LANE_KERNEL [[gnu::flatten]]
#endif

LANE_KERNEL void AddLines(const LaneSetup& setup, const double* lines, const double* targets, size_t n, LaneSums& sums)
{
    Accumulators acc(sums);
    const Half threshold = Splat(setup.thresholdValue);
    const bool t = setup.threshold;
    switch (setup.sum) {
    case LaneSum::SampleScores: {
        const bool relative = setup.type == TypeOfError::RelativeComposite || setup.type == TypeOfError::RelativeSimple;
        const bool hit = setup.type == TypeOfError::RelativeSimple || setup.type == TypeOfError::AbsoluteSimple;
        if (relative)
            hit ? SampleScores<true, true>(setup, lines, targets, n, acc)
                : SampleScores<true, false>(setup, lines, targets, n, acc);
        else
            hit ? SampleScores<false, true>(setup, lines, targets, n, acc)
                : SampleScores<false, false>(setup, lines, targets, n, acc);
        break;
    }
    case LaneSum::Outputs:
        t ? SumOutputs<true>(threshold, lines, targets, n, acc) : SumOutputs<false>(threshold, lines, targets, n, acc);
        break;
    case LaneSum::Squares:
        t ? SumErrors<true, true>(threshold, lines, targets, n, acc)
          : SumErrors<false, true>(threshold, lines, targets, n, acc);
        break;
    case LaneSum::Absolutes:
        t ? SumErrors<true, false>(threshold, lines, targets, n, acc)
          : SumErrors<false, false>(threshold, lines, targets, n, acc);
        break;
    case LaneSum::Hits:
        CountHits(threshold, lines, targets, n, acc);
        break;
    case LaneSum::Classes:
        CountClasses(threshold, lines, targets, n, acc);
        break;
    }
    acc.store(sums);
}

}  // namespace engine
