/*
 * Runs an evolution in one of the two engine libraries and brings its models back into the run.
 * StartEvolution saves the run, hands the engine the file paths, the seed's codes and a set of
 * callbacks, then loads the best-models file. The callbacks are static functions that find their
 * driver by library kind and pass each report through forward to the panel. An exception from the
 * panel is held in failure_ and thrown again once the engine has returned.
 */
#include "runcontrol/EvolveFF.h"

#include "runcontrol/EngineBinding.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"

#include "shell/core/RunSharedFunctions.h"
#include "utilities/FileShared.h"

#include <QFile>

#include <optional>
#include <utility>

namespace runcontrol {

namespace {

// The engine's true is -1 in 16 bits, not C++'s 1, so a bool must go through engineBoolean.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

int16_t engineBoolean(bool value)
{
    return value ? kTrue : kFalse;
}

// The engine's evolution-done notification: nothing to do.
void EmptyCallback() noexcept {}

// Reads the whole best-models file into a history of its own first, so that a file that cannot be
// read leaves the run's history as it was; then the run's history takes its models. The engine
// fills the testing figures of its last record alone, and only when it ran its testing pass: the
// other records' zeros were never computed and take the no-value marker.
void loadHistory(const std::shared_ptr<Run>& run, const QString& path, bool lastTested)
{
    Models loaded;
    loaded.FromScratch(run, path);
    const std::vector<std::shared_ptr<Model>> models = loaded.NewEnum();
    // With five records and a testing pass, the first four are marked and the fifth keeps its
    // figures; without the pass all five are marked. The empty check keeps the subtraction from
    // wrapping below zero.
    const size_t untested = lastTested && !models.empty() ? models.size() - 1 : models.size();
    for (size_t i = 0; i < untested; ++i)
        shell::SetTestingFiguresNotComputed(*models[i]);
    Models& history = *run->RunModels();
    history.Clear();
    for (const std::shared_ptr<Model>& model : models)
        history.Add(model);
    // The models were added in file order to a cleared history, so the index read from the file
    // still points at the same model.
    history.SetModelCurrent(loaded.CurrentModelIndex());
}

}  // namespace

// The callbacks handed to the engine. They reach the panel through the driver of their library.
template <EngineKind K>
struct EvolutionCallbacks {
    // The callback signatures have no room for a context pointer, so the template argument picks
    // the driver. This works only while there is one driver object for each library.
    static EvolutionDriver& driver() { return K == EngineKind::Plain ? EvolveFF() : EvolveFFRand(); }

    // Declared noexcept because no exception may travel through the engine's own frames; forward
    // catches what the panel throws.
    static void InitUpdateScreenCallback(double best, double average, double rSquare, double maxFitness,
                                         int32_t generation, int32_t tp, int32_t fn, int32_t fp, int32_t tn,
                                         int32_t* pContinue) noexcept
    {
        driver().forward(pContinue, [&](IRunPanel& panel, int32_t& flag) {
            panel.InitUpdateScreen(best, average, rSquare, maxFitness, generation, tp, fn, fp, tn, flag);
        });
    }

    static void EvolUpdateScreenCallback(double best, double average, double rSquare, double maxFitness,
                                         int32_t generation, int32_t tp, int32_t fn, int32_t fp, int32_t tn,
                                         int32_t* pContinue) noexcept
    {
        driver().forward(pContinue, [&](IRunPanel& panel, int32_t& flag) {
            panel.EvolUpdateScreen(best, average, rSquare, maxFitness, generation, tp, fn, fp, tn, flag);
        });
    }

    static void InitTestCallback() noexcept
    {
        // This notification has no continue flag, so forward gets a null pointer and uses a local
        // one.
        driver().forward(nullptr, [](IRunPanel& panel, int32_t&) { panel.InitTest(); });
    }

    static void TestUpdateScreenCallback(int32_t sampleIndex, double, int32_t, int32_t* pContinue) noexcept
    {
        driver().forward(pContinue,
                         [&](IRunPanel& panel, int32_t& flag) { panel.TestUpdateScreen(sampleIndex, flag); });
    }

    static void TestEndCallback(double fitness, double rSquare, double maxFitness) noexcept
    {
        driver().forward(nullptr, [&](IRunPanel& panel, int32_t&) { panel.TestEnd(fitness, rSquare, maxFitness); });
    }
};

// Single passage from the engine to the panel. After the first exception the panel is not called
// again: later callbacks just put 0 in the continue flag, and the first failure stays the one
// reported.
template <typename Member>
void EvolutionDriver::forward(int32_t* pContinue, Member&& member) noexcept
{
    // Stands in when the callback has no flag, so the panel's member can take a reference in
    // either case.
    int32_t ignored = 1;
    int32_t& flag = pContinue != nullptr ? *pContinue : ignored;
    if (failure_ || panel_ == nullptr) {
        flag = 0;
        return;
    }
    try {
        member(*panel_, flag);
    } catch (...) {
        failure_ = std::current_exception();
        flag = 0;
    }
}

int32_t EvolutionDriver::callEngine(const std::vector<int32_t>& codes, const std::vector<double>& constants,
                                    double stopValue, int32_t stopType, bool startFromModel, bool evaluateTesting,
                                    const QString& runPath, int32_t& modelCount)
{
    // The engine gets raw pointers into these byte arrays, so they must live until the call
    // returns.
    const QByteArray run = QFile::encodeName(runPath);
    const QByteArray best = QFile::encodeName(bestModelsPath_);
    const auto length = static_cast<int32_t>(codes.size());
    // Set before the call, so the count reads 0 if the engine returns without writing it.
    modelCount = 0;
    if (kind_ == EngineKind::Plain) {
        using C = EvolutionCallbacks<EngineKind::Plain>;
        const auto evolve = PlainEvolveMainFF();
        return evolve(C::InitUpdateScreenCallback, C::EvolUpdateScreenCallback, EmptyCallback, C::InitTestCallback,
                      C::TestUpdateScreenCallback, C::TestEndCallback, stopValue, stopType,
                      engineBoolean(startFromModel), engineBoolean(evaluateTesting), 0, run.constData(),
                      best.constData(), codes.data(), length, &modelCount);
    }
    using C = EvolutionCallbacks<EngineKind::Constants>;
    // Same arguments as for the plain library, plus the constants and their number ahead of the
    // model count.
    const auto evolve = ConstantsEvolveMainFF();
    return evolve(C::InitUpdateScreenCallback, C::EvolUpdateScreenCallback, EmptyCallback, C::InitTestCallback,
                  C::TestUpdateScreenCallback, C::TestEndCallback, stopValue, stopType, engineBoolean(startFromModel),
                  engineBoolean(evaluateTesting), 0, run.constData(), best.constData(), codes.data(), length,
                  constants.data(), static_cast<int32_t>(constants.size()), &modelCount);
}

int32_t EvolutionDriver::StartEvolution(const std::shared_ptr<Run>& pRun, IRunPanel& pPanel, bool pStartFromModel)
{
    // Nothing of a nested call runs, its save included.
    std::optional<EngineCall> call(std::in_place);
    panel_ = &pPanel;
    // A failure left from an earlier run would make forward silence the new run's callbacks from
    // the start.
    failure_ = nullptr;
    // The engine is given only the run's path, so the current settings must be on disk before it
    // is called.
    pRun->Save(pRun->Path(), pwAllMinusSetsModels);

    std::shared_ptr<Model> seed;
    // Without a starting model a fresh one is initialised from the run, so the engine gets a code
    // array in both cases.
    if (pStartFromModel) {
        seed = pRun->RunModels()->CurrentModel();
    } else {
        seed = std::make_shared<Model>();
        seed->Init(pRun);
    }
    std::vector<int32_t> codes;
    std::vector<double> constants;
    seed->GetModel(codes);
    // For the plain library the constants stay empty, and callEngine does not pass them there.
    if (kind_ == EngineKind::Constants)
        seed->GetRandomConstants(constants);

    bestModelsPath_ = FileShared().GetTempFilePath();
    const bool evaluateTesting = pRun->GetDataSet(dsTestingSet) != nullptr;
    const double stopValue = pPanel.StopConditionValue();
    const int32_t stopType = pPanel.StopCondition();

    int32_t modelCount = 0;
    const int32_t result =
        callEngine(codes, constants, stopValue, stopType, pStartFromModel, evaluateTesting, pRun->Path(), modelCount);
    // Thrown before anything is loaded, so the run's history stays as it was. The exchange empties
    // failure_ at the same time.
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));

    // For a time series the last record is marked as not computed too; its testing figures are set
    // later by FinishProcessedRun.
    if (LoadsBestModels(result, modelCount))
        loadHistory(pRun, bestModelsPath_, evaluateTesting && pRun->ProblemCategory() != TimeSeries);
    pRun->Save(pRun->Path(), pwModelsAndParams);
    // Released before EndRun, so that the panel can make engine calls from there. If an exception
    // leaves earlier, the optional's destructor releases it.
    call.reset();
    pPanel.EndRun();
    return result;
}

// Without a seed the engine gets -1 and 0; with a seed of 7 it gets 0 and 7. The first argument is
// what tells a missing seed from a seed of 0.
uint32_t EvolutionDriver::FixSeed(std::optional<uint32_t> pSeed)
{
    const FixSeedFunction fix = kind_ == EngineKind::Plain ? PlainFixSeed() : ConstantsFixSeed();
    return fix(pSeed ? int16_t{0} : kTrue, pSeed.value_or(0));
}

EvolutionDriver& EvolveFF()
{
    static EvolutionDriver driver(EngineKind::Plain);
    return driver;
}

EvolutionDriver& EvolveFFRand()
{
    static EvolutionDriver driver(EngineKind::Constants);
    return driver;
}

// The two basic algorithms go to the plain library, and any other one to the library with
// constants.
EvolutionDriver& EvolutionDriverFor(AlgorithmType pAlgorithm)
{
    return pAlgorithm == atBasic || pAlgorithm == atBasicWithDefFunctions ? EvolveFF() : EvolveFFRand();
}

// Decides whether the best-models file is read. A stop by the host loads it only if the engine
// counted at least one model; results not named here leave the run's history untouched.
bool LoadsBestModels(int32_t pResult, int32_t pModelCount)
{
    switch (pResult) {
    case EngineResult::Done:
    case EngineResult::TestingStopped:
    case EngineResult::TestingUndefined:
        return true;
    case EngineResult::HostStopped:
        return pModelCount > 0;
    default:
        return false;
    }
}

}  // namespace runcontrol
