#include "PopulationFitness.h"

#include "CustomFitness.h"
#include "EngineOutput.h"
#include "EngineState.h"
#include "GenerationPhases.h"
#include "Series.h"

#include <algorithm>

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

}  // namespace

PopulationFitness::PopulationFitness(const std::vector<double>& targets) : targets_(targets)
{
    RunScalars& run = state.run;
    run.bestFitness = 0.0;
    run.bestIndex = 0;
    const RunSettings& s = state.settings;
    type_ = s.ErrorType;
    samples_ = LoadedTargets().size();
    if (type_ == TypeOfError::Custom) {
        kind_ = Kind::Custom;
        custom_ = std::make_unique<CustomFitnessPass>();
    } else if (type_ >= TypeOfError::RelativeComposite && type_ <= TypeOfError::ClassRAE) {
        kind_ = Kind::Lanes;
        setup_ = {SumOf(type_), type_, Thresholds(type_), s.Threshold, s.SelectionRange, s.Precision};
        moments_ = LoadedMoments();
    } else {
        WriteErrorLine("Switch Fitness Function vazio!");
    }
}

PopulationFitness::~PopulationFitness() = default;

void PopulationFitness::beginGroup(size_t c0, size_t)
{
    state.arrays.holdOutputs(c0, LineGroup);
    sums_ = LaneSums{};
}

void PopulationFitness::takeLines(size_t c0, size_t count, size_t b0, size_t n, const double* lines,
                                  const MemberOutcome* outcomes)
{
    const PhaseScope phase(Phase::Fitness);
    if (kind_ == Kind::Lanes)
        AddLines(setup_, lines, targets_.data() + b0, n, setup_.sum == LaneSum::SampleScores && zeroTargetIn(b0, n),
                 sums_);
    else if (kind_ == Kind::Custom)
        writer_.takeLines(c0, count, b0, n, lines, outcomes);
}

bool PopulationFitness::zeroTargetIn(size_t b0, size_t n)
{
    // Counted at the first block: the evaluation takes the targets before it.
    if (zerosBefore_.size() != targets_.size() + 1) {
        zerosBefore_.assign(targets_.size() + 1, 0);
        for (size_t k = 0; k < targets_.size(); ++k)
            zerosBefore_[k + 1] = zerosBefore_[k] + (targets_[k] == 0.0 ? 1 : 0);
    }
    return zerosBefore_[b0 + n] != zerosBefore_[b0];
}

double PopulationFitness::laneFitness(size_t j) const
{
    const double a = sums_.a[j];
    switch (setup_.sum) {
    case LaneSum::SampleScores:
        return a;
    case LaneSum::Hits:
        return HitsFitness(Count(a), state.targets.majorityCount);
    case LaneSum::Classes: {
        const ClassCounts counts{Count(a), Count(sums_.b[j]), Count(sums_.c[j]), Count(sums_.d[j])};
        return type_ == TypeOfError::SensitivitySpecificty ? SensitivitySpecificityFitness(counts)
                                                           : PredictiveValuesFitness(counts);
    }
    case LaneSum::Outputs:
        return RSquareFitness(samples_, OutputSums{a, sums_.b[j], sums_.c[j]}, moments_);
    case LaneSum::Squares:
        return ErrorFitness(type_ >= TypeOfError::ClassRSquare ? type_ - TypeOfError::ClassOffset : type_, samples_,
                            ErrorSums{a, 0.0}, moments_);
    case LaneSum::Absolutes:
        return ErrorFitness(type_ >= TypeOfError::ClassRSquare ? type_ - TypeOfError::ClassOffset : type_, samples_,
                            ErrorSums{0.0, a}, moments_);
    }
    return 0.0;
}

void PopulationFitness::endGroup(size_t c0, size_t count, const MemberOutcome* outcomes)
{
    const PhaseScope phase(Phase::Fitness);
    WorkingArrays& a = state.arrays;
    RunScalars& run = state.run;
    if (kind_ == Kind::Custom)
        writer_.endGroup(c0, count, outcomes);
    if (kind_ != Kind::None) {
        for (size_t j = 0; j < count; ++j) {
            const size_t c = c0 + j;
            const bool errorFree = a.pIsErrorFree[c] == 1;
            std::optional<double> fitness = 0.0;
            if (kind_ == Kind::Custom)
                fitness = errorFree ? custom_->rate(ChromosomeOutputs(static_cast<Long>(c))) : std::nullopt;
            else if (errorFree)
                fitness = laneFitness(j);
            a.pArrayFitnesses[c] = fitness.value_or(0.0);
            if (fitness && *fitness >= run.bestFitness) {
                run.bestFitness = *fitness;
                run.bestIndex = static_cast<Long>(c);
            }
        }
    }
    keepBest(c0, count, outcomes);
}

void PopulationFitness::keepBest(size_t c0, size_t count, const MemberOutcome* outcomes)
{
    const size_t best = static_cast<size_t>(state.run.bestIndex);
    if (best < c0 || best >= c0 + count || kept_ == state.run.bestIndex)
        return;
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
    const MutableValues outputs = ChromosomeOutputs(kept_);
    for (Long s = 0; s < outputs.size(); ++s)
        outputs[s] = keptOutputs_[static_cast<size_t>(s)];
}

void PopulationFitness::thresholdBest() const
{
    const Long best = state.run.bestIndex;
    const bool errorFree = state.arrays.pIsErrorFree[static_cast<size_t>(best)] == 1;
    if ((kind_ == Kind::Custom && IsClassificationRun()) || (kind_ == Kind::Lanes && setup_.threshold && errorFree))
        ThresholdOutputs(ChromosomeOutputs(best), state.settings.Threshold);
}

}  // namespace engine
