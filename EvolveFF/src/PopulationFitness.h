#pragma once

// CalculateTrainingFitness taken from the evaluation's blocks of outputs (GroupConsumer) instead
// of a matrix of the whole population's outputs: every fitness, bestFitness and bestIndex bit for
// bit those of the pass over the matrix.

#include "FitnessLanes.h"
#include "FitnessMeasures.h"
#include "GroupOutputs.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class CustomFitnessPass;

// The loaded set's targets as the passes read them, taken with the samples.
class PassTargets {
public:
    std::vector<double> values;  // one per sample
    // Per sample s, how many targets before it are 0 (one more than the samples).
    std::vector<uint32_t> zerosBefore;
    TargetMoments moments;

    // After the values changed: counts zerosBefore, and the moments anew at the next takeMoments.
    void valuesChanged();
    // The values' moments around the loaded set's target statistics (LoadedMoments), counted anew
    // where those or the values changed.
    void takeMoments();

private:
    bool momentsCounted_ = false;
};

// What the lane fitness of a pass reads: the fitness function's sums and the loaded set's targets.
struct LaneScoring {
    LaneSetup setup;
    Long type = 0;
    Long samples = 0;
    TargetMoments moments;
    const PassTargets* targets = nullptr;
    Long majorityCount = 0;

    // Whether some target of the block of n samples from b0 is 0.
    bool zeroTargetIn(size_t b0, size_t n) const { return targets->zerosBefore[b0 + n] != targets->zerosBefore[b0]; }
};

// The fitnesses of the members of one group at a time from the sums of their lines. Each thread of
// a pass has one of its own.
class GroupLaneFitness {
public:
    explicit GroupLaneFitness(const LaneScoring& scoring) : scoring_(scoring) {}

    // Before the group's first block.
    void begin() { sums_ = LaneSums{}; }
    void add(size_t b0, size_t n, const double* lines);
    // Member j's fitness once the group's blocks are in; 0 for a chromosome in error.
    double fitness(size_t j, bool errorFree) const;

private:
    const LaneScoring& scoring_;
    LaneSums sums_;
};

// The consumer of a thread that shares a pass of lane fitness: each chromosome's fitness into
// pArrayFitnesses; the best is chosen once every group is in (PopulationFitness::chooseBest).
class SharedGroupFitness : public GroupConsumer {
public:
    explicit SharedGroupFitness(const LaneScoring& scoring) : lanes_(scoring) {}

    void beginGroup(size_t, size_t) override { lanes_.begin(); }
    void takeLines(size_t c0, size_t count, size_t b0, size_t n, const double* lines,
                   const MemberOutcome* outcomes) override;
    void endGroup(size_t c0, size_t count, const MemberOutcome* outcomes) override;

private:
    GroupLaneFitness lanes_;
};

class PopulationFitness : public GroupConsumer {
public:
    // Takes the run's fitness function and the loaded set's targets (as the pass's samples were
    // taken before); sets bestFitness and bestIndex to 0 and writes the message of an
    // unknown fitness function.
    explicit PopulationFitness(const PassTargets& targets);
    ~PopulationFitness() override;

    // Makes the output matrix hold the group: the chromosomes evaluated sample by sample, and the
    // custom fitness function, read their outputs there.
    void beginGroup(size_t c0, size_t count) override;
    void takeLines(size_t c0, size_t count, size_t b0, size_t n, const double* lines,
                   const MemberOutcome* outcomes) override;
    void endGroup(size_t c0, size_t count, const MemberOutcome* outcomes) override;

    // Whether the pass's groups may be scored on other threads: lane fitness, whose sums need no
    // script and no output matrix.
    bool sharable() const { return kind_ == Kind::Lanes; }
    const LaneScoring& laneScoring() const { return scoring_; }
    // After a pass of which other threads scored groups (sharable()): bestFitness and bestIndex
    // from every chromosome's fitness, as the groups taken one after the other give them.
    void chooseBest() const;

    // Whether the outputs of chromosome c were kept when it became the best: those of a chromosome
    // evaluated sample by sample, or scored by the custom fitness function. The others are
    // evaluated again when needed.
    bool keeps(size_t c) const { return kept_ == static_cast<Long>(c); }
    // Writes the kept outputs into the output matrix, which holds the best chromosome.
    void giveKept() const;
    // Thresholds the best chromosome's outputs in the output matrix as the fitness function
    // thresholds them.
    void thresholdBest() const;

private:
    enum class Kind { Lanes, Custom, None };

    void keepBest(size_t c0, size_t count, const MemberOutcome* outcomes);

    Kind kind_ = Kind::None;
    LaneScoring scoring_;
    GroupLaneFitness lanes_{scoring_};
    std::unique_ptr<CustomFitnessPass> custom_;
    OutputMatrixWriter writer_;
    std::vector<double> keptOutputs_;
    Long kept_ = -1;
};

}  // namespace engine
