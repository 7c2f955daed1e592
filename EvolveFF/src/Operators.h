#pragma once

#include "EngineDefs.h"

#include <vector>

namespace engine {

// Chromosome counts of the operators that work on chosen chromosomes: truncate(N × rate) for the
// transpositions and inversions, a number of pairs times two for the recombinations.
Long ChosenCount(double rate);
Long PairedCount(double rate);

// The `count` chromosomes an operator works on: 0 … count - 1 at a rate of exactly 1.0, otherwise
// distinct draws in 0 … N - 1 in the order drawn. No draw for a count of 0.
std::vector<Long> ChooseChromosomes(Long count, double rate);

// The genetic operators of both builds, in the order of a breeding step. Each works in place on the
// population (and the constants) and makes no draw at a rate of 0.
void RisTransposition();
void IsTransposition();
void Inversion();
void Mutation();
void GeneTransposition();
void OnePointRecombination();
void TwoPointRecombination();
void GeneRecombination();

// Draws two distinct positions in first … last, two draws at a time until they differ, and reverses
// the symbols of `row` between them, both included.
void InvertDrawnSegment(Long* row, Long first, Long last);

// The changes the transpositions make once their positions are drawn (positions within the row).
// Root transposition: the head starting at `geneStart` becomes positions p … e - 1 followed by the
// first h - (e - p) symbols of the old head.
void MoveToHeadRoot(Long* row, Long geneStart, Long head, Long p, Long e);
// Insertion: `length` symbols from `source` are inserted at `target`, the rest of the head starting
// at `geneStart` moving towards its end; the last `length` symbols of the head are lost.
void InsertIntoHead(Long* row, Long geneStart, Long head, Long source, Long target, Long length);

}  // namespace engine
