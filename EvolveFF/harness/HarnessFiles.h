#pragma once

#include "EngineDefs.h"

namespace engine {

// The input files of the console test driver, read from the working folder.

// Results of ReadInitFile and ReadDataFile.
namespace HarnessFile {
inline constexpr Long Read = 0;
inline constexpr Long ZeroValue = -1;  // a required value of "init.txt" is 0
inline constexpr Long NotOpened = -2;  // the file cannot be opened
inline constexpr Long BadValue = -3;   // a value is missing, malformed or beyond the engine's limits
}  // namespace HarnessFile

// Reads "init.txt": whitespace-separated pairs of a value and a label that is passed over, in this
// order: (constants build) generations and runs; chromosomes, genes, linking character, head,
// minimum and maximum arity, function entries, user functions, terminals, samples; selection
// range, precision, threshold and the rates of mutation, inversion, two-point, one-point and gene
// recombination, gene, RIS and IS transposition; the function-set word; the fitness function
// (kept only when it lies in 0 … 21); (constants build) constants per gene, constant type 'F' or
// 'I', lower and upper bound, and the rates of constant mutation, Dc mutation, Dc inversion and
// Dc transposition. The constants are read only when chromosomes, genes, head, both arities,
// function entries, terminals and samples are all non-zero (else ZeroValue).
//
// Function entry k is built-in function k with its own arity, which must lie between the two
// arities read; user function u is a leaf with the symbol code 2000 + u. Builds these entries of
// the symbol table.
Long ReadInitFile();

// Reads nSamples rows of nTerminals inputs and the target from "data.txt" into a new sample
// matrix; line breaks carry no meaning. 0x8007000E when the matrix cannot be had.
Long ReadDataFile();

}  // namespace engine
