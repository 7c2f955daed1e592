#pragma once

#include "EngineDefs.h"
#include "FitnessMeasures.h"
#include "Series.h"

namespace engine {

// The R-square of the statistics: NoSpread (-1.0) when the outputs or the targets have no spread.
double StatisticsRSquare(Values targets, Values outputs, double targetSum, double targetSpread);

// The figures of one generation: averageFitness over the whole population, bestRSquare of the
// chromosome at bestIndex and, in a classification run, its confusion counts over all samples.
void CalculatePopulationStats();

// The figures of a tested model (the chromosome at bestIndex): bestRSquare over every sample and,
// in a classification run, the confusion counts over the samples marked in pIsDefined and their
// six percentages (accuracy and error rate over all samples; an empty class gives NaN).
void CalculateTestingStats();

// The error measures of the chromosome at bestIndex over every sample of the loaded set.
ErrorMeasures CalculateErrorMeasures();

// Fills an EvaluationResults record for a tested model, after CalculateTestingFitness and
// CalculateTestingStats: fitness and R-square (UndefinedFigure for both when some sample is
// undefined), maxFitness, the undefined samples, the outliers, the error measures and, in a
// classification run, the percentages and counts. Index 0 is left alone.
void FillTestingResults(double* results, double fitness, Long undefinedSamples, Long outliers);

// The statistics of a model series against a target series: R-square and the error measures,
// indexes 2 and 16 to 22 of `results`.
void SeriesStatistics(Values targets, Values model, double* results);

}  // namespace engine
