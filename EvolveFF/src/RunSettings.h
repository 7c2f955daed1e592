#pragma once

#include "EngineDefs.h"

#include <string>

namespace engine {

// The settings of a run as ReadRunSettings reads them.
struct RunSettings {
    Long ProblemCategory = 0;
    Long Chromosomes = 0;
    Long Genes = 0;
    char LinkingFunction = 0;
    Long Head = 0;
    Long tsTestSamples = 0;
    bool tsIsTesting = false;
    Long nTerminals = 0;
    Long nSamples = 0;
    double Threshold = 0.0;
    double Precision = 0.0;
    double SelectionRange = 0.0;
    std::string CustomFitnessFunction;
    Long CFFTimeout = 0;
    double CFFTrainMaxFitness = 0.0;
    double CFFTestMaxFitness = 0.0;
    double Mutation = 0.0;
    double TwoPointRec = 0.0;
    double OnePointRec = 0.0;
    double GeneRec = 0.0;
    double GeneTransp = 0.0;
    double RIS = 0.0;
    double IS = 0.0;
    double Inversion = 0.0;
    Long ErrorType = 0;
    // Random numerical constants; read by the constants build only.
    Long NCnumconsts = 0;
    double NClbound = 0.0;
    double NCubound = 0.0;
    double NCmutation = 0.0;
    double NCdcMutation = 0.0;
    double NCdcTransp = 0.0;
    double NCdcInversion = 0.0;
    char NCtype = 0;
};

// Sizes derived from the settings and the function set by InitRunDimensions.
struct Dimensions {
    Long tailLength = 0;
    Long dcLength = 0;
    Long geneLength = 0;
    Long chromosomeLength = 0;
    Long nLevels = 0;
    Long levelWidth = 0;
    Long nPlaceholders = 0;
};

// Fitness function numbers (TypeOfErrorEnum) and problem categories the engine tells apart.
inline constexpr Long LastErrorType = 21;
inline constexpr Long NumberOfHits = 11;
inline constexpr Long CustomErrorType = 13;
inline constexpr Long Classification = 1;

// Reads every setting of the run, the function set and the user functions for the data set
// (1 training; any other value testing): 0, or -5 when a value cannot be read or lies outside
// what the engine's arrays and tables hold.
Long ReadRunSettings(const char* runPath, Long dataSetType);

// Whether the settings and the function counts fit what the working arrays and tables hold; a zero
// head, arity, terminal or sample count is left to InitRunDimensions.
bool WithinEngineLimits();

// Derives the gene geometry, allocates the per-sample arrays and sets the maximum fitness:
// 0, -3 when a required size is zero, 0x8007000E without memory.
Long InitRunDimensions();

}  // namespace engine
