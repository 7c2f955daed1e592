#pragma once

#include "EngineDefs.h"

namespace engine {

// The engine's console test harness: evolutions from "init.txt" and "data.txt" in the working
// folder (HarnessFiles.h), logged to "OutputFile.doc" there and to standard output. A developer's
// tool; no export reaches it.

// Generations of the plain build's run, whose "init.txt" carries no limit.
inline constexpr Long PlainGenerationLimit = 1000;

// Reads the files, prepares the engine and runs the evolutions: the constants build runs the
// runs of "init.txt", each up to its generation limit, and ends with the success rate; the plain
// build runs one run of up to PlainGenerationLimit generations. A run ends early when its best
// fitness equals the maximum fitness; every pass through the loop, bred or not, counts toward the
// limit. 0, or 1 when the files or the engine's preparation failed (a message on standard output
// tells which).
int ConsoleTestDriver();

// Test values of the first two static user functions on every sample, from its first input x:
// 5x⁴ and 5x⁴ + 4x³ + 3x² + 2x + 1 in the constants build, x⁴ and x⁴ + x³ in the plain one.
void FillTestUserFunctionValues();
void SetTestUserFunctionValues(Long s);

// Turns the single series in column 0 of the sample matrix into lagged samples: of the nSamples - t
// values before the t testing points, the first (nSamples - t) mod d are passed over, and each
// sample holds d consecutive values followed by the next one as its target. nTerminals becomes d.
// 0; -1 for d below 1, t below 0 or too few values, leaving the matrix as it was.
Long EmbedTimeSeries(Long d, Long t);

// DumpChromosome for every head position of the first gene of a chromosome that holds a number
// beyond the run's symbols.
void CheckHeadSymbols();

#if !ENGINE_RNC
// Opens "OutputFile.doc", allocates the working arrays, expresses every gene of chromosome
// bestIndex and releases the arrays.
void ExpressBestChromosomeTest();
#endif

}  // namespace engine
