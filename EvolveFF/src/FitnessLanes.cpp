#include "FitnessLanes.h"

#include "FitnessMeasures.h"

#include <cstdint>

namespace engine {

namespace {

// The helpers below take and give whole lines; they are inlined into the kernel, so the calling
// convention for 64-byte vectors never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

static_assert(LineGroup == 8);

// A line of outputs, and the comparison masks of lines.
using Lanes = double __attribute__((vector_size(64)));
using Mask = int64_t __attribute__((vector_size(64)));

inline Lanes Splat(double x)
{
    return Lanes{x, x, x, x, x, x, x, x};
}

inline Lanes Line(const double* lines, size_t s)
{
    return *reinterpret_cast<const Lanes*>(lines + s * LineGroup);
}

inline Lanes Abs(Lanes v)
{
    return reinterpret_cast<Lanes>(reinterpret_cast<Mask>(v) & INT64_MAX);
}

inline void Store(double* to, Lanes v)
{
    *reinterpret_cast<Lanes*>(to) = v;
}

inline Lanes Load(const double* from)
{
    return *reinterpret_cast<const Lanes*>(from);
}

// 1.0 where the output is at least the threshold, else 0.0 (NaN too).
struct Outputs {
    bool threshold;
    Lanes value;
    Lanes one = Splat(1.0);
    Lanes zero = Splat(0.0);

    Lanes operator()(const double* lines, size_t s) const
    {
        const Lanes m = Line(lines, s);
        return threshold ? (m >= value ? one : zero) : m;
    }
};

// Fitness functions 0 to 3: the error of each sample, its score, and their sum.
template <bool Relative, bool Hit>
void SampleScores(const LaneSetup& setup, const double* lines, const double* targets, size_t n, LaneSums& sums)
{
    const Lanes range = Splat(setup.selectionRange);
    const Lanes precision = Splat(setup.precision);
    const Lanes zero = Splat(0.0);
    const Lanes one = Splat(1.0);
    Lanes fitness = Load(sums.a);
    for (size_t s = 0; s < n; ++s) {
        const Lanes m = Line(lines, s);
        const double t = targets[s];
        Lanes e;
        if constexpr (!Relative)
            e = Abs(Splat(t) - m);
        else if (t != 0.0)
            e = Abs((m - t) / t * 100.0);
        else
            e = m == zero ? zero : Abs((m - 0.1) * 10.0 * 100.0);
        if constexpr (Hit) {
            fitness += e <= precision ? one : zero;
        } else {
            e = e > range ? range : e;
            e = e <= precision ? zero : e;
            fitness += range - e;
        }
    }
    Store(sums.a, fitness);
}

void SumOutputs(const Outputs& outputs, const double* lines, const double* targets, size_t n, LaneSums& sums)
{
    Lanes so = Load(sums.a);
    Lanes soo = Load(sums.b);
    Lanes sto = Load(sums.c);
    for (size_t s = 0; s < n; ++s) {
        const Lanes o = outputs(lines, s);
        so += o;
        soo += o * o;
        sto += targets[s] * o;
    }
    Store(sums.a, so);
    Store(sums.b, soo);
    Store(sums.c, sto);
}

template <bool Squares>
void SumErrors(const Outputs& outputs, const double* lines, const double* targets, size_t n, LaneSums& sums)
{
    Lanes sum = Load(sums.a);
    for (size_t s = 0; s < n; ++s) {
        const Lanes e = outputs(lines, s) - targets[s];
        if constexpr (Squares)
            sum += e * e;
        else
            sum += Abs(e);
    }
    Store(sums.a, sum);
}

void CountHits(const Outputs& outputs, const double* lines, const double* targets, size_t n, LaneSums& sums)
{
    const Lanes zero = Splat(0.0);
    const Lanes one = Splat(1.0);
    Lanes hits = Load(sums.a);
    for (size_t s = 0; s < n; ++s)
        hits += outputs(lines, s) == Splat(targets[s]) ? one : zero;
    Store(sums.a, hits);
}

void CountClasses(const Outputs& outputs, const double* lines, const double* targets, size_t n, LaneSums& sums)
{
    const Lanes zero = Splat(0.0);
    const Lanes one = Splat(1.0);
    Lanes tp = Load(sums.a);
    Lanes fn = Load(sums.b);
    Lanes fp = Load(sums.c);
    Lanes tn = Load(sums.d);
    for (size_t s = 0; s < n; ++s) {
        const double t = targets[s];
        if (t != 1.0 && t != 0.0)
            continue;
        const Lanes same = outputs(lines, s) == Splat(t) ? one : zero;
        if (t == 1.0) {
            tp += same;
            fn += one - same;
        } else {
            tn += same;
            fp += one - same;
        }
    }
    Store(sums.a, tp);
    Store(sums.b, fn);
    Store(sums.c, fp);
    Store(sums.d, tn);
}

}  // namespace

// Compiled for the baseline, AVX2 and AVX-512 on x86-64, chosen once at load time; every variant
// does the same IEEE operations.
#if defined(__x86_64__)
#define LANE_KERNEL [[gnu::target_clones("avx512f", "avx2", "default"), gnu::flatten]]
#else
#define LANE_KERNEL [[gnu::flatten]]
#endif

LANE_KERNEL void AddLines(const LaneSetup& setup, const double* lines, const double* targets, size_t n, LaneSums& sums)
{
    const Outputs outputs{setup.threshold, Splat(setup.thresholdValue)};
    switch (setup.sum) {
    case LaneSum::SampleScores: {
        const bool relative = setup.type == TypeOfError::RelativeComposite || setup.type == TypeOfError::RelativeSimple;
        const bool hit = setup.type == TypeOfError::RelativeSimple || setup.type == TypeOfError::AbsoluteSimple;
        if (relative)
            hit ? SampleScores<true, true>(setup, lines, targets, n, sums)
                : SampleScores<true, false>(setup, lines, targets, n, sums);
        else
            hit ? SampleScores<false, true>(setup, lines, targets, n, sums)
                : SampleScores<false, false>(setup, lines, targets, n, sums);
        return;
    }
    case LaneSum::Outputs:
        SumOutputs(outputs, lines, targets, n, sums);
        return;
    case LaneSum::Squares:
        SumErrors<true>(outputs, lines, targets, n, sums);
        return;
    case LaneSum::Absolutes:
        SumErrors<false>(outputs, lines, targets, n, sums);
        return;
    case LaneSum::Hits:
        CountHits(outputs, lines, targets, n, sums);
        return;
    case LaneSum::Classes:
        CountClasses(outputs, lines, targets, n, sums);
        return;
    }
}

}  // namespace engine
