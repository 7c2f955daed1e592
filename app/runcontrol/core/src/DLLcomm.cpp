/*
 * Has the engine libraries test a run's current model and carries the samples and figures back to
 * the caller's target. An InitEngineCall comes first and stores the run and one target;
 * CalculateCharts or TestCurrentModel then copies the model into members and fills results_. The
 * engine's callback carries no context, so the shared pointer served tells it which object to use.
 * What a target raises is held in callbackFailure_ until the engine has returned. GetSeedFitness
 * and RescoreCurrentModel work on local buffers instead, with no callback.
 */
#include "runcontrol/DLLcomm.h"

#include "runcontrol/EngineBinding.h"
#include "runcontrol/RunControlErrors.h"
#include "runcontrol/TreeLayout.h"

#include "shell/core/CustomFitnessScript.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "utilities/NumberedError.h"

#include <QCoreApplication>
#include <QFile>

#include <utility>

namespace runcontrol {

namespace {

constexpr double kNoValue = EvaluationResults::UndefinedFigure;

// The object whose targets the per-sample callback serves.
DLLcomm* served = nullptr;

// The per-sample callback serves pComm for the life of the object.
class Serving {
public:
    // The previous object is remembered so that a call made inside another one hands the callback
    // back to the outer object.
    explicit Serving(DLLcomm* pComm) : previous_(std::exchange(served, pComm)) {}
    ~Serving() { served = previous_; }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;

private:
    DLLcomm* previous_;
};

// TestingMainFF of the algorithm's library.
int32_t callTesting(SampleOutputCallback callback, DataSetEnum set, AlgorithmType algorithm, const QString& runPath,
                    EvaluationResultsArray& results, const std::vector<int32_t>& codes,
                    const std::vector<double>& constants)
{
    // The encoded path needs a local of its own: the engine gets a bare pointer into it, which
    // must hold until the call returns.
    const QByteArray path = QFile::encodeName(runPath);
    const auto length = static_cast<int32_t>(codes.size());
    if (UsesRandomConstants(algorithm)) {
        const auto testing = ConstantsTestingMainFF();
        // Made only after the export was found, so a failed lookup raises before it exists; it
        // then lasts until the engine has returned.
        const EngineCall call;
        return testing(callback, set, path.constData(), results.data(), codes.data(), length, constants.data(),
                       static_cast<int32_t>(constants.size()));
    }
    const auto testing = PlainTestingMainFF();
    const EngineCall call;
    return testing(callback, set, path.constData(), results.data(), codes.data(), length);
}

}  // namespace

bool UsesRandomConstants(AlgorithmType pAlgorithm)
{
    return pAlgorithm == atBasicRand || pAlgorithm == atBasicRandWithDefFunctions;
}

DLLcomm::DLLcomm() = default;

DLLcomm::~DLLcomm()
{
    // Another object may have taken over the callback since; only an entry for this one is
    // cleared, so the callback cannot reach a destroyed object.
    if (served == this)
        served = nullptr;
}

DLLcomm& DLLcomm::Program()
{
    // A run must not outlive the object model's per-thread objects, which go before the statics
    // at exit: the program's object lets its run go when the application ends, and is itself
    // never destroyed.
    static DLLcomm* const program = [] {
        auto* comm = new DLLcomm();
        qAddPostRoutine([] { Program().Reset(); });
        return comm;
    }();
    return *program;
}

void DLLcomm::Reset(const std::shared_ptr<Run>& pRun)
{
    // Both targets go, so that after an InitEngineCall at most one is set. The seed's code and
    // error and the time-series testing function are left as they are.
    resultsTarget_ = nullptr;
    historyTarget_ = nullptr;
    run_ = pRun;
    runPath_.clear();
    chromosome_.clear();
    constants_.clear();
    results_.fill(0.0);
}

void DLLcomm::InitEngineCall(IResultsTarget* pTarget, const std::shared_ptr<Run>& pRun)
{
    // Must come first, as it clears the target and the path that are set next.
    Reset(pRun);
    resultsTarget_ = pTarget;
    runPath_ = pRun ? pRun->Path() : QString();
    served = this;
}

void DLLcomm::InitEngineCall(IHistoryTarget* pTarget, const std::shared_ptr<Run>& pRun)
{
    Reset(pRun);
    historyTarget_ = pTarget;
    runPath_ = pRun ? pRun->Path() : QString();
    served = this;
}

void DLLcomm::InitTreeCall(const std::shared_ptr<Run>& pRun)
{
    Reset(pRun);
}

void DLLcomm::CreateTree(std::vector<TreeNodeRecord>& pNodes)
{
    // The codes handed to the layout replace those in chromosome_. Without a run pNodes stays as
    // it was.
    if (run_)
        LayOutTrees(*run_, run_->Algorithm(), pNodes, chromosome_);
}

// Called by the engine, so no exception may leave it: one from a target is stored and the flag set
// to 0 to ask for a stop. Later samples of that call no longer reach the target.
void DLLcomm::CalcUpdateScreenCallback(int32_t pSampleIndex, double pModelValue, int32_t pUndefined,
                                       int32_t* pContinue) noexcept
{
    // Stands in for the flag when the engine passes no pointer, so the targets can be given a
    // reference either way.
    int32_t ignored = 1;
    int32_t& flag = pContinue != nullptr ? *pContinue : ignored;
    DLLcomm* comm = served;
    if (comm == nullptr || (comm->resultsTarget_ == nullptr && comm->historyTarget_ == nullptr)) {
        flag = 1;
        return;
    }
    if (comm->callbackFailure_) {
        flag = 0;
        return;
    }
    try {
        if (comm->resultsTarget_ != nullptr)
            comm->resultsTarget_->CalcUpdateScreen(pSampleIndex, pModelValue, pUndefined, flag);
        else
            comm->historyTarget_->TestUpdateScreen(pSampleIndex, flag);
    } catch (...) {
        comm->callbackFailure_ = std::current_exception();
        flag = 0;
    }
}

void DLLcomm::rethrowCallbackFailure()
{
    // The exchange empties the member before raising, so the same error is not raised a second
    // time.
    if (callbackFailure_)
        std::rethrow_exception(std::exchange(callbackFailure_, nullptr));
}

int32_t DLLcomm::CallTestingMainFF(DataSetEnum pSet, AlgorithmType pAlgorithm)
{
    callbackFailure_ = nullptr;
    int32_t code = 0;
    {
        const Serving serving(this);
        code = callTesting(CalcUpdateScreenCallback, pSet, pAlgorithm, run_ ? run_->Path() : QString(), results_,
                           chromosome_, constants_);
    }
    // Raised before the results are looked at, so a target that failed gets no CalcEnd.
    rethrowCallbackFailure();
    // A custom fitness function that does not compile scored nothing: the engine's 0 is no fitness.
    if (code == EngineResult::Done && run_ && shell::RunCustomFitnessCompileError(*run_))
        results_[EvaluationResults::Fitness] = kNoValue;
    // The target gets CalcEnd for a failing result code too; the caller judges the code
    // afterwards.
    if (resultsTarget_ != nullptr)
        resultsTarget_->CalcEnd(results_);
    return code;
}

void DLLcomm::takeCurrentModel(bool withConstants)
{
    const std::shared_ptr<Model> model = run_->RunModels()->CurrentModel();
    model->GetModel(chromosome_);
    // Otherwise constants_ keeps what it held, which is empty right after a Reset.
    if (withConstants)
        model->GetRandomConstants(constants_);
}

void DLLcomm::CalculateCharts(DataSetEnum pSet, AlgorithmType pAlgorithm)
{
    if (!run_)
        return;
    // Taken before the path is checked, so a run without a path still has its codes in chromosome_
    // although nothing is tested.
    takeCurrentModel(UsesRandomConstants(pAlgorithm));
    if (runPath_.isEmpty())
        return;
    results_.fill(0.0);
    if (CallTestingMainFF(pSet, pAlgorithm) != EngineResult::Done)
        throw NumberedError(Errors::TestingFailed, QStringLiteral("CalculateCharts"),
                            QStringLiteral("Error testing the set."));
}

void DLLcomm::TestCurrentModel(DataSetEnum pSet, AlgorithmType pAlgorithm)
{
    if (!run_ || run_->RunModels()->count() == 0 || runPath_.isEmpty())
        return;
    // Here the model itself decides whether constants are copied, whereas CalculateCharts goes by
    // the algorithm.
    takeCurrentModel(run_->RunModels()->CurrentModel()->RandomConstantsReady());
    results_.fill(0.0);
    if (historyTarget_ != nullptr) {
        // These refer into results_, so they show what the engine writes there, and a no-value
        // marker set through them lands in the array.
        double& fitness = results_[EvaluationResults::Fitness];
        double& rSquare = results_[EvaluationResults::RSquare];
        double& maxFitness = results_[EvaluationResults::MaxFitness];
        if (run_->ProblemCategory() == TimeSeries && pSet == dsTestingSet) {
            // What the time-series testing leaves untouched has no value.
            fitness = rSquare = maxFitness = kNoValue;
            if (timeSeriesTesting_) {
                callbackFailure_ = nullptr;
                {
                    const Serving serving(this);
                    timeSeriesTesting_(*run_, fitness, rSquare, maxFitness, CalcUpdateScreenCallback);
                }
                rethrowCallbackFailure();
            }
        } else if (CallTestingMainFF(pSet, pAlgorithm) != EngineResult::Done) {
            // A failed test may have left some figures written; all three are marked so that
            // TestEnd gets no partial result.
            fitness = rSquare = maxFitness = kNoValue;
        }
        historyTarget_->TestEnd(fitness, rSquare, maxFitness);
    }
    // Reached with or without a history target and also after a failing result code, but not when
    // a callback's error was raised above.
    run_->Save(run_->Path(), pwAllMinusSetsModels);
}

void DLLcomm::CalculateTimeSeriesTesting(Run& pRun, double& pFitness, double& pRSquare, double& pMaxFitness)
{
    if (timeSeriesTesting_)
        timeSeriesTesting_(pRun, pFitness, pRSquare, pMaxFitness, nullptr);
}

// Returns 0.0 for a failure as well as for a true zero fitness, so the caller has to look at
// seedError_ and seedCode_ to tell them apart. An exception before the engine returns leaves
// seedCode_ at 0, so the code alone does not prove success.
double DLLcomm::GetSeedFitness(const std::shared_ptr<Run>& pRun, DataSetEnum pSet)
{
    seedCode_ = 0;
    seedError_ = nullptr;
    try {
        EvaluationResultsArray results{};
        const std::shared_ptr<Model> model = pRun->RunModels()->CurrentModel();
        std::vector<int32_t> codes;
        std::vector<double> constants;
        model->GetModel(codes);
        if (model->RandomConstantsReady())
            model->GetRandomConstants(constants);
        seedCode_ = callTesting(nullptr, pSet, pRun->Algorithm(), pRun->Path(), results, codes, constants);
        // Leaves before the setters, so a failed scoring keeps the model's earlier figures.
        if (seedCode_ != EngineResult::Done)
            return 0.0;
        const double fitness = results[EvaluationResults::Fitness];
        const double rSquare = results[EvaluationResults::RSquare];
        if (pSet == dsTrainingSet) {
            model->SetTrainingFitness(fitness);
            model->SetTrainingRSquare(rSquare);
        } else {
            model->SetTestingFitness(fitness);
            model->SetTestingRSquare(rSquare);
        }
        return fitness;
    } catch (...) {
        seedError_ = std::current_exception();
        return 0.0;
    }
}

bool DLLcomm::RescoreCurrentModel(const std::shared_ptr<Run>& pRun, DataSetEnum pSet)
{
    try {
        const std::shared_ptr<Models> models = pRun ? pRun->RunModels() : nullptr;
        const std::shared_ptr<Model> model = models && models->count() > 0 ? models->CurrentModel() : nullptr;
        if (!model || !model->IsReady())
            return false;
        // Read before the scoring: if this raises, the model's fitness and R-square have not been
        // changed yet.
        const double maxFitness = pRun->MaxFitness(pSet);
        GetSeedFitness(pRun, pSet);
        if (seedError_ || seedCode_ != EngineResult::Done)
            return false;
        if (pSet == dsTrainingSet)
            model->SetTrainingFitnessMax(maxFitness);
        else
            model->SetTestingFitnessMax(maxFitness);
        // Set only once fitness, R-square and maximum all belong to the same scoring.
        model->SetIsDirty(true);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace runcontrol
