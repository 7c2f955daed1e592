#pragma once

// The boundary between the engine libraries and their hosts: libOstrel.so (plain engine) and
// libOstrelnc.so (engine with random numerical constants), bound by name with dlsym. Texts are
// zero-terminated UTF-8, Booleans 16-bit (true -1, false 0), arrays a pointer to their first
// element, owned and sized by the caller.
//
// Any host may call the exports, a plain program without a Qt application object as well: the
// script engines of user functions and the custom fitness function need one, so the engine makes
// one for the length of each call that finds none and removes it before returning, leaving the
// host's C locale as it was (0x8007000E when it cannot be made). The calls of one library come from
// one thread at a time. Each call opens the run files it reads once; the key of a run file is
// derived once per process.
//
// A host model travels as ModelCodes with ModelLength, its number of symbol codes (the run's
// chromosome length, Dc positions included), and in libOstrelnc.so RandomConstants with
// ConstantCount, its number of constants (genes times constants per gene). A model whose counts
// differ from the run's is refused with InvalidModel; the engine never reads past the counts.

#include <cstddef>
#include <cstdint>

extern "C" {

// Callbacks: the engine sets *Continue to 1 before each call and reads it back afterwards; 0 asks it
// to stop. A null callback is skipped and counts as a flag of 1.
typedef void (*EvolveProgressCallback)(double BestFitness, double AverageFitness, double BestRSquare, double MaxFitness,
                                       int32_t Generation, int32_t TP, int32_t FN, int32_t FP, int32_t TN,
                                       int32_t* Continue);
typedef void (*EvolveNotifyCallback)(void);
typedef void (*SampleOutputCallback)(int32_t SampleIndex, double ModelOutput, int32_t Undefined, int32_t* Continue);
typedef void (*TestingResultCallback)(double TestingFitness, double TestingRSquare, double TestingMaxFitness);

// Fixes the seed of every later start of the library's generator (each evolution, prediction and
// tree layout), which else takes a new seed from the clock at each start: Seed, or with FromClock
// -1 a seed taken from the clock now, as a start takes it. Returns the seed fixed, so that a host
// may name it and the evolution replays from it.
typedef uint32_t (*FixSeedFunction)(int16_t FromClock, uint32_t Seed);

// One laid-out expression-tree node, filled by get_Position and get_NextPosition: 44 bytes, the
// same record for the engine and the program's drawing code. For an empty slot only Kind is
// written (-1); the other fields keep what the caller had in them.
struct TreeNodeRecord {
    int32_t Gene;        // gene of the node, from 0
    int32_t Kind;        // 1 terminal or static user function, 2 function, 3 constant reference, -1 empty
    int32_t FunctionId;  // function node: its symbol code (-999999 when unknown); otherwise -1
    int32_t LeafId;      // terminal or user function: its symbol code (-999999 when unknown);
                         // constant reference: its code, -50000 - i; function node: -1
    float X;             // column: leaves in 0, 2, 4, … from left to right
    float Y;             // level: the node's depth, the root at 0
    float ChildX1;       // columns of the first to fourth child; -10000 where there is none
    float ChildX2;
    float ChildX3;
    float ChildX4;
    float Spare;  // never written by the engine
};

}  // extern "C"

static_assert(sizeof(TreeNodeRecord) == 44, "TreeNodeRecord is a 44-byte record");
static_assert(offsetof(TreeNodeRecord, LeafId) == 12 && offsetof(TreeNodeRecord, X) == 16 &&
                  offsetof(TreeNodeRecord, ChildX1) == 24 && offsetof(TreeNodeRecord, Spare) == 40,
              "TreeNodeRecord keeps its field offsets");

namespace EngineResult {
constexpr int32_t Done = 0;                           // done
constexpr int32_t HostStopped = 1;                    // the generation progress cleared its flag
constexpr int32_t TestingStopped = 2;                 // the per-sample callback of the testing pass stopped
constexpr int32_t TestingUndefined = 3;               // the best model is undefined on a testing sample
constexpr int32_t ZeroSize = -3;                      // a required size is zero
constexpr int32_t UserFunctionsNotPrepared = -4;      // the user functions cannot be prepared
constexpr int32_t SettingsNotRead = -5;               // reading the settings failed
constexpr int32_t UserFunctionFailed = -6;            // a user function failed on the samples
constexpr int32_t SamplesNotRead = -7;                // reading the samples failed
constexpr int32_t UnknownSymbol = -12001;             // plain build: a host symbol code has no entry
constexpr int32_t InitialPopulationStopped = -12004;  // the initial-population progress cleared its flag
constexpr int32_t ScriptCodeNotLoaded = -12005;       // the code of the dynamically defined functions failed
constexpr int32_t NoInitialPopulation = -12006;       // 1000 attempts gave no usable initial population
constexpr int32_t InvalidModel = -12007;          // the host model is not a valid chromosome (or not of the run's size)
constexpr int32_t BestModelsNotWritten = -12009;  // the best-models file could not be created or fully written
constexpr int32_t SequenceNotStarted = -12010;    // a sequence's call without a successful init call before it
// A user function, a dynamically defined function or the custom fitness function ran past its
// time-out (set_ff#CFFTimeout; 0 means 3,000 ms, more than 60,000 ms counts as 60,000 ms) or
// exhausted the script engine's stack or memory. The first such stop ends the call: an evolution
// writes no best-models file, a test writes no results.
constexpr int32_t ScriptStopped = -12011;
constexpr int32_t OutOfMemory = static_cast<int32_t>(0x8007000EU);
}  // namespace EngineResult

// Number of Doubles of an EvaluationResults record.
constexpr int EvaluationResultsSize = 23;

// The fields of an EvaluationResults record by index; index 0 is never written. A field that the
// filling function does not compute keeps what the caller put there.
namespace EvaluationResults {
constexpr int Fitness = 1;  // UndefinedFigure when the model is undefined on a sample
constexpr int RSquare = 2;  // UndefinedFigure likewise; NoSpread for a series without spread
constexpr int MaxFitness = 3;
constexpr int UndefinedSamples = 4;  // counts are whole numbers stored as doubles
constexpr int Accuracy = 5;          // 5 to 14: classification runs, percentages then counts
constexpr int ErrorRate = 6;
constexpr int Sensitivity = 7;
constexpr int Specificity = 8;
constexpr int PPV = 9;
constexpr int NPV = 10;
constexpr int TP = 11;
constexpr int FN = 12;
constexpr int FP = 13;
constexpr int TN = 14;
constexpr int Outliers = 15;  // samples whose error exceeds the bound (fitness functions 0 to 3)
constexpr int MSE = 16;
constexpr int RMSE = 17;
constexpr int MAE = 18;
constexpr int RAE = 19;  // RAE, RSE, RRSE and the correlation are NoSpread for a series without spread
constexpr int RSE = 20;
constexpr int RRSE = 21;
constexpr int Correlation = 22;

// A fitness or R-square that cannot be given: the model is undefined on some sample.
constexpr double UndefinedFigure = -11111.0;
// An R-square, relative error or correlation of a series without spread.
constexpr double NoSpread = -1.0;
}  // namespace EvaluationResults

// Function types of the exports, for binding them by name.
namespace EngineExports {

// Exported by both libraries with the same arguments.
//
// Tree layout: CreateTreeFF_Init once (0 opens the layout; -12007 for a model whose genes do not
// express into complete trees of the run's symbols), then per gene CreateTreeFF and
// get_NextPosition until it answers -1, then CreateTreeFF_End. get_NextPosition reports every slot
// of levels 0 to nLevels, levelWidth slots each; get_Position reads one slot without moving on.
// Both answer -1, writing nothing, for a slot outside the grid or while no layout is open.
using CreateTreeFF_Init = int32_t (*)(int32_t Reserved, const char* RunPath, const int32_t* ModelCodes,
                                      int32_t ModelLength);
using CreateTreeFF = void (*)(int32_t Gene);
using get_NextPosition = int32_t (*)(TreeNodeRecord* Record);
using get_Position = int32_t (*)(int32_t Level, int32_t Index, TreeNodeRecord* Record);
using CreateTreeFF_End = void (*)(void);
// Prediction: after a TimeSeriesPredictionInit that answered 0, and only then (else -12010).
// Values and Defined each hold ValueCount elements; the engine writes none at or beyond it. With
// S training samples and n points to predict (set_gen#tsTestSamples when set_gen#tsIsTesting is 1,
// else PointsToPredict), S + n elements take every output.
using TimeSeriesPrediction = int32_t (*)(int32_t Reserved, int32_t PointsToPredict, double* Values, int32_t* Defined,
                                         int32_t ValueCount);

// libOstrel.so, the plain engine.
namespace Plain {
using EvolveMainFF = int32_t (*)(EvolveProgressCallback InitProgress, EvolveProgressCallback GenerationProgress,
                                 EvolveNotifyCallback RunDone, EvolveNotifyCallback TestingStarts,
                                 SampleOutputCallback TestingSample, TestingResultCallback TestingDone,
                                 double StopValue, int32_t StopType, int16_t StartFromModel, int16_t EvaluateTestingSet,
                                 int32_t Reserved, const char* RunPath, const char* BestModelsPath,
                                 const int32_t* ModelCodes, int32_t ModelLength, int32_t* ModelCount);
using TestingMainFF = int32_t (*)(SampleOutputCallback SampleCallback, int32_t DataSetType, const char* RunPath,
                                  double* Results, const int32_t* ModelCodes, int32_t ModelLength);
using TestModel = int32_t (*)(const char* SettingsRunPath, const char* DataRunPath, const int32_t* ModelCodes,
                              int32_t ModelLength, double* Fitness);
using TimeSeriesPredictionInit = int32_t (*)(const char* SettingsRunPath, int32_t PointsToPredict,
                                             const char* DataRunPath, const int32_t* ModelCodes, int32_t ModelLength);
using CalculateError = double (*)(double Target, double Model, double SelectionRange, double Precision,
                                  int32_t* ExceedsBound, int32_t* Undefined, int32_t ErrorType);
using CalculateStats = int32_t (*)(int32_t Count, const double* Target, const double* Model, double* Results);
// CalculateFitness reports CustomMaxFitness, the custom maximum of the caller's run and data set,
// as the maximum of the custom fitness function (ErrorType 13).
using CalculateFitness = int32_t (*)(SampleOutputCallback Callback, int32_t Count, const double* Target,
                                     const double* Model, int32_t* Defined, double SelectionRange, double Precision,
                                     double Threshold, int32_t ErrorType, double* Results,
                                     const char* CustomFitnessCode, double CustomMaxFitness);
using CalcularRSquare = double (*)(int32_t Reserved, int32_t Count, int32_t* Error, const double* Series1,
                                   const double* Series2);
// Writes the symbol codes of the current best chromosome into Buffer when called during an
// evolution (from a progress callback) and BufferLength is the run's chromosome length; otherwise
// it writes nothing.
using GetBestModel = void (*)(int32_t* Buffer, int32_t BufferLength);
}  // namespace Plain

// libOstrelnc.so, the engine with random numerical constants: the model's constants follow its codes.
namespace Constants {
using EvolveMainFF = int32_t (*)(EvolveProgressCallback InitProgress, EvolveProgressCallback GenerationProgress,
                                 EvolveNotifyCallback RunDone, EvolveNotifyCallback TestingStarts,
                                 SampleOutputCallback TestingSample, TestingResultCallback TestingDone,
                                 double StopValue, int32_t StopType, int16_t StartFromModel, int16_t EvaluateTestingSet,
                                 int32_t Reserved, const char* RunPath, const char* BestModelsPath,
                                 const int32_t* ModelCodes, int32_t ModelLength, const double* RandomConstants,
                                 int32_t ConstantCount, int32_t* ModelCount);
using TestingMainFF = int32_t (*)(SampleOutputCallback SampleCallback, int32_t DataSetType, const char* RunPath,
                                  double* Results, const int32_t* ModelCodes, int32_t ModelLength,
                                  const double* RandomConstants, int32_t ConstantCount);
using TestModel = int32_t (*)(const char* SettingsRunPath, const char* DataRunPath, const int32_t* ModelCodes,
                              int32_t ModelLength, const double* RandomConstants, int32_t ConstantCount,
                              double* Fitness);
using TimeSeriesPredictionInit = int32_t (*)(const char* SettingsRunPath, int32_t PointsToPredict,
                                             const char* DataRunPath, const int32_t* ModelCodes, int32_t ModelLength,
                                             const double* RandomConstants, int32_t ConstantCount);
}  // namespace Constants

// The names each library exports, and nothing else.
inline constexpr const char* PlainNames[] = {
    "EvolveMainFF",     "TestingMainFF",  "TestModel",        "CreateTreeFF_Init",        "CreateTreeFF",
    "get_NextPosition", "get_Position",   "CreateTreeFF_End", "TimeSeriesPredictionInit", "TimeSeriesPrediction",
    "CalculateError",   "CalculateStats", "CalculateFitness", "CalcularRSquare",          "GetBestModel",
    "FixSeed"};
inline constexpr const char* ConstantsNames[] = {"EvolveMainFF",         "TestingMainFF",    "TestModel",
                                                 "CreateTreeFF_Init",    "CreateTreeFF",     "get_NextPosition",
                                                 "get_Position",         "CreateTreeFF_End", "TimeSeriesPredictionInit",
                                                 "TimeSeriesPrediction", "FixSeed"};

}  // namespace EngineExports
