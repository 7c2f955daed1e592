#include "OutputLines.h"

namespace engine {

namespace {

// The helpers below take and give whole vectors; they are inlined into the kernel, so the calling
// convention for them never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

// Four doubles: one register of AVX2, two of the baseline.
using Quad = double __attribute__((vector_size(32)));

static_assert(LineGroup == 8);

inline Quad Load(const double* from)
{
    return *reinterpret_cast<const Quad*>(from);
}

inline void Store(double* to, Quad v)
{
    *reinterpret_cast<Quad*>(to) = v;
}

// Samples s … s + 3 of four chromosomes' rows (from `rows`, rowStride apart) into half `half` of
// four lines.
[[gnu::always_inline]] inline void Tile(const double* rows, size_t rowStride, double* lines, size_t s, size_t half)
{
    const double* r = rows + 4 * half * rowStride + s;
    const Quad r0 = Load(r);
    const Quad r1 = Load(r + rowStride);
    const Quad r2 = Load(r + 2 * rowStride);
    const Quad r3 = Load(r + 3 * rowStride);
    const Quad t0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6);
    const Quad t1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
    const Quad t2 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6);
    const Quad t3 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
    double* line = lines + s * LineGroup + 4 * half;
    Store(line, __builtin_shufflevector(t0, t2, 0, 1, 4, 5));
    Store(line + LineGroup, __builtin_shufflevector(t1, t3, 0, 1, 4, 5));
    Store(line + 2 * LineGroup, __builtin_shufflevector(t0, t2, 2, 3, 6, 7));
    Store(line + 3 * LineGroup, __builtin_shufflevector(t1, t3, 2, 3, 6, 7));
}

}  // namespace

// clang cannot clone a flattened function: its builds (fuzzing) take the baseline alone.
#if defined(__x86_64__) && !defined(__clang__)
#define LINES_KERNEL [[gnu::target_clones("avx512f", "avx2", "default"), gnu::flatten]]
#else
#define LINES_KERNEL [[gnu::flatten]]
#endif

LINES_KERNEL void RowsToLines(const double* rows, size_t rowStride, double* lines, size_t samples)
{
    size_t s = 0;
    for (; s + 4 <= samples; s += 4) {
        Tile(rows, rowStride, lines, s, 0);
        Tile(rows, rowStride, lines, s, 1);
    }
    for (; s < samples; ++s)
        for (size_t j = 0; j < LineGroup; ++j)
            lines[s * LineGroup + j] = rows[j * rowStride + s];
}

}  // namespace engine
