// The exported functions of the engine libraries. The same source makes libOstrel.so (plain) and
// libOstrelnc.so (with random numerical constants); the statistics functions and GetBestModel are
// exported by the plain build only. The exports that start from a run file rebuild the engine
// state from it first, which ends a started tree layout or prediction. Both builds also export the
// tests' hooks (EvolveFF/EngineTestHook.h).

#include "EngineClock.h"
#include "EngineSequence.h"
#include "EngineState.h"
#include "Evolution.h"
#include "FastEvaluator.h"
#include "HostModel.h"
#include "RunFiles.h"
#include "ScriptApplication.h"
#include "ScriptStops.h"
#include "StatisticsExports.h"
#include "Testing.h"
#include "TimeSeriesPrediction.h"
#include "TreeLayout.h"
#include "WorkingArrays.h"

#include "EvolveFF/EngineTestHook.h"

#include <optional>
#include <type_traits>

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

using namespace engine;

namespace {

#if ENGINE_RNC
namespace Api = EngineExports::Constants;
#else
namespace Api = EngineExports::Plain;
#endif

// Booleans of the host: true is -1.
constexpr int16_t HostTrue = -1;

ModelInput ModelOf(const int32_t* codes, int32_t length, const double* constants, int32_t constantCount)
{
    return {HostArray(codes, length), HostArray(constants, constantCount)};
}

// The host model of an export's arguments; the plain build has no constants.
#if ENGINE_RNC
#define HOST_MODEL ModelOf(ModelCodes, ModelLength, RandomConstants, ConstantCount)
#else
#define HOST_MODEL ModelOf(ModelCodes, ModelLength, nullptr, 0)
#endif

// What every export that may read a run file or run a script holds while it works: the application
// object that its script engines need when the host has none, and the export's run-file connections,
// closed when it returns. The size of the larger class is computed by some runs only: each call
// starts it from 0, so that no figure of an earlier call reaches this one; no stopped script of an
// earlier call stops this one.
class ExportScope {
public:
    ExportScope()
    {
        state.targets.majorityCount = 0;
        ClearScriptStop();
    }
    ~ExportScope() { CloseRunFiles(); }
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

private:
    ExportApplication application_;
};

// Runs the work of an export that rebuilds the engine state, which ends any started tree layout or
// prediction first; no exception leaves the engine. What can still be thrown at this point is
// a failed allocation (the script component, the best-models list); the work's own scope guards
// have released the arrays by then.
template <typename Work>
int32_t Guarded(Work work)
{
    CloseSequence();
    try {
        const ExportScope scope;
        return work();
    } catch (...) {
        return EngineResult::OutOfMemory;
    }
}

}  // namespace

ENGINE_EXPORT int32_t EvolveMainFF(EvolveProgressCallback InitProgress, EvolveProgressCallback GenerationProgress,
                                   EvolveNotifyCallback RunDone, EvolveNotifyCallback TestingStarts,
                                   SampleOutputCallback TestingSample, TestingResultCallback TestingDone,
                                   double StopValue, int32_t StopType, int16_t StartFromModel,
                                   int16_t EvaluateTestingSet, int32_t Reserved, const char* RunPath,
                                   const char* BestModelsPath, const int32_t* ModelCodes, int32_t ModelLength,
#if ENGINE_RNC
                                   const double* RandomConstants, int32_t ConstantCount,
#endif
                                   int32_t* ModelCount)
{
    EvolutionRequest request;
    request.callbacks = {InitProgress, GenerationProgress, RunDone, TestingStarts, TestingSample, TestingDone};
    request.stopValue = StopValue;
    request.stopType = StopType;
    request.startFromModel = StartFromModel == HostTrue;
    request.evaluateTestingSet = EvaluateTestingSet == HostTrue;
    request.runPath = RunPath;
    request.bestModelsPath = BestModelsPath;
    request.model = HOST_MODEL;
    return Guarded([&] { return Evolve(request, ModelCount); });
}

ENGINE_EXPORT int32_t TestingMainFF(SampleOutputCallback SampleCallback, int32_t DataSetType, const char* RunPath,
                                    double* Results, const int32_t* ModelCodes, int32_t ModelLength
#if ENGINE_RNC
                                    ,
                                    const double* RandomConstants, int32_t ConstantCount
#endif
)
{
    const ModelInput model = HOST_MODEL;
    return Guarded([&] {
        ArraysRelease release;
        return TestingMain(SampleCallback, DataSetType, RunPath, Results, model);
    });
}

ENGINE_EXPORT int32_t TestModel(const char* SettingsRunPath, const char* DataRunPath, const int32_t* ModelCodes,
                                int32_t ModelLength,
#if ENGINE_RNC
                                const double* RandomConstants, int32_t ConstantCount,
#endif
                                double* Fitness)
{
    const ModelInput model = HOST_MODEL;
    return Guarded([&] {
        ArraysRelease release;
        return TestModelFitness(SettingsRunPath, DataRunPath, model, Fitness);
    });
}

ENGINE_EXPORT int32_t CreateTreeFF_Init(int32_t Reserved, const char* RunPath, const int32_t* ModelCodes,
                                        int32_t ModelLength)
{
    const std::span<const Long> codes = HostArray(ModelCodes, ModelLength);
    return Guarded([&] { return InitTreeLayout(RunPath, codes); });
}

ENGINE_EXPORT void CreateTreeFF(int32_t Gene)
{
    try {
        LayOutGene(Gene);
    } catch (...) {
        // Without memory for the walk the gene is not laid out.
    }
}

ENGINE_EXPORT int32_t get_NextPosition(TreeNodeRecord* Record)
{
    return GetNextLayoutPosition(Record);
}

ENGINE_EXPORT int32_t get_Position(int32_t Level, int32_t Index, TreeNodeRecord* Record)
{
    return GetLayoutPosition(Level, Index, Record);
}

ENGINE_EXPORT void CreateTreeFF_End()
{
    EndTreeLayout();
}

ENGINE_EXPORT int32_t TimeSeriesPredictionInit(const char* SettingsRunPath, int32_t PointsToPredict,
                                               const char* DataRunPath, const int32_t* ModelCodes, int32_t ModelLength
#if ENGINE_RNC
                                               ,
                                               const double* RandomConstants, int32_t ConstantCount
#endif
)
{
    const ModelInput model = HOST_MODEL;
    return Guarded([&] { return InitPrediction(SettingsRunPath, PointsToPredict, DataRunPath, model); });
}

ENGINE_EXPORT int32_t TimeSeriesPrediction(int32_t Reserved, int32_t PointsToPredict, double* Values, int32_t* Defined,
                                           int32_t ValueCount)
{
    const size_t count =
        Values != nullptr && Defined != nullptr && ValueCount > 0 ? static_cast<size_t>(ValueCount) : 0;
    try {
        const ExportScope scope;
        return PredictTimeSeries(PointsToPredict, {Values, count}, {Defined, count});
    } catch (...) {
        return EngineResult::OutOfMemory;
    }
}

static_assert(std::is_same_v<decltype(&EvolveMainFF), Api::EvolveMainFF>);
static_assert(std::is_same_v<decltype(&TestingMainFF), Api::TestingMainFF>);
static_assert(std::is_same_v<decltype(&TestModel), Api::TestModel>);
static_assert(std::is_same_v<decltype(&TimeSeriesPredictionInit), Api::TimeSeriesPredictionInit>);
static_assert(std::is_same_v<decltype(&CreateTreeFF_Init), EngineExports::CreateTreeFF_Init>);
static_assert(std::is_same_v<decltype(&CreateTreeFF), EngineExports::CreateTreeFF>);
static_assert(std::is_same_v<decltype(&get_NextPosition), EngineExports::get_NextPosition>);
static_assert(std::is_same_v<decltype(&get_Position), EngineExports::get_Position>);
static_assert(std::is_same_v<decltype(&CreateTreeFF_End), EngineExports::CreateTreeFF_End>);
static_assert(std::is_same_v<decltype(&TimeSeriesPrediction), EngineExports::TimeSeriesPrediction>);

#if !ENGINE_RNC

ENGINE_EXPORT double CalculateError(double Target, double Model, double SelectionRange, double Precision,
                                    int32_t* ExceedsBound, int32_t* Undefined, int32_t ErrorType)
{
    return CalculateSampleError(Target, Model, SelectionRange, Precision, *ExceedsBound, *Undefined, ErrorType);
}

ENGINE_EXPORT int32_t CalculateStats(int32_t Count, const double* Target, const double* Model, double* Results)
{
    return CalculateSeriesStats(Count, Target, Model, Results);
}

ENGINE_EXPORT int32_t CalculateFitness(SampleOutputCallback Callback, int32_t Count, const double* Target,
                                       const double* Model, int32_t* Defined, double SelectionRange, double Precision,
                                       double Threshold, int32_t ErrorType, double* Results,
                                       const char* CustomFitnessCode, double CustomMaxFitness)
{
    try {
        const ExportScope scope;
        return CalculateSeriesFitness(Callback, Count, Target, Model, Defined, SelectionRange, Precision, Threshold,
                                      ErrorType, Results, CustomFitnessCode, CustomMaxFitness);
    } catch (...) {
        return EngineResult::OutOfMemory;
    }
}

ENGINE_EXPORT double CalcularRSquare(int32_t Reserved, int32_t Count, int32_t* Error, const double* Series1,
                                     const double* Series2)
{
    return CalculateSeriesRSquare(Count, *Error, Series1, Series2);
}

ENGINE_EXPORT void GetBestModel(int32_t* Buffer, int32_t BufferLength)
{
    if (Buffer != nullptr && BufferLength >= 0)
        WriteBestModelCodes({Buffer, static_cast<size_t>(BufferLength)});
}

static_assert(std::is_same_v<decltype(&CalculateError), Api::CalculateError>);
static_assert(std::is_same_v<decltype(&CalculateStats), Api::CalculateStats>);
static_assert(std::is_same_v<decltype(&CalculateFitness), Api::CalculateFitness>);
static_assert(std::is_same_v<decltype(&CalcularRSquare), Api::CalcularRSquare>);
static_assert(std::is_same_v<decltype(&GetBestModel), Api::GetBestModel>);

#endif

ENGINE_EXPORT uint32_t FixSeed(int16_t FromClock, uint32_t Seed)
{
    const uint32_t seed = FromClock == HostTrue ? ClockSeed() : Seed;
    testhook::FixSeed(seed);
    return seed;
}

static_assert(std::is_same_v<decltype(&FixSeed), FixSeedFunction>);

ENGINE_EXPORT void TestHookFixSeed(int16_t Fixed, uint32_t Seed)
{
    testhook::FixSeed(Fixed == HostTrue ? std::optional<uint32_t>(Seed) : std::nullopt);
}

static_assert(std::is_same_v<decltype(&TestHookFixSeed), TestHookFixSeedFunction>);

ENGINE_EXPORT uint32_t TestHookGeneratorStarts()
{
    return testhook::GeneratorStarts();
}

static_assert(std::is_same_v<decltype(&TestHookGeneratorStarts), TestHookGeneratorStartsFunction>);

ENGINE_EXPORT uint32_t TestHookUseThreads(uint32_t Threads, int16_t ShareAnyWork)
{
    testhook::UseThreads(Threads, ShareAnyWork == HostTrue);
    return static_cast<uint32_t>(testhook::TakePassThreads().widest);
}

static_assert(std::is_same_v<decltype(&TestHookUseThreads), TestHookUseThreadsFunction>);
