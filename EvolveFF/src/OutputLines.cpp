#include "OutputLines.h"

namespace engine {

namespace {

// The helpers below take and give whole vectors; they are inlined into the kernel, so the calling
// convention for them never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

// Four doubles: one register of AVX2, two of the baseline.
using Quad = double __attribute__((vector_size(32)));

static_assert(LineGroup == 8);

inline void Store(double* to, Quad v)
{
    *reinterpret_cast<Quad*>(to) = v;
}

// Two doubles: half a Quad.
using Pair = double __attribute__((vector_size(16)));

inline Pair LoadPair(const double* from)
{
    return *reinterpret_cast<const Pair*>(from);
}

// Samples s … s + 3 of four chromosomes' rows (from `rows`, rowStride apart) into half `half` of
// four lines: the halves of rows 0 and 2 (1 and 3) side by side, then interleaved, which takes
// half-register loads and in-lane shuffles only.
[[gnu::always_inline]] inline void Tile(const double* rows, size_t rowStride, double* lines, size_t s, size_t half)
{
    const double* r = rows + 4 * half * rowStride + s;
    const Quad low02 = __builtin_shufflevector(LoadPair(r), LoadPair(r + 2 * rowStride), 0, 1, 2, 3);
    const Quad low13 = __builtin_shufflevector(LoadPair(r + rowStride), LoadPair(r + 3 * rowStride), 0, 1, 2, 3);
    const Quad high02 = __builtin_shufflevector(LoadPair(r + 2), LoadPair(r + 2 * rowStride + 2), 0, 1, 2, 3);
    const Quad high13 =
        __builtin_shufflevector(LoadPair(r + rowStride + 2), LoadPair(r + 3 * rowStride + 2), 0, 1, 2, 3);
    double* line = lines + s * LineGroup + 4 * half;
    Store(line, __builtin_shufflevector(low02, low13, 0, 4, 2, 6));
    Store(line + LineGroup, __builtin_shufflevector(low02, low13, 1, 5, 3, 7));
    Store(line + 2 * LineGroup, __builtin_shufflevector(high02, high13, 0, 4, 2, 6));
    Store(line + 3 * LineGroup, __builtin_shufflevector(high02, high13, 1, 5, 3, 7));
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
