#include "OutputLines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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

#if defined(__SSE2__)
// Two samples at a time: 2 × 2 tiles of (chromosome, sample) turned into two rows' halves of a line.
template <bool Stream>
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
            if constexpr (Stream) {
                _mm_stream_pd(first + j, _mm_unpacklo_pd(a, b));
                _mm_stream_pd(second + j, _mm_unpackhi_pd(a, b));
            } else {
                _mm_store_pd(first + j, _mm_unpacklo_pd(a, b));
                _mm_store_pd(second + j, _mm_unpackhi_pd(a, b));
            }
        }
    }
    if constexpr (Stream)
        _mm_sfence();
    return s;
}
#endif

}  // namespace

void WriteOutputLines(const double* staged, size_t stagedStride, double* matrix, size_t rowStride, size_t c0,
                      size_t samples, bool stream)
{
    size_t done = 0;
#if defined(__SSE2__)
    done = stream ? WritePairs<true>(staged, stagedStride, matrix, rowStride, c0, samples)
                  : WritePairs<false>(staged, stagedStride, matrix, rowStride, c0, samples);
#else
    (void)stream;
#endif
    WriteScalar(staged, stagedStride, matrix, rowStride, c0, done, samples);
}

}  // namespace engine
