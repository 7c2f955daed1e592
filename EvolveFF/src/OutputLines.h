#pragma once

// Turning the outputs of a group of chromosomes, evaluated one chromosome at a time, into lines:
// one per sample, the group's outputs side by side, as the output matrix and the fitness take them.

#include "CacheLineBuffer.h"

#include <cstddef>

namespace engine {

// Chromosomes whose outputs make one cache line.
constexpr size_t LineGroup = LineDoubles;

// lines[s × LineGroup + j] = rows[j × rowStride + s] for s < samples and j < LineGroup. `rows`
// start on 32 bytes and `lines` on a cache line, and rowStride is a multiple of 4.
void RowsToLines(const double* rows, size_t rowStride, double* lines, size_t samples);

}  // namespace engine
