#pragma once

// Writing the outputs of a group of chromosomes, evaluated one chromosome at a time, into the
// sample-major output matrix a whole cache line per row.

#include "CacheLineBuffer.h"

#include <cstddef>

namespace engine {

// Chromosomes whose outputs make one cache line of an output row.
constexpr size_t LineGroup = LineDoubles;

// Writes into columns c0 … c0 + LineGroup − 1 of rows 0 … samples − 1 of `matrix` the staged
// outputs: row j of `staged` (rows `stagedStride` apart, an even number) holds those of chromosome
// c0 + j. `matrix` starts on a cache line, `rowStride` and c0 are multiples of LineGroup and
// `staged` starts on 16 bytes. With `stream` the lines go to memory past the caches, for a
// matrix larger than they are.
void WriteOutputLines(const double* staged, size_t stagedStride, double* matrix, size_t rowStride, size_t c0,
                      size_t samples, bool stream);

}  // namespace engine
