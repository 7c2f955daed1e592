#pragma once

#include "EvolveFF/EngineApi.h"

#include <cstdint>

// The engine exports the run control calls, as one process-wide table. Each entry is bound from
// its library of the program folder (libOstrel.so plain, libOstrelnc.so with random constants) at
// its first use and stays bound; the library stays loaded.
//
// Errors: 53 when the library cannot be loaded (the description carries the loader's message),
// 453 when it lacks the export.
namespace runcontrol {

struct EngineFunctions {
    EngineExports::Plain::EvolveMainFF PlainEvolveMainFF = nullptr;
    EngineExports::Plain::TestingMainFF PlainTestingMainFF = nullptr;
    EngineExports::Constants::EvolveMainFF ConstantsEvolveMainFF = nullptr;
    EngineExports::Constants::TestingMainFF ConstantsTestingMainFF = nullptr;
    EngineExports::Plain::CalculateError PlainCalculateError = nullptr;
    EngineExports::Plain::CalculateStats PlainCalculateStats = nullptr;
    EngineExports::Plain::CalculateFitness PlainCalculateFitness = nullptr;
    EngineExports::Plain::CalcularRSquare PlainCalcularRSquare = nullptr;
    EngineExports::Plain::TimeSeriesPredictionInit PlainTimeSeriesPredictionInit = nullptr;
    EngineExports::TimeSeriesPrediction PlainTimeSeriesPrediction = nullptr;
    EngineExports::Constants::TimeSeriesPredictionInit ConstantsTimeSeriesPredictionInit = nullptr;
    EngineExports::TimeSeriesPrediction ConstantsTimeSeriesPrediction = nullptr;
    FixSeedFunction PlainFixSeed = nullptr;
    FixSeedFunction ConstantsFixSeed = nullptr;
};

EngineExports::Plain::EvolveMainFF PlainEvolveMainFF();
EngineExports::Plain::TestingMainFF PlainTestingMainFF();
EngineExports::Constants::EvolveMainFF ConstantsEvolveMainFF();
EngineExports::Constants::TestingMainFF ConstantsTestingMainFF();
// The error of one sample, as the results grids show it; only the plain library exports it.
EngineExports::Plain::CalculateError PlainCalculateError();
// The statistics of series the host holds; only the plain library exports them.
EngineExports::Plain::CalculateStats PlainCalculateStats();
EngineExports::Plain::CalculateFitness PlainCalculateFitness();
EngineExports::Plain::CalcularRSquare PlainCalcularRSquare();
// The time-series prediction of each library: the init and the prediction of one library are
// called back to back.
EngineExports::Plain::TimeSeriesPredictionInit PlainTimeSeriesPredictionInit();
EngineExports::TimeSeriesPrediction PlainTimeSeriesPrediction();
EngineExports::Constants::TimeSeriesPredictionInit ConstantsTimeSeriesPredictionInit();
EngineExports::TimeSeriesPrediction ConstantsTimeSeriesPrediction();
// The seed of each library's later evolutions (FixSeed).
FixSeedFunction PlainFixSeed();
FixSeedFunction ConstantsFixSeed();

// The expression-tree layout exports of one library.
struct TreeLayoutFunctions {
    EngineExports::CreateTreeFF_Init CreateTreeFF_Init = nullptr;
    EngineExports::CreateTreeFF CreateTreeFF = nullptr;
    EngineExports::get_NextPosition get_NextPosition = nullptr;
    EngineExports::CreateTreeFF_End CreateTreeFF_End = nullptr;
};

// All four layout exports of the library, bound together: either every one is bound or the call
// raises (53 or 453) and none is handed out.
TreeLayoutFunctions PlainTreeLayout();
TreeLayoutFunctions ConstantsTreeLayout();

// For tests: while it lives the table holds the given functions (entries left null are bound from
// the libraries at their first use); the table it replaced comes back afterwards.
class ScopedEngineFunctions {
public:
    explicit ScopedEngineFunctions(const EngineFunctions& functions);
    ~ScopedEngineFunctions();
    ScopedEngineFunctions(const ScopedEngineFunctions&) = delete;
    ScopedEngineFunctions& operator=(const ScopedEngineFunctions&) = delete;

private:
    EngineFunctions previous_;
};

// For tests: the layout exports of both libraries for the life of the object, as
// ScopedEngineFunctions does for the evolution and testing exports.
class ScopedTreeLayoutFunctions {
public:
    ScopedTreeLayoutFunctions(const TreeLayoutFunctions& plain, const TreeLayoutFunctions& constants);
    ~ScopedTreeLayoutFunctions();
    ScopedTreeLayoutFunctions(const ScopedTreeLayoutFunctions&) = delete;
    ScopedTreeLayoutFunctions& operator=(const ScopedTreeLayoutFunctions&) = delete;

private:
    TreeLayoutFunctions previousPlain_;
    TreeLayoutFunctions previousConstants_;
};

// Held for the length of one engine call. The engine keeps its state in globals, and a window
// message pumped from a callback could start a second call inside the first: while one call is
// held, constructing another raises EngineBusy.
class EngineCall {
public:
    EngineCall();
    ~EngineCall();
    EngineCall(const EngineCall&) = delete;
    EngineCall& operator=(const EngineCall&) = delete;

    static bool Busy();
};

}  // namespace runcontrol
