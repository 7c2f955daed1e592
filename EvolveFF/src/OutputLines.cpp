#include "OutputLines.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine {

namespace {

void WriteScalar(const double* staged, size_t stagedStride, double* matrix, size_t rowStride, size_t c0, size_t from,
                 size_t samples)
{
    for (size_t s = from; s < samples; ++s) {
        double* row = matrix + s * rowStride + c0;
        for (size_t j = 0; j < LineGroup; ++j)
            row[j] = staged[j * stagedStride + s];
    }
}

#if defined(__x86_64__)
// Two samples at a time past the caches: 2 × 2 tiles of (chromosome, sample) turned into quarters
// of two rows' lines.
size_t WritePairs(const double* staged, size_t stagedStride, double* matrix, size_t rowStride, size_t c0,
                  size_t samples)
{
    size_t s = 0;
    for (; s + 2 <= samples; s += 2) {
        double* first = matrix + s * rowStride + c0;
        double* second = first + rowStride;
        for (size_t j = 0; j < LineGroup; j += 2) {
            const __m128d a = _mm_load_pd(staged + j * stagedStride + s);
            const __m128d b = _mm_load_pd(staged + (j + 1) * stagedStride + s);
            _mm_stream_pd(first + j, _mm_unpacklo_pd(a, b));
            _mm_stream_pd(second + j, _mm_unpackhi_pd(a, b));
        }
    }
    _mm_sfence();
    return s;
}
#endif

using Line = double __attribute__((vector_size(64), aligned(64)));
using StagedLine = double __attribute__((vector_size(64), aligned(8)));

// Eight samples at a time: an 8 × 8 tile of (chromosome, sample) turned in vector registers into
// eight rows' lines, each handed to store(line address, line).
template <typename Store>
[[gnu::always_inline]] inline size_t WriteTiles(const double* staged, size_t stagedStride, double* matrix,
                                                size_t rowStride, size_t c0, size_t samples, Store store)
{
    static_assert(LineGroup == 8);
    size_t s = 0;
    for (; s + 8 <= samples; s += 8) {
        Line r[8];
        for (size_t j = 0; j < 8; ++j)
            r[j] = *reinterpret_cast<const StagedLine*>(staged + j * stagedStride + s);
        Line t[8];
        for (size_t j = 0; j < 8; j += 2) {
            t[j] = __builtin_shufflevector(r[j], r[j + 1], 0, 8, 2, 10, 4, 12, 6, 14);
            t[j + 1] = __builtin_shufflevector(r[j], r[j + 1], 1, 9, 3, 11, 5, 13, 7, 15);
        }
        Line u[8];
        for (size_t j = 0; j < 8; j += 4)
            for (size_t k = j; k < j + 2; ++k) {
                u[k] = __builtin_shufflevector(t[k], t[k + 2], 0, 1, 8, 9, 4, 5, 12, 13);
                u[k + 2] = __builtin_shufflevector(t[k], t[k + 2], 2, 3, 10, 11, 6, 7, 14, 15);
            }
        for (size_t k = 0; k < 4; ++k) {
            store(matrix + (s + k) * rowStride + c0, __builtin_shufflevector(u[k], u[k + 4], 0, 1, 2, 3, 8, 9, 10, 11));
            store(matrix + (s + k + 4) * rowStride + c0,
                  __builtin_shufflevector(u[k], u[k + 4], 4, 5, 6, 7, 12, 13, 14, 15));
        }
    }
    return s;
}

#if defined(__x86_64__)
#define OUTPUT_KERNEL [[gnu::target_clones("avx512f", "avx2", "default")]]
#else
#define OUTPUT_KERNEL
#endif

// Into the caches.
OUTPUT_KERNEL size_t WriteCachedTiles(const double* staged, size_t stagedStride, double* matrix, size_t rowStride,
                                      size_t c0, size_t samples)
{
    return WriteTiles(staged, stagedStride, matrix, rowStride, c0, samples,
                      [](double* line, Line v) { *reinterpret_cast<Line*>(line) = v; });
}

#if defined(__x86_64__)
struct StreamLine {
    [[gnu::target("avx512f")]] void operator()(double* line, Line v) const
    {
        _mm512_stream_pd(line, reinterpret_cast<__m512d&>(v));
    }
};

// Past the caches, a whole line per store, where the processor has AVX-512.
[[gnu::target("avx512f")]] size_t WriteStreamedTiles(const double* staged, size_t stagedStride, double* matrix,
                                                      size_t rowStride, size_t c0, size_t samples)
{
    const size_t done = WriteTiles(staged, stagedStride, matrix, rowStride, c0, samples, StreamLine{});
    _mm_sfence();
    return done;
}

// Whether the processor has AVX-512, asked once.
bool LineStores()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0;
    }();
    return supported;
}
#endif

}  // namespace

void WriteOutputLines(const double* staged, size_t stagedStride, double* matrix, size_t rowStride, size_t c0,
                      size_t samples, bool stream)
{
    size_t done = 0;
#if defined(__x86_64__)
    if (stream)
        done = LineStores() ? WriteStreamedTiles(staged, stagedStride, matrix, rowStride, c0, samples)
                          : WritePairs(staged, stagedStride, matrix, rowStride, c0, samples);
#endif
    if (!stream)
        done = WriteCachedTiles(staged, stagedStride, matrix, rowStride, c0, samples);
    WriteScalar(staged, stagedStride, matrix, rowStride, c0, done, samples);
}

}  // namespace engine
