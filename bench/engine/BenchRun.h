#pragma once

// Engine states for the figures: a run installed in memory through the engine's own readers, its
// samples, and the fixed chromosome that also exists as hand-written code.

#include "EngineDefs.h"

#include <string>
#include <vector>

namespace enginebench {

enum class FunctionSet {
    Arithmetic,      // + - * /
    Transcendental,  // + - * / and exp, sin, cos, atan, tanh
    Elementary       // + - * / and sqrt, exp, ln, sin, cos: the set of most symbolic regression
};

struct NativeFunction {
    engine::Long number;
    engine::Long arity;
    const char* symbol;
};

std::vector<NativeFunction> Functions(FunctionSet set);
const char* FunctionSetName(FunctionSet set);

inline constexpr int Inputs = 5;

// `count` rows of Inputs inputs uniform in [-10, 10) and the target, the same rows on every call.
std::vector<std::vector<double>> SampleRows(int count);

struct RunShape {
    FunctionSet functions = FunctionSet::Arithmetic;
    int samples = 1000;
    int chromosomes = 100;
    int head = 10;
    int genes = 3;
    char linking = '+';
    int constantsPerGene = 10;
};

// Replaces the engine state by the run's and fills the population (and its constants) from a fixed
// seed. False, with a message on standard error, when a step fails.
bool Install(const RunShape& shape);

// CPU time of the calling thread in seconds (a system call: read it between batches of work).
double ThreadSeconds();
// Wall-clock seconds since some fixed moment: the time of work that other threads share.
double WallSeconds();

// Σ over the chromosomes free of error after the last evaluation of the nodes of their expressed
// genes: those in error stopped early.
long long EvaluatedNodes();
// Share of the population in error after an evaluation.
double ShareInError();

// The chromosome written by hand below, in the arithmetic set with head 10 and 3 genes:
//   gene 0: ((d0 × d1) + (d2 − d3)) / ((d4 + d0) × (d1 − d2))   15 nodes
//   gene 1: (d3 − d1 × d2) × (d4 + d0)                           9 nodes
//   gene 2: (d1 − d4) × d0 + d2                                  7 nodes
// linked by '+'.
inline constexpr int HandWrittenNodes = 31;
// Puts it in every slot of the installed population.
void FillWithHandWrittenChromosome();
// The same expression as straight code over input columns, compiled for each vector level: the
// one of ProcessorVectors() runs, as the engine's loops take theirs (SOLVENAR_BENCH_VECTORS caps
// both).
void HandWrittenExpression(const std::vector<std::vector<double>>& columns, std::vector<double>& out);

}  // namespace enginebench
