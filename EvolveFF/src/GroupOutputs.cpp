#include "GroupOutputs.h"

#include "EngineState.h"

#include <algorithm>
#include <new>

namespace engine {

namespace {

// An output matrix larger than this goes to memory past the caches: it would only push out of
// them what the next chromosomes read.
constexpr size_t StreamingBytes = size_t{16} << 20;

// A spare output matrix at most this large: beyond, the memory it takes counts more than the time
// it saves.
size_t spareLimitBytes = size_t{256} << 20;

}  // namespace

void GroupOutputs::begin(size_t samples, size_t blockLength)
{
    WorkingArrays& a = state.arrays;
    samples_ = samples;
    const size_t bytes = a.pResultadoMultigenes.size() * sizeof(double);
    spare_ = bytes <= spareLimitBytes;
    if (spare_) {
        try {
            spareMatrix_.resize(a.pResultadoMultigenes.size());
        } catch (const std::bad_alloc&) {
            spare_ = false;
        }
    }
    if (!spare_)
        LineBuffer().swap(spareMatrix_);  // no memory held for a spare that is not used
    rowLength_ = WholeLines(spare_ ? std::min(blockLength, samples) : samples);
    rows_.resize(LineGroup * rowLength_);
    written_.fill(0);
    restore_.fill(0);
}

void GroupOutputs::keepValues(size_t c0, size_t j, const MemberOutcome& outcome, double* row, size_t base,
                              size_t from, size_t to) const
{
    WorkingArrays& a = state.arrays;
    size_t keep = from;
    if (outcome.writes) {
        if (outcome.linkFailure >= to)
            return;
        if (outcome.linkFailure >= from) {
            row[outcome.linkFailure - base] = outcome.failedValue;
            keep = outcome.linkFailure + 1;
        }
    }
    for (size_t s = keep; s < to; ++s)
        row[s - base] = a.modelOutput(s, c0 + j);
}

void GroupOutputs::write(size_t c0, size_t from, size_t to, double* matrix)
{
    WorkingArrays& a = state.arrays;
    const bool stream = a.pResultadoMultigenes.size() * sizeof(double) > StreamingBytes;
    WriteOutputLines(rows_.data(), rowLength_, matrix + from * a.outputStride, a.outputStride, c0, to - from, stream);
}

void GroupOutputs::endBlock(size_t c0, size_t count, size_t b0, size_t n, const MemberOutcome* outcomes)
{
    if (!spare_)
        return;
    for (size_t j = 0; j < count; ++j) {
        keepValues(c0, j, outcomes[j], row(j, b0), b0, b0, b0 + n);
        if (outcomes[j].writes)
            written_[j] = std::min(outcomes[j].linkFailure + 1, b0 + n);
    }
    write(c0, b0, b0 + n, spareMatrix_.data());
}

void GroupOutputs::memberFailed(size_t j)
{
    restore_[j] = written_[j];
    written_[j] = 0;
}

void GroupOutputs::restoreFailed(size_t c0)
{
    WorkingArrays& a = state.arrays;
    const size_t rows = *std::max_element(restore_.begin(), restore_.end());
    for (size_t s = 0; s < rows; ++s) {
        double* spareRow = spareMatrix_.data() + s * a.outputStride + c0;
        for (size_t j = 0; j < LineGroup; ++j)
            if (s < restore_[j])
                spareRow[j] = a.modelOutput(s, c0 + j);
    }
}

void GroupOutputs::endGroup(size_t c0, size_t count, const MemberOutcome* outcomes)
{
    if (spare_)
        restoreFailed(c0);
    written_.fill(0);
    restore_.fill(0);
    if (spare_)
        return;
    bool any = false;
    for (size_t j = 0; j < count; ++j)
        any = any || outcomes[j].writes;
    if (!any)
        return;
    for (size_t j = 0; j < count; ++j)
        keepValues(c0, j, outcomes[j], row(j, 0), 0, 0, samples_);
    write(c0, 0, samples_, state.arrays.pResultadoMultigenes.data());
}

void GroupOutputs::finish()
{
    if (spare_)
        state.arrays.pResultadoMultigenes.swap(spareMatrix_);
}

namespace testhook {
void LimitSpareOutputs(size_t bytes)
{
    spareLimitBytes = bytes;
}
size_t SpareOutputsLimit()
{
    return spareLimitBytes;
}
}  // namespace testhook

}  // namespace engine
