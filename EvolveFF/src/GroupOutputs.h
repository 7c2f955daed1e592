#pragma once

// The outputs of a group of chromosomes evaluated together, block by block: each member writes
// its block of outputs into a row of its own; at the end of the block the rows become lines, one
// per sample with the group's outputs side by side, and go to whoever takes the group's outputs
// (the output matrix, the fitness) while they are in the nearest caches.

#include "CacheLineBuffer.h"
#include "OutputLines.h"

#include <cstddef>
#include <cstdint>

namespace engine {

// How a member of a group stands for its outputs.
struct MemberOutcome {
    bool writes = false;       // evaluated in blocks, and no gene of it has failed so far
    bool fromMatrix = false;   // evaluated by the per-sample evaluator: its outputs are in the output matrix
    bool genesFailed = false;  // evaluated in blocks until a gene failed: it has no outputs
    size_t linkFailure = 0;    // the first sample whose linking failed, or the sample count
    double failedValue = 0.0;  // the output written on that sample
};

// Takes the outputs of each group of an evaluation.
class GroupConsumer {
public:
    virtual ~GroupConsumer() = default;
    // Before the members of the group at c0 (`count` chromosomes) are evaluated.
    virtual void beginGroup(size_t c0, size_t count) = 0;
    // The outputs of samples b0 … b0 + n − 1 as n lines of LineGroup values (64-byte aligned):
    // value j of a line is member j's output, and 0.0 where the member writes none (it is not in
    // the group, it failed, or its linking stopped before that sample).
    virtual void takeLines(size_t c0, size_t count, size_t b0, size_t n, const double* lines,
                           const MemberOutcome* outcomes) = 0;
    // After the last block of the group; pIsErrorFree holds the members' flags.
    virtual void endGroup(size_t c0, size_t count, const MemberOutcome* outcomes) = 0;
};

class GroupOutputs {
public:
    // Sizes the rows and lines for blocks of `blockLength` samples.
    void begin(size_t blockLength);

    // Where member j writes its outputs of the current block.
    double* row(size_t j) { return rows_.data() + j * rowLength_; }

    // Where code that writes lines writes the current block's, for whole steps of 8 samples.
    double* lineBuffer() { return lines_.data(); }

    // The rows of the block at b0 (n samples) as lines: each member's values as its outcome gives
    // them (the output matrix's for a member evaluated sample by sample, which must hold the group).
    // The members whose bit is set in `written` have their values in the lines already.
    const double* lines(size_t c0, size_t count, size_t b0, size_t n, const MemberOutcome* outcomes,
                        uint32_t written = 0);

private:
    size_t rowLength_ = 0;
    LineBuffer rows_;
    LineBuffer lines_;
    LineBuffer merged_;  // the rows' lines where they and code's lines are merged
};

// The consumer that writes every output into the output matrix, which holds the chromosomes of
// each group it is given; a member in error keeps 0.0 wherever its linking wrote nothing.
class OutputMatrixWriter : public GroupConsumer {
public:
    void beginGroup(size_t, size_t) override {}
    void takeLines(size_t c0, size_t count, size_t b0, size_t n, const double* lines,
                   const MemberOutcome* outcomes) override;
    void endGroup(size_t c0, size_t count, const MemberOutcome* outcomes) override;
};

}  // namespace engine
