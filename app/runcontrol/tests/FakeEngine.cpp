/*
 * Replaces the engine functions with ones that replay what a test has scripted into a FakeEngine
 * and record the arguments they receive. The constructor installs four plain functions, and since
 * these carry no object they reach the script through one global pointer, which allows one
 * FakeEngine at a time. The plain and the constants variants both forward to a shared evolve or
 * testing function, with a flag telling which library was called. Result codes, figures and files
 * come straight from the script and do not depend on each other, so a test has to make them fit.
 */
#include "FakeEngine.h"

#include <QFile>

namespace {

// Set by the constructor and cleared by the destructor. The engine functions use it unchecked, so
// they may be called only while a FakeEngine exists.
FakeEngine* active = nullptr;

std::vector<double> arrayOf(const double* values, int32_t count)
{
    // Copied because the arrays belong to the caller and the records are read after the call. Null
    // becomes an empty vector, which is how a call without constants shows in a test.
    return values != nullptr ? std::vector<double>(values, values + count) : std::vector<double>();
}

std::vector<int32_t> arrayOf(const int32_t* values, int32_t count)
{
    return values != nullptr ? std::vector<int32_t>(values, values + count) : std::vector<int32_t>();
}

// Calls the callback with a fresh flag of 1 and records what it handed back; false for a stop.
template <typename Call>
bool report(FakeEngine& engine, Call&& call)
{
    int32_t flag = 1;
    call(&flag);
    engine.flags.push_back(flag);
    // Runs after the flag was recorded, so the hook already finds it at the end of flags.
    if (engine.afterReport)
        engine.afterReport(flag);
    return flag != 0;
}

int32_t evolve(bool constantsLibrary, EvolveProgressCallback initProgress, EvolveProgressCallback generationProgress,
               EvolveNotifyCallback runDone, EvolveNotifyCallback testingStarts, SampleOutputCallback testingSample,
               TestingResultCallback testingDone, double stopValue, int32_t stopType, int16_t startFromModel,
               int16_t evaluateTesting, const char* runPath, const char* bestModelsPath, const int32_t* codes,
               int32_t length, const double* constants, int32_t constantCount, int32_t* modelCount) noexcept
{
    FakeEngine& engine = *active;
    // The address of this local marks how deep in the stack the call ran. Addresses are kept for
    // comparison only, as the variable is gone after the return.
    const int32_t depthMark = 0;
    engine.stackAddresses.push_back(&depthMark);
    engine.evolveCalls.push_back({constantsLibrary, stopValue, stopType, startFromModel, evaluateTesting,
                                  QFile::decodeName(runPath), QFile::decodeName(bestModelsPath), arrayOf(codes, length),
                                  arrayOf(constants, constantCount)});
    // Runs after the call was recorded and before the first report, so a test can look at or
    // change things as if in the middle of an evolution.
    if (engine.duringEvolve)
        engine.duringEvolve(engine.evolveCalls.back());
    bool going = true;
    for (const FakeEngine::Report& r : engine.initReports) {
        // After a stop the left side is false and no callback is made for the remaining reports,
        // including those of the generations below.
        going = going && report(engine, [&](int32_t* flag) {
                    initProgress(r.best, r.average, r.rSquare, r.maxFitness, r.generation, 0, 0, 0, 0, flag);
                });
    }
    for (const FakeEngine::Report& r : engine.generationReports) {
        going = going && report(engine, [&](int32_t* flag) {
                    generationProgress(r.best, r.average, r.rSquare, r.maxFitness, r.generation, 0, 0, 0, 0, flag);
                });
    }
    // Called after a stop as well, and so is the testing pass that follows.
    runDone();
    if (evaluateTesting == -1) {
        testingStarts();
        // Separate from going, so an evolution that was stopped still reports at least the first
        // testing sample if there is one.
        bool testing = true;
        // The outputs are 0, 1.5, 3 and so on. A stop ends the samples, but testingDone is still
        // called with the scripted figures.
        for (int32_t i = 0; i < engine.testingSamples && testing; ++i)
            testing = report(engine, [&](int32_t* flag) { testingSample(i, 1.5 * i, 0, flag); });
        testingDone(engine.testingFigures[0], engine.testingFigures[1], engine.testingFigures[2]);
    }
    // Unset means that no file is written at all. The QFile closes at the end of this block, so
    // the contents are complete before the caller gets the result.
    if (engine.bestModels) {
        QFile file(QFile::decodeName(bestModelsPath));
        if (file.open(QIODevice::WriteOnly))
            file.write(*engine.bestModels);
    }
    *modelCount = engine.modelCount;
    return engine.result;
}

int32_t plainEvolve(EvolveProgressCallback a, EvolveProgressCallback b, EvolveNotifyCallback c, EvolveNotifyCallback d,
                    SampleOutputCallback e, TestingResultCallback f, double stopValue, int32_t stopType,
                    int16_t startFromModel, int16_t evaluateTesting, int32_t, const char* runPath,
                    const char* bestModelsPath, const int32_t* codes, int32_t length, int32_t* modelCount) noexcept
{
    // This signature has no constants, so null and 0 stand in for them and the record shows an
    // empty list. The unnamed integer parameter is ignored.
    return evolve(false, a, b, c, d, e, f, stopValue, stopType, startFromModel, evaluateTesting, runPath,
                  bestModelsPath, codes, length, nullptr, 0, modelCount);
}

int32_t constantsEvolve(EvolveProgressCallback a, EvolveProgressCallback b, EvolveNotifyCallback c,
                        EvolveNotifyCallback d, SampleOutputCallback e, TestingResultCallback f, double stopValue,
                        int32_t stopType, int16_t startFromModel, int16_t evaluateTesting, int32_t, const char* runPath,
                        const char* bestModelsPath, const int32_t* codes, int32_t length, const double* constants,
                        int32_t constantCount, int32_t* modelCount) noexcept
{
    return evolve(true, a, b, c, d, e, f, stopValue, stopType, startFromModel, evaluateTesting, runPath, bestModelsPath,
                  codes, length, constants, constantCount, modelCount);
}

int32_t testing(bool constantsLibrary, SampleOutputCallback callback, int32_t set, const char* runPath, double* results,
                const int32_t* codes, int32_t length, const double* constants, int32_t constantCount) noexcept
{
    FakeEngine& engine = *active;
    engine.testingCalls.push_back({constantsLibrary, callback != nullptr, set, QFile::decodeName(runPath),
                                   arrayOf(codes, length), arrayOf(constants, constantCount)});
    // Without a callback no sample is reported and nothing is added to flags, but the results are
    // filled in just the same.
    if (callback != nullptr) {
        bool going = true;
        for (size_t i = 0; i < engine.sampleOutputs.size() && going; ++i)
            going = report(engine,
                           [&](int32_t* flag) { callback(static_cast<int32_t>(i), engine.sampleOutputs[i], 0, flag); });
    }
    // Index 0 is left as the caller passed it. The others are written whatever code is returned,
    // so a test can tell whether the caller uses figures from a failed pass. The buffer must hold
    // EvaluationResultsSize values.
    for (int i = 1; i < EvaluationResultsSize; ++i)
        results[i] = engine.testingResults[static_cast<size_t>(i)];
    return engine.testingResult;
}

int32_t plainTesting(SampleOutputCallback callback, int32_t set, const char* runPath, double* results,
                     const int32_t* codes, int32_t length) noexcept
{
    return testing(false, callback, set, runPath, results, codes, length, nullptr, 0);
}

int32_t constantsTesting(SampleOutputCallback callback, int32_t set, const char* runPath, double* results,
                         const int32_t* codes, int32_t length, const double* constants, int32_t constantCount) noexcept
{
    return testing(true, callback, set, runPath, results, codes, length, constants, constantCount);
}

}  // namespace

FakeEngine::FakeEngine()
    : functions_(runcontrol::EngineFunctions{plainEvolve, plainTesting, constantsEvolve, constantsTesting})
{
    active = this;
}

FakeEngine::~FakeEngine()
{
    // The body runs before functions_ is destroyed, so for a moment the functions are still held
    // while there is no script behind them. No engine call may be under way at this point.
    active = nullptr;
}
