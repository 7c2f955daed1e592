#pragma once

#include "EngineDefs.h"

#include <span>

namespace engine {

// Elitism: copies chromosome `slot` (and its constants) aside.
void SaveBest(Long slot);
// Puts the chromosome saved by SaveBest (and its constants) into slot 0.
void RestoreBest();

// The roulette wheel: slices[i] = truncate(10 × N × fitness[i] / (N × average) + slices[i - 1]),
// the integer cumulative bound of chromosome i. Returns the wheel's total, slices[N - 1].
double FillRouletteSlices(std::span<const double> fitness, double average, std::span<double> slices);

// Replaces the population (and the constants) by N chromosomes drawn with the roulette wheel of
// pArrayFitnesses and averageFitness; uniformly when the average is not above 0 or the wheel's
// total is below 1. False, with the population unchanged, when the temporary arrays cannot be had.
bool RouletteSelection();

}  // namespace engine
