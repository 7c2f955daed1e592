/*
 * Scores each chromosome while the evaluation hands over its outputs group by group, in blocks of
 * samples. A group runs through beginGroup, takeLines for its blocks and endGroup, which writes
 * the fitnesses into the shared working arrays. The built-in functions add the lines into sums and
 * turn these into a fitness at the end; the custom function reads the outputs back from the output
 * matrix instead. One PopulationFitness tracks the best in state.run as groups end, while
 * consumers on other threads write only fitnesses and leave the best to chooseBest.
 */
#include "PopulationFitness.h"

#include "CustomFitness.h"
#include "EngineOutput.h"
#include "EngineState.h"
#include "GenerationPhases.h"
#include "Series.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace engine {

namespace {

bool IsClassificationRun()
{
    return state.settings.ProblemCategory == Classification;
}

// The fitness functions that threshold the outputs of the chromosomes free of error.
bool Thresholds(Long type)
{
    return type >= TypeOfError::NumberOfHits && type <= TypeOfError::ClassRAE && type != TypeOfError::Custom;
}

LaneSum SumOf(Long type)
{
    // The order of the tests matters: hits and the two class-count functions are settled before
    // ClassOffset is subtracted. A class variant then shares the sum of its plain measure, as
    // ClassRSquare does with RSquare; Thresholds tells the two apart.
    if (type <= TypeOfError::AbsoluteSimple)
        return LaneSum::SampleScores;
    if (type == TypeOfError::NumberOfHits)
        return LaneSum::Hits;
    if (type == TypeOfError::SensitivitySpecificty || type == TypeOfError::PPV_NPV)
        return LaneSum::Classes;
    const Long measure = type >= TypeOfError::ClassRSquare ? type - TypeOfError::ClassOffset : type;
    switch (measure) {
    case TypeOfError::RSquare:
        return LaneSum::Outputs;
    case TypeOfError::MAE:
    case TypeOfError::RAE:
        return LaneSum::Absolutes;
    default:
        return LaneSum::Squares;
    }
}

Long Count(double count)
{
    return static_cast<Long>(count);
}

// No chromosome is the best yet.
void ClearBest(RunScalars& run)
{
    run.bestFitness = 0.0;
    run.bestIndex = 0;
}

// Chromosome c becomes the best where its fitness reaches the best's: of equal maxima, the last
// taken is the best.
void TakeIfBest(RunScalars& run, double fitness, size_t c)
{
    // A NaN fails this comparison and is never taken. As the best starts at 0, a fitness of 0 can
    // take it but a negative one cannot: 0, 5, 5, 3 leaves bestIndex at 2.
    if (fitness >= run.bestFitness) {
        run.bestFitness = fitness;
        run.bestIndex = static_cast<Long>(c);
    }
}

}  // namespace

void GroupLaneFitness::add(size_t b0, size_t n, const double* lines)
{
    // The targets are offset by b0 so that line s of the block meets its own sample's target.
    // Whether the block has a zero target is looked up for SampleScores only; the other sums pass
    // false.
    const LaneSetup& setup = scoring_.setup;
    AddLines(setup, lines, scoring_.targets->values.data() + b0, n,
             setup.sum == LaneSum::SampleScores && scoring_.zeroTargetIn(b0, n), sums_);
}

double GroupLaneFitness::fitness(size_t j, bool errorFree) const
{
    if (!errorFree)
        return 0.0;
    const Long type = scoring_.type;
    const double a = sums_.a[j];
    // The sum chosen by SumOf decides what a to d hold for member j: one score or count, four
    // class counts, or three output sums.
    switch (scoring_.setup.sum) {
    case LaneSum::SampleScores:
        return a;
    case LaneSum::Hits:
        return HitsFitness(Count(a), scoring_.majorityCount);
    case LaneSum::Classes: {
        const ClassCounts counts{Count(a), Count(sums_.b[j]), Count(sums_.c[j]), Count(sums_.d[j])};
        return type == TypeOfError::SensitivitySpecificty ? SensitivitySpecificityFitness(counts)
                                                          : PredictiveValuesFitness(counts);
    }
    case LaneSum::Outputs:
        return RSquareFitness(scoring_.samples, OutputSums{a, sums_.b[j], sums_.c[j]}, scoring_.moments);
    case LaneSum::Squares:
        // ClassOffset comes off again because the class variants are rated by the plain measure's
        // formula. The absolute sum, which this case did not gather, is passed as 0; the Absolutes
        // case does the reverse.
        return ErrorFitness(type >= TypeOfError::ClassRSquare ? type - TypeOfError::ClassOffset : type,
                            scoring_.samples, ErrorSums{a, 0.0}, scoring_.moments);
    case LaneSum::Absolutes:
        return ErrorFitness(type >= TypeOfError::ClassRSquare ? type - TypeOfError::ClassOffset : type,
                            scoring_.samples, ErrorSums{0.0, a}, scoring_.moments);
    }
    return 0.0;
}

void SharedGroupFitness::takeLines(size_t, size_t, size_t b0, size_t n, const double* lines, const MemberOutcome*)
{
    lanes_.add(b0, n, lines);
}

void SharedGroupFitness::endGroup(size_t c0, size_t count, const MemberOutcome*)
{
    // Only the group's own entries are written, and bestFitness and bestIndex are left alone, so
    // threads with different groups do not write the same element.
    WorkingArrays& a = state.arrays;
    for (size_t c = c0; c < c0 + count; ++c)
        a.pArrayFitnesses[c] = lanes_.fitness(c - c0, a.pIsErrorFree[c] == 1);
}

void PassTargets::valuesChanged()
{
    // Running counts let zeroTargetIn answer for a block with two reads. Targets 3, 0, 0, 5 give
    // 0, 0, 1, 2, 2: the two samples from 1 compare 2 with 0 and hold a zero, the one from 3
    // compares 2 with 2 and holds none.
    zerosBefore.assign(values.size() + 1, 0);
    for (size_t k = 0; k < values.size(); ++k)
        zerosBefore[k + 1] = zerosBefore[k] + (values[k] == 0.0 ? 1 : 0);
    momentsCounted_ = false;
}

void PassTargets::takeMoments()
{
    const TargetStatistics& t = state.targets;
    // Comparing bits lets an unchanged NaN statistic count as the same, where == would force a
    // recount at every call.
    const auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
    if (momentsCounted_ && same(moments.sum, t.targetSum) && same(moments.spread, t.targetSpread) &&
        same(moments.mean, t.targetMean) && same(moments.sumSquares, t.targetSumSquares))
        return;
    moments = LoadedMoments(ArrayValues(values.data(), static_cast<Long>(values.size())));
    momentsCounted_ = true;
}

PopulationFitness::PopulationFitness(const PassTargets& targets)
{
    // The moments are copied here, so takeMoments must have run before; the targets are kept by
    // pointer and must outlive this object.
    ClearBest(state.run);
    const RunSettings& s = state.settings;
    scoring_.type = s.ErrorType;
    scoring_.samples = LoadedTargets().size();
    scoring_.targets = &targets;
    scoring_.majorityCount = state.targets.majorityCount;
    const Long type = scoring_.type;
    // Custom is tested first, since the range test after it does not exclude it as Thresholds
    // does.
    if (type == TypeOfError::Custom) {
        kind_ = Kind::Custom;
        custom_ = std::make_unique<CustomFitnessPass>();
    } else if (type >= TypeOfError::RelativeComposite && type <= TypeOfError::ClassRAE) {
        kind_ = Kind::Lanes;
        scoring_.setup = {SumOf(type), type, Thresholds(type), s.Threshold, s.SelectionRange, s.Precision};
        scoring_.moments = targets.moments;
    } else {
        WriteErrorLine("Switch Fitness Function vazio!");
    }
}

// Defined here, where CustomFitnessPass is a complete type, as the unique_ptr needs to delete it;
// the header only declares that class.
PopulationFitness::~PopulationFitness() = default;

void PopulationFitness::beginGroup(size_t c0, size_t)
{
    state.arrays.holdOutputs(c0, LineGroup);
    lanes_.begin();
}

void PopulationFitness::takeLines(size_t c0, size_t count, size_t b0, size_t n, const double* lines,
                                  const MemberOutcome* outcomes)
{
    const PhaseScope phase(Phase::Fitness);
    if (kind_ == Kind::Lanes)
        lanes_.add(b0, n, lines);
    else if (kind_ == Kind::Custom)
        writer_.takeLines(c0, count, b0, n, lines, outcomes);
}

void PopulationFitness::endGroup(size_t c0, size_t count, const MemberOutcome* outcomes)
{
    const PhaseScope phase(Phase::Fitness);
    WorkingArrays& a = state.arrays;
    RunScalars& run = state.run;
    // The writer must finish the group before rate reads the chromosomes' outputs from the matrix
    // below.
    if (kind_ == Kind::Custom)
        writer_.endGroup(c0, count, outcomes);
    if (kind_ != Kind::None) {
        for (size_t j = 0; j < count; ++j) {
            const size_t c = c0 + j;
            const bool errorFree = a.pIsErrorFree[c] == 1;
            // Empty means no candidate for the best: a custom chromosome in error, or one that
            // rate gives no value, is stored as 0 but not offered. A lane chromosome in error gets
            // a real 0 and can still take a best of 0.
            std::optional<double> fitness;
            if (kind_ == Kind::Custom)
                fitness = errorFree ? custom_->rate(ChromosomeOutputs(static_cast<Long>(c))) : std::nullopt;
            else
                fitness = lanes_.fitness(j, errorFree);
            a.pArrayFitnesses[c] = fitness.value_or(0.0);
            if (fitness)
                TakeIfBest(run, *fitness, c);
        }
    }
    // Done before the next beginGroup makes the matrix hold another group.
    keepBest(c0, count, outcomes);
}

void PopulationFitness::chooseBest() const
{
    const PhaseScope phase(Phase::Fitness);
    const WorkingArrays& a = state.arrays;
    RunScalars& run = state.run;
    // Starts afresh, since groups scored by this object have already moved the best. Going up by
    // index settles ties as endGroup does.
    ClearBest(run);
    const size_t chromosomes = static_cast<size_t>(std::max<Long>(state.settings.Chromosomes, 0));
    for (size_t c = 0; c < chromosomes; ++c)
        TakeIfBest(run, a.pArrayFitnesses[c], c);
}

void PopulationFitness::keepBest(size_t c0, size_t count, const MemberOutcome* outcomes)
{
    const size_t best = static_cast<size_t>(state.run.bestIndex);
    // The best may lie in an earlier group, or its outputs may have been copied already.
    if (best < c0 || best >= c0 + count || kept_ == state.run.bestIndex)
        return;
    // Returning here can leave kept_ naming an earlier best, so keeps must be asked about the
    // current one before giveKept.
    if (kind_ != Kind::Custom && !outcomes[best - c0].fromMatrix)
        return;
    const Values outputs = ChromosomeOutputs(state.run.bestIndex);
    keptOutputs_.resize(static_cast<size_t>(outputs.size()));
    for (Long s = 0; s < outputs.size(); ++s)
        keptOutputs_[static_cast<size_t>(s)] = outputs[s];
    kept_ = state.run.bestIndex;
}

void PopulationFitness::giveKept() const
{
    // Needs kept outputs: kept_ is -1 until keepBest has copied some.
    const MutableValues outputs = ChromosomeOutputs(kept_);
    for (Long s = 0; s < outputs.size(); ++s)
        outputs[s] = keptOutputs_[static_cast<size_t>(s)];
}

void PopulationFitness::thresholdBest() const
{
    const Long best = state.run.bestIndex;
    const bool errorFree = state.arrays.pIsErrorFree[static_cast<size_t>(best)] == 1;
    // The custom function thresholds by the problem category alone, the lanes by the fitness
    // function and only for a chromosome free of error.
    if ((kind_ == Kind::Custom && IsClassificationRun()) ||
        (kind_ == Kind::Lanes && scoring_.setup.threshold && errorFree))
        ThresholdOutputs(ChromosomeOutputs(best), state.settings.Threshold);
}

}  // namespace engine
