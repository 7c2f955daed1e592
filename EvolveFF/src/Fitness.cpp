#include "Fitness.h"

#include "CustomFitness.h"
#include "EngineOutput.h"
#include "EngineState.h"
#include "FitnessMeasures.h"
#include "Series.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

bool IsKnownType(Long type)
{
    return type >= TypeOfError::RelativeComposite && type <= TypeOfError::ClassRAE;
}

bool IsClassificationRun()
{
    return state.settings.ProblemCategory == Classification;
}

// Fitness functions 0 to 3 over the samples that `defined` marks (all without it); adds the
// samples whose error exceeds the bound to `outliers` when given.
double SampleSumFitness(Long type, Values targets, Values outputs, const uint8_t* defined, Long* outliers)
{
    const RunSettings& s = state.settings;
    const double bound = OutlierBound(type, s.SelectionRange, s.Precision);
    double fitness = 0.0;
    for (Long i = 0; i < targets.size(); ++i) {
        if (defined != nullptr && defined[i] != 1)
            continue;
        const double error = SampleError(type, targets[i], outputs[i]);
        if (outliers != nullptr && error > bound)
            ++*outliers;
        fitness += SampleScore(type, error, s.SelectionRange, s.Precision);
    }
    return fitness;
}

// NumberOfHits over the samples that `defined` marks (all without it), thresholding those.
double HitsOf(Values targets, MutableValues outputs, const uint8_t* defined)
{
    Long hits = 0;
    for (Long i = 0; i < targets.size(); ++i) {
        if (defined != nullptr && defined[i] != 1)
            continue;
        outputs[i] = Thresholded(outputs[i], state.settings.Threshold);
        if (outputs[i] == targets[i])
            ++hits;
    }
    return HitsFitness(hits, state.targets.majorityCount);
}

// The fitness of chromosome c free of error on every sample, by a known type other than Custom.
double ChromosomeFitness(Long type, Long c, const TargetMoments& moments)
{
    const Values targets = LoadedTargets();
    const MutableValues outputs = ChromosomeOutputs(c);
    if (type <= TypeOfError::AbsoluteSimple)
        return SampleSumFitness(type, targets, outputs, nullptr, nullptr);
    if (type <= TypeOfError::RAE)
        return RegressionFitness(type, targets, outputs, moments);
    if (type == TypeOfError::NumberOfHits)
        return HitsOf(targets, outputs, nullptr);
    ThresholdOutputs(outputs, state.settings.Threshold);
    if (type == TypeOfError::SensitivitySpecificty)
        return SensitivitySpecificityFitness(CountClasses(targets, outputs));
    if (type == TypeOfError::PPV_NPV)
        return PredictiveValuesFitness(CountClasses(targets, outputs));
    return RegressionFitness(type - TypeOfError::ClassOffset, targets, outputs, moments);
}

// The custom fitness of the population; the statistics after it see thresholded outputs in a
// classification run.
void CustomPopulationFitness()
{
    EvaluateCustomFitnessPopulation();
    if (IsClassificationRun())
        for (Long c = 0; c < HeldChromosomes(); ++c)
            ThresholdOutputs(ChromosomeOutputs(c), state.settings.Threshold);
}

// The passes of the custom fitness and of an unknown fitness function (its message only): true
// when `type` is one of them and the pass is done.
bool PassWithoutFormula(Long type)
{
    if (type == TypeOfError::Custom) {
        CustomPopulationFitness();
        return true;
    }
    if (!IsKnownType(type)) {
        WriteErrorLine("Switch Fitness Function vazio!");
        return true;
    }
    return false;
}

}  // namespace

void CalculateTrainingFitness()
{
    RunScalars& run = state.run;
    run.bestFitness = 0.0;
    run.bestIndex = 0;
    const Long type = state.settings.ErrorType;
    if (PassWithoutFormula(type))
        return;
    const TargetMoments moments = LoadedMoments();
    WorkingArrays& a = state.arrays;
    for (Long c = 0; c < HeldChromosomes(); ++c) {
        const size_t slot = static_cast<size_t>(c);
        const double fitness = a.pIsErrorFree[slot] == 1 ? ChromosomeFitness(type, c, moments) : 0.0;
        a.pArrayFitnesses[slot] = fitness;
        if (fitness >= run.bestFitness) {
            run.bestFitness = fitness;
            run.bestIndex = c;
        }
    }
}

void CalculateTestingFitness(Long& outliers)
{
    const Long type = state.settings.ErrorType;
    if (PassWithoutFormula(type))
        return;
    WorkingArrays& a = state.arrays;
    const Long c = state.run.bestIndex;
    const size_t slot = static_cast<size_t>(c);
    const bool errorFree = a.pIsErrorFree[slot] == 1;
    double fitness = 0.0;
    if (type <= TypeOfError::AbsoluteSimple || type == TypeOfError::NumberOfHits) {
        // Every defined sample is scored (and counted) first; a chromosome in error then scores 0.
        const uint8_t* defined = a.pIsDefined.data();
        fitness = type == TypeOfError::NumberOfHits
                      ? HitsOf(LoadedTargets(), ChromosomeOutputs(c), defined)
                      : SampleSumFitness(type, LoadedTargets(), ChromosomeOutputs(c), defined, &outliers);
        if (!errorFree)
            fitness = 0.0;
    } else if (errorFree) {
        fitness = ChromosomeFitness(type, c, LoadedMoments());
    }
    a.pArrayFitnesses[slot] = fitness;
}

double CalculateMaxFitness(Long sampleCount, double selectionRange, Long fitnessType)
{
    switch (fitnessType) {
    case TypeOfError::RelativeComposite:
    case TypeOfError::AbsoluteComposite:
        return sampleCount * selectionRange;
    case TypeOfError::RelativeSimple:
    case TypeOfError::AbsoluteSimple:
    case TypeOfError::NumberOfHits:
        return sampleCount;
    default:
        if (fitnessType != TypeOfError::Custom && IsKnownType(fitnessType))
            return 1000.0;
        return state.settings.ErrorType == TypeOfError::Custom ? state.settings.CFFTrainMaxFitness : -1.0;
    }
}

double CalculateDeterminationFitness(Long c)
{
    const Values targets = LoadedTargets();
    const Values outputs = ChromosomeOutputs(c);
    double squared = 0.0;
    for (Long i = 0; i < targets.size(); ++i) {
        const double e = targets[i] - outputs[i];
        squared += e * e;
    }
    double v = 1.0 - std::min(squared / state.targets.targetSumSquares, 1.0);
    if (v >= 0.999999999999999)
        v = 1.0;
    return v * 1000.0;
}

}  // namespace engine
