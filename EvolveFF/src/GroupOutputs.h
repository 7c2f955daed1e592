#pragma once

// Where the outputs of a group of chromosomes evaluated in blocks go. With room for a spare output
// matrix, each block goes straight into the spare, which then takes the place of
// pResultadoMultigenes; without, the group's outputs are staged whole and written after it. On the
// samples where a chromosome writes no output, its column keeps the values the matrix held, as the
// per-sample evaluator leaves them.

#include "CacheLineBuffer.h"
#include "OutputLines.h"

#include <array>
#include <cstddef>

namespace engine {

// How a member of a group stands for its outputs.
struct MemberOutcome {
    bool writes = false;       // evaluated in blocks, and no gene of it has failed so far
    size_t linkFailure = 0;    // the first sample whose linking failed, or the sample count
    double failedValue = 0.0;  // the output written on that sample
};

class GroupOutputs {
public:
    // Starts an evaluation of `samples` samples in blocks of `blockLength`, with a spare matrix
    // unless it would be too large or cannot be had.
    void begin(size_t samples, size_t blockLength);

    // Where member j writes its outputs of the block at b0.
    double* row(size_t j, size_t b0)
    {
        return rows_.data() + j * rowLength_ + (spare_ ? 0 : b0);
    }

    // After the block at b0 (n samples) of the group at c0 with `count` chromosomes.
    void endBlock(size_t c0, size_t count, size_t b0, size_t n, const MemberOutcome* outcomes);

    // Member j of the group has failed: the rows it wrote take the matrix's values again when the
    // group ends, in one pass for all its members.
    void memberFailed(size_t j);

    // After the last block of the group at c0.
    void endGroup(size_t c0, size_t count, const MemberOutcome* outcomes);

    // After the last group: the spare becomes the output matrix.
    void finish();

private:
    // Where member j of the group at c0 writes nothing on samples from … to − 1, puts the matrix's
    // values into its row, which starts at sample `base`; and its failed value where its linking
    // failed.
    void keepValues(size_t c0, size_t j, const MemberOutcome& outcome, double* row, size_t base, size_t from,
                    size_t to) const;
    // Writes the rows, which start at sample `from`, into rows from … to − 1 of `matrix`.
    void write(size_t c0, size_t from, size_t to, double* matrix);
    // Gives the rows of the spare that failed members of the group at c0 wrote the matrix's values.
    void restoreFailed(size_t c0);

    bool spare_ = false;
    size_t samples_ = 0;
    size_t rowLength_ = 0;
    LineBuffer rows_;
    LineBuffer spareMatrix_;
    // With a spare: the leading rows of each member's column that it has written, and that a
    // member that failed had written.
    std::array<size_t, LineGroup> written_{};
    std::array<size_t, LineGroup> restore_{};
};

namespace testhook {
// The largest spare output matrix, in bytes (0: none, every group staged).
void LimitSpareOutputs(size_t bytes);
size_t SpareOutputsLimit();
}  // namespace testhook

}  // namespace engine
