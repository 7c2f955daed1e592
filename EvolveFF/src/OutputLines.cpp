#include "OutputLines.h"

#include "ProcessorVectors.h"

namespace engine {

namespace {

// The helpers below take and give whole vectors; they are inlined into the kernel, so the calling
// convention for them never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

static_assert(LineGroup == 8);

// Two doubles: one register of the baseline.
using Pair = double __attribute__((vector_size(16)));

inline Pair LoadPair(const double* from)
{
    return *reinterpret_cast<const Pair*>(from);
}

inline void StorePair(double* to, Pair v)
{
    *reinterpret_cast<Pair*>(to) = v;
}

// Samples s … s + 3 of rows j and j + 1 (j even) into places j and j + 1 of four lines, in
// registers of two doubles: each pair of samples of the two rows interleaved.
[[gnu::always_inline]] inline void PairTile(const double* rows, size_t rowStride, double* lines, size_t s, size_t j)
{
    const double* r = rows + j * rowStride + s;
    double* line = lines + s * LineGroup + j;
    for (size_t k = 0; k < 4; k += 2) {
        const Pair a = LoadPair(r + k);
        const Pair b = LoadPair(r + rowStride + k);
        StorePair(line + k * LineGroup, __builtin_shufflevector(a, b, 0, 2));
        StorePair(line + (k + 1) * LineGroup, __builtin_shufflevector(a, b, 1, 3));
    }
}

void RemainingLines(const double* rows, size_t rowStride, double* lines, size_t s, size_t samples)
{
    for (; s < samples; ++s)
        for (size_t j = 0; j < LineGroup; ++j)
            lines[s * LineGroup + j] = rows[j * rowStride + s];
}

// The lines of processors without AVX-512, four samples at a time: in registers of two doubles for
// the baseline (and AVX), in registers of four for AVX2.
[[gnu::flatten]] void NarrowLines(const double* rows, size_t rowStride, double* lines, size_t samples)
{
    size_t s = 0;
    for (; s + 4 <= samples; s += 4)
        for (size_t j = 0; j < LineGroup; j += 2)
            PairTile(rows, rowStride, lines, s, j);
    RemainingLines(rows, rowStride, lines, s, samples);
}

// clang builds (fuzzing) take the baseline alone.
#if defined(__x86_64__) && !defined(__clang__)
#define LEVEL_LINES 1

// Four doubles: one register of AVX2.
using Quad = double __attribute__((vector_size(32)));

inline void Store(double* to, Quad v)
{
    *reinterpret_cast<Quad*>(to) = v;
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

[[gnu::target("avx2"), gnu::flatten]] void NarrowLinesAvx2(const double* rows, size_t rowStride, double* lines,
                                                           size_t samples)
{
    size_t s = 0;
    for (; s + 4 <= samples; s += 4) {
        Tile(rows, rowStride, lines, s, 0);
        Tile(rows, rowStride, lines, s, 1);
    }
    RemainingLines(rows, rowStride, lines, s, samples);
}

// Eight doubles: one register of AVX-512.
using Octet = double __attribute__((vector_size(64)));

// Samples s … s + 3 of rows j and k, side by side.
[[gnu::target("avx512f")]] inline Octet TwoRows(const double* rows, size_t rowStride, size_t j, size_t k, size_t s)
{
    const Quad low = *reinterpret_cast<const Quad*>(rows + j * rowStride + s);
    const Quad high = *reinterpret_cast<const Quad*>(rows + k * rowStride + s);
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

// Four samples of the eight rows in four zmm registers, rows 0 and 2 (1 and 3, 4 and 6, 5 and 7)
// side by side; pairs interleaved within 128-bit lanes, then lanes gathered into whole lines.
[[gnu::target("avx512f")]] void WideLines(const double* rows, size_t rowStride, double* lines, size_t samples)
{
    size_t s = 0;
    for (; s + 4 <= samples; s += 4) {
        const Octet a0 = TwoRows(rows, rowStride, 0, 2, s);
        const Octet a1 = TwoRows(rows, rowStride, 1, 3, s);
        const Octet a2 = TwoRows(rows, rowStride, 4, 6, s);
        const Octet a3 = TwoRows(rows, rowStride, 5, 7, s);
        // Samples s and s + 2 (s + 1 and s + 3) of rows 0 … 3, then of rows 4 … 7.
        const Octet t0 = __builtin_shufflevector(a0, a1, 0, 8, 2, 10, 4, 12, 6, 14);
        const Octet t1 = __builtin_shufflevector(a0, a1, 1, 9, 3, 11, 5, 13, 7, 15);
        const Octet t2 = __builtin_shufflevector(a2, a3, 0, 8, 2, 10, 4, 12, 6, 14);
        const Octet t3 = __builtin_shufflevector(a2, a3, 1, 9, 3, 11, 5, 13, 7, 15);
        auto* line = reinterpret_cast<Octet*>(lines + s * LineGroup);
        line[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5, 8, 9, 12, 13);
        line[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5, 8, 9, 12, 13);
        line[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7, 10, 11, 14, 15);
        line[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7, 10, 11, 14, 15);
    }
    RemainingLines(rows, rowStride, lines, s, samples);
}
#endif

}  // namespace

void RowsToLines(const double* rows, size_t rowStride, double* lines, size_t samples)
{
#ifdef LEVEL_LINES
    const VectorLevel level = ProcessorVectors();
    if (level >= VectorLevel::Avx512) {
        WideLines(rows, rowStride, lines, samples);
        return;
    }
    if (level >= VectorLevel::Avx2) {
        NarrowLinesAvx2(rows, rowStride, lines, samples);
        return;
    }
#endif
    NarrowLines(rows, rowStride, lines, samples);
}

}  // namespace engine
