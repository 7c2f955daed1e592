#pragma once

// The sums of the fitness functions taken over lines of outputs: each line holds the outputs of
// LineGroup chromosomes on one sample, side by side, so that one vector operation advances the
// sums of all of them. Each chromosome's sums are taken in sample order with the operations of the
// per-chromosome formulas (FitnessMeasures), so the fitnesses made from them are those bit for bit.

#include "EngineDefs.h"
#include "OutputLines.h"

#include <cstddef>

namespace engine {

// What is summed per chromosome.
enum class LaneSum {
    SampleScores,  // fitness functions 0 to 3: the scores of the samples
    Outputs,       // R-square: Σ M, Σ M², Σ T M
    Squares,       // Σ (M − T)²
    Absolutes,     // Σ |M − T|
    Hits,          // thresholded outputs equal to their target
    Classes,       // confusion counts of thresholded outputs: TP, FN, FP, TN
};

struct LaneSetup {
    LaneSum sum = LaneSum::Squares;
    Long type = 0;           // the fitness function, for SampleScores
    bool threshold = false;  // outputs become 1.0 from `thresholdValue` up, else 0.0, before summing
    double thresholdValue = 0.0;
    double selectionRange = 0.0;
    double precision = 0.0;
};

// Up to four sums per chromosome of a line (which four, and in what order, by LaneSum: Outputs
// fills so, soo, sto as a, b, c; Classes TP, FN, FP, TN as a, b, c, d; the others a alone).
struct LaneSums {
    alignas(64) double a[LineGroup] = {};
    alignas(64) double b[LineGroup] = {};
    alignas(64) double c[LineGroup] = {};
    alignas(64) double d[LineGroup] = {};
};

// Adds n lines (64-byte aligned, one per sample) against their targets to `sums`. `zeroTarget`:
// whether some of the n targets may be 0; read by the relative errors alone, which test each
// target for 0 only where it is true.
void AddLines(const LaneSetup& setup, const double* lines, const double* targets, size_t n, bool zeroTarget,
              LaneSums& sums);

}  // namespace engine
