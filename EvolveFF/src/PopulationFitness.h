#pragma once

// CalculateTrainingFitness taken from the evaluation's blocks of outputs (GroupConsumer) instead
// of a matrix of the whole population's outputs: every fitness, bestFitness and bestIndex bit for
// bit those of the pass over the matrix.

#include "FitnessLanes.h"
#include "FitnessMeasures.h"
#include "GroupOutputs.h"

#include <memory>
#include <vector>

namespace engine {

class CustomFitnessPass;

class PopulationFitness : public GroupConsumer {
public:
    // Takes the run's fitness function and the loaded set's targets (`targets`, one per sample,
    // read as each block comes); sets bestFitness and bestIndex to 0 and writes the message of an
    // unknown fitness function.
    explicit PopulationFitness(const std::vector<double>& targets);
    ~PopulationFitness() override;

    // Makes the output matrix hold the group: the chromosomes evaluated sample by sample, and the
    // custom fitness function, read their outputs there.
    void beginGroup(size_t c0, size_t count) override;
    void takeLines(size_t c0, size_t count, size_t b0, size_t n, const double* lines,
                   const MemberOutcome* outcomes) override;
    void endGroup(size_t c0, size_t count, const MemberOutcome* outcomes) override;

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

    double laneFitness(size_t j) const;
    // Whether some target of the block of n samples from b0 is 0.
    bool zeroTargetIn(size_t b0, size_t n);
    void keepBest(size_t c0, size_t count, const MemberOutcome* outcomes);

    Kind kind_ = Kind::None;
    Long type_ = 0;
    LaneSetup setup_;
    LaneSums sums_;
    const std::vector<double>& targets_;
    // Per sample s, how many targets before it are 0 (taken at the pass's first block).
    std::vector<uint32_t> zerosBefore_;
    Long samples_ = 0;
    TargetMoments moments_;
    std::unique_ptr<CustomFitnessPass> custom_;
    OutputMatrixWriter writer_;
    std::vector<double> keptOutputs_;
    Long kept_ = -1;
};

}  // namespace engine
