#pragma once

#include "EngineDefs.h"

namespace engine {

// The fitness of every chromosome of the population on the loaded set, by the run's fitness
// function: fills pArrayFitnesses, and bestFitness and bestIndex (a later chromosome wins a tie;
// a chromosome in error scores 0). The classification functions threshold the outputs of every
// chromosome free of error in place; the custom one thresholds every chromosome's outputs in a
// classification run.
void CalculateTrainingFitness();

// The fitness of the chromosome at bestIndex on the loaded set, into pArrayFitnesses; adds the
// samples whose error exceeds the bound (fitness functions 0 to 3) to `outliers`. Functions 0 to
// 3 and NumberOfHits score only the samples marked in pIsDefined; the others every sample.
void CalculateTestingFitness(Long& outliers);

// The fitness of a perfect model: n × SR, n, or 1000 by the fitness function; for the custom one
// (and any number outside the table) the custom training maximum when the settings read last use
// the custom fitness, otherwise -1.0.
double CalculateMaxFitness(Long sampleCount, double selectionRange, Long fitnessType);

// 1000 × the coefficient of determination of chromosome c: 1 − min(Σ (T − M)² / SST, 1).
double CalculateDeterminationFitness(Long c);

}  // namespace engine
