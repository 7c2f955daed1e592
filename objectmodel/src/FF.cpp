/*
 * Scores a model by calling a native engine library and turning its answer into a result code and
 * a fitness. ScoreModel and ScoreModelRand share one template and differ in the library, the
 * function type and the trailing constants. The engine is given the run by its file path, so
 * pending changes are saved before the call. On success the result is 0 and pFitness holds the
 * score; RefusalText puts the other codes into words.
 */
#include "objectmodel/FF.h"

#include "objectmodel/Run.h"

#include "EvolveFF/EngineApi.h"

#include "platform/EngineLibrary.h"

#include <array>
#include <exception>

using platform::engineFunction;

namespace {

const QString kPlainEngine = QStringLiteral("libOstrel.so");
const QString kConstantsEngine = QStringLiteral("libOstrelnc.so");

using Results = std::array<double, EvaluationResultsSize>;

void saveWhenChanged(Run& run)
{
    if (!run.IsDirty())
        return;
    run.Save(run.Path(), pwModelsAndParams);
    // This save only serves the engine, so the run still counts as changed afterwards.
    run.SetIsDirty(true);
}

// The result code and fitness from what the engine answered.
int32_t scored(int32_t code, const Results& results, double& fitness)
{
    if (code != EngineResult::Done)
        return code;
    const double value = results[EvaluationResults::Fitness];
    // Zero and the undefined marker both count as no score: the caller gets -1 and a fitness of
    // 0.0. An engine error, returned above, leaves fitness untouched.
    if (value == 0.0 || value == EvaluationResults::UndefinedFigure) {
        fitness = 0.0;
        return -1;
    }
    fitness = value;
    return 0;
}

// Calls the engine's TestingMainFF on the training set; -3 when it cannot be called.
template <typename Testing, typename... Constants>
int32_t test(const QString& library, Run& run, const std::vector<int32_t>& model, double& fitness,
             Constants... constants)
{
    saveWhenChanged(run);
    // Starts at zero, so an engine that reports Done without writing a fitness ends as -1 in
    // scored.
    Results results{};
    try {
        const auto testing = engineFunction<Testing>(library, "TestingMainFF");
        if (testing == nullptr)
            return -3;
        // Kept in a variable because the engine receives a pointer into these bytes, which must
        // live until it returns.
        const QByteArray path = run.Path().toUtf8();
        const int32_t code = testing(nullptr, 1, path.constData(), results.data(), model.data(),
                                     static_cast<int32_t>(model.size()), constants...);
        return scored(code, results, fitness);
    } catch (const std::exception&) {
        return -3;
    }
}

}  // namespace

namespace FF {

int32_t ScoreModel(Run& pRun, const std::vector<int32_t>& pModel, double& pFitness)
{
    return test<EngineExports::Plain::TestingMainFF>(kPlainEngine, pRun, pModel, pFitness);
}

int32_t ScoreModelRand(Run& pRun, const std::vector<int32_t>& pModel, const std::vector<double>& pRandomConstants,
                       double& pFitness)
{
    return test<EngineExports::Constants::TestingMainFF>(kConstantsEngine, pRun, pModel, pFitness,
                                                         pRandomConstants.data(),
                                                         static_cast<int32_t>(pRandomConstants.size()));
}

QString RefusalText(int32_t pCode)
{
    switch (pCode) {
    case EngineResult::InvalidModel:
        return QStringLiteral("Invalid structure.");
    case -1:
        return QStringLiteral("The seed has zero fitness.");
    case -3:
        return QStringLiteral("The engine library cannot be loaded.");
    case EngineResult::ScriptStopped:
        return QStringLiteral("A script ran past its time-out or out of stack or memory.");
    case EngineResult::UserFunctionsNotPrepared:
    case EngineResult::UserFunctionFailed:
    case EngineResult::ScriptCodeNotLoaded:
        return QStringLiteral("UDF calculation errors.");
    case EngineResult::OutOfMemory:
        return QStringLiteral("Out of memory.");
    default:
        return QStringLiteral("Engine error %1.").arg(pCode);
    }
}

}  // namespace FF
