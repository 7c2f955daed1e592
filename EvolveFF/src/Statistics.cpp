/*
 * Turns model outputs into the reported figures, by two routes. The population and testing routes
 * take targets and outputs from the engine state, work on the chromosome at bestIndex and leave
 * their figures in state.run, so bestIndex must be set first. FillTestingResults then copies those
 * stored figures into the caller's record and computes the error measures afresh. SeriesStatistics
 * works on the two series it is given and touches no run state.
 */
#include "Statistics.h"

#include "EngineState.h"

#include "EvolveFF/EngineApi.h"

namespace engine {

namespace {

namespace Field = EvaluationResults;

bool IsClassificationRun()
{
    return state.settings.ProblemCategory == Classification;
}

void SetCounts(const ClassCounts& counts)
{
    RunScalars& run = state.run;
    run.countTP = counts.TP;
    run.countFN = counts.FN;
    run.countFP = counts.FP;
    run.countTN = counts.TN;
}

void WriteErrorMeasures(const ErrorMeasures& m, double* results)
{
    results[Field::MSE] = m.mse;
    results[Field::RMSE] = m.rmse;
    results[Field::MAE] = m.mae;
    results[Field::RAE] = m.rae;
    results[Field::RSE] = m.rse;
    results[Field::RRSE] = m.rrse;
    results[Field::Correlation] = m.correlation;
}

}  // namespace

// RSquareOf yields an empty optional when there is no figure to give; it becomes the NoSpread
// number here, so callers can store the result in a plain double.
double StatisticsRSquare(Values targets, Values outputs, double targetSum, double targetSpread)
{
    return RSquareOf(targets, outputs, targetSum, targetSpread).value_or(Field::NoSpread);
}

void CalculatePopulationStats()
{
    RunScalars& run = state.run;
    // Arrays sized for one model hold its fitness alone; the others count as 0.
    double sum = 0.0;
    for (Long c = 0; c < HeldChromosomes(); ++c)
        sum += state.arrays.pArrayFitnesses[static_cast<size_t>(c)];
    // The divisor is the configured population, not the number of fitnesses summed: with 50
    // chromosomes and a single held fitness of 800 the average is 16.
    run.averageFitness = sum / state.settings.Chromosomes;

    const Values targets = LoadedTargets();
    const Values outputs = ChromosomeOutputs(run.bestIndex);
    run.bestRSquare = StatisticsRSquare(targets, outputs, state.targets.targetSum, state.targets.targetSpread);
    if (IsClassificationRun())
        SetCounts(CountClasses(targets, outputs));
}

void CalculateTestingStats()
{
    RunScalars& run = state.run;
    const Values targets = LoadedTargets();
    const Values outputs = ChromosomeOutputs(run.bestIndex);
    run.bestRSquare = StatisticsRSquare(targets, outputs, state.targets.targetSum, state.targets.targetSpread);
    if (!IsClassificationRun())
        return;
    // The pIsDefined marks keep undefined samples out of all four counts, unlike the call in
    // CalculatePopulationStats, which passes no marks.
    const ClassCounts c = CountClasses(targets, outputs, state.arrays.pIsDefined.data());
    SetCounts(c);
    const double n = state.settings.nSamples;
    // The cast makes this a floating-point division, so an empty denominator gives NaN instead of
    // an integer division by zero. With TP 40 and FN 10 the sensitivity is 80.
    run.sensitivity = static_cast<double>(c.TP) / (c.FN + c.TP) * 100.0;
    run.specificity = static_cast<double>(c.TN) / (c.FP + c.TN) * 100.0;
    run.ppv = static_cast<double>(c.TP) / (c.FP + c.TP) * 100.0;
    run.npv = static_cast<double>(c.TN) / (c.TN + c.FN) * 100.0;
    // Undefined samples are in n but in none of the counts: with 100 samples, 5 of them undefined,
    // accuracy and error rate add up to 95.
    run.accuracy = (c.TP + c.TN) / n * 100.0;
    run.errorRate = (c.FP + c.FN) / n * 100.0;
}

ErrorMeasures CalculateErrorMeasures()
{
    return MeasureErrors(LoadedTargets(), ChromosomeOutputs(state.run.bestIndex), LoadedMoments());
}

void FillTestingResults(double* results, double fitness, Long undefinedSamples, Long outliers)
{
    const RunScalars& run = state.run;
    const bool undefined = undefinedSamples > 0;
    results[Field::Fitness] = undefined ? Field::UndefinedFigure : fitness;
    results[Field::RSquare] = undefined ? Field::UndefinedFigure : run.bestRSquare;
    results[Field::MaxFitness] = run.maxFitness;
    results[Field::UndefinedSamples] = undefinedSamples;
    results[Field::Outliers] = outliers;
    WriteErrorMeasures(CalculateErrorMeasures(), results);
    // Outside classification the remaining fields keep whatever the caller had in them.
    if (!IsClassificationRun())
        return;
    results[Field::Accuracy] = run.accuracy;
    results[Field::ErrorRate] = run.errorRate;
    results[Field::Sensitivity] = run.sensitivity;
    results[Field::Specificity] = run.specificity;
    results[Field::PPV] = run.ppv;
    results[Field::NPV] = run.npv;
    results[Field::TP] = run.countTP;
    results[Field::FN] = run.countFN;
    results[Field::FP] = run.countFP;
    results[Field::TN] = run.countTN;
}

void SeriesStatistics(Values targets, Values model, double* results)
{
    // The moments come from the given targets, not from state.targets, which describes the loaded
    // set.
    const TargetMoments moments = MomentsOf(targets);
    results[Field::RSquare] = StatisticsRSquare(targets, model, moments.sum, moments.spread);
    WriteErrorMeasures(MeasureErrors(targets, model, moments), results);
}

}  // namespace engine
