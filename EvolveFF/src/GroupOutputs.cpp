#include "GroupOutputs.h"

#include "EngineState.h"
#include "ProcessorVectors.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {

namespace {

// lines[s × LineGroup + j] = from[s × LineGroup + j] for s < n and each member j whose bit is set.
// Only the code of groups writes members in place, and it runs at the level of AVX-512F alone: the
// blend is compiled for that level and for the baseline (clang builds, fuzzing, and any other).
[[gnu::always_inline]] inline void TakeMembersOf(const double* from, double* lines, size_t n, uint32_t members)
{
    // A line's bits blended under a mask per place, rather than a store per taken place.
    using Line = uint64_t __attribute__((vector_size(LineGroup * sizeof(double))));
    Line take{};
    for (size_t j = 0; j < LineGroup; ++j)
        take[j] = (members >> j & 1) != 0 ? ~uint64_t{0} : 0;
    for (size_t s = 0; s < n; ++s) {
        Line mine;
        Line theirs;
        std::memcpy(&mine, lines + s * LineGroup, sizeof(Line));
        std::memcpy(&theirs, from + s * LineGroup, sizeof(Line));
        const Line blended = (theirs & take) | (mine & ~take);
        std::memcpy(lines + s * LineGroup, &blended, sizeof(Line));
    }
}

#if defined(__x86_64__) && !defined(__clang__)
#define LEVEL_MEMBERS 1
[[gnu::target("avx512f")]] void TakeMembersAvx512(const double* from, double* lines, size_t n, uint32_t members)
{
    TakeMembersOf(from, lines, n, members);
}
#endif

void TakeMembers(const double* from, double* lines, size_t n, uint32_t members)
{
#ifdef LEVEL_MEMBERS
    if (ProcessorVectors() >= VectorLevel::Avx512) {
        TakeMembersAvx512(from, lines, n, members);
        return;
    }
#endif
    TakeMembersOf(from, lines, n, members);
}

}  // namespace

void GroupOutputs::begin(size_t blockLength)
{
    rowLength_ = WholeLines(blockLength);
    rows_.resize(LineGroup * rowLength_);
    lines_.resize(LineGroup * rowLength_);
    merged_.resize(LineGroup * rowLength_);
}

const double* GroupOutputs::lines(size_t c0, size_t count, size_t b0, size_t n, const MemberOutcome* outcomes,
                                  uint32_t written)
{
    WorkingArrays& a = state.arrays;
    for (size_t j = 0; j < LineGroup; ++j) {
        if ((written >> j & 1) != 0)
            continue;
        const MemberOutcome& outcome = outcomes[j];
        double* r = row(j);
        if (j < count && outcome.fromMatrix) {
            for (size_t k = 0; k < n; ++k)
                r[k] = a.modelOutput(b0 + k, c0 + j);
            continue;
        }
        size_t from = 0;  // the samples of the block from which the member wrote nothing
        if (outcome.writes && outcome.linkFailure >= b0 + n)
            continue;
        if (outcome.writes && outcome.linkFailure >= b0) {
            r[outcome.linkFailure - b0] = outcome.failedValue;
            from = outcome.linkFailure - b0 + 1;
        }
        std::fill(r + from, r + n, 0.0);
    }
    if (written == 0) {
        RowsToLines(rows_.data(), rowLength_, lines_.data(), n);
        return lines_.data();
    }
    const uint32_t fromRows = ~written & ((1U << LineGroup) - 1);
    if (std::popcount(fromRows) <= 2) {
        // A few members' rows go straight into their places.
        for (size_t j = 0; j < LineGroup; ++j) {
            if ((fromRows >> j & 1) == 0)
                continue;
            const double* r = row(j);
            for (size_t k = 0; k < n; ++k)
                lines_[k * LineGroup + j] = r[k];
        }
        return lines_.data();
    }
    // Else all rows become lines of their own, and the members written in place are taken from there.
    RowsToLines(rows_.data(), rowLength_, merged_.data(), n);
    TakeMembers(lines_.data(), merged_.data(), n, written);
    return merged_.data();
}

void OutputMatrixWriter::takeLines(size_t c0, size_t count, size_t b0, size_t n, const double* lines,
                                   const MemberOutcome*)
{
    WorkingArrays& a = state.arrays;
    if (a.outputStride == LineGroup && a.firstOutput == c0) {
        std::memcpy(&a.modelOutput(b0, c0), lines, n * LineGroup * sizeof(double));
        return;
    }
    for (size_t k = 0; k < n; ++k)
        std::memcpy(&a.modelOutput(b0 + k, c0), lines + k * LineGroup, count * sizeof(double));
}

void OutputMatrixWriter::endGroup(size_t c0, size_t count, const MemberOutcome* outcomes)
{
    WorkingArrays& a = state.arrays;
    const size_t samples = a.pResultadoMultigenes.size() / a.outputStride;
    for (size_t j = 0; j < count; ++j)
        if (outcomes[j].genesFailed)
            for (size_t s = 0; s < samples; ++s)
                a.modelOutput(s, c0 + j) = 0.0;
}

}  // namespace engine
