#pragma once

#include "objectmodel/RunEnums.h"

#include "EvolveFF/EngineApi.h"
#include "datasets/DataSetEnums.h"

#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class Run;

namespace runcontrol {

using EvaluationResultsArray = std::array<double, EvaluationResultsSize>;

// The results panel as the model testing sees it.
class IResultsTarget {
public:
    virtual ~IResultsTarget() = default;
    // Per sample while the current model is scored; pContinue 0 ends the pass.
    virtual void CalcUpdateScreen(std::int32_t pSampleIndex, double pModelValue, std::int32_t pUndefined,
                                  std::int32_t& pContinue) = 0;
    // The finished EvaluationResults, indexes 1 to 22.
    virtual void CalcEnd(const EvaluationResultsArray& pResults) = 0;
};

// The history panel as the model testing sees it.
class IHistoryTarget {
public:
    virtual ~IHistoryTarget() = default;
    virtual void TestUpdateScreen(std::int32_t pSampleIndex, std::int32_t& pContinue) = 0;
    // -11111 stands for a figure the test could not give.
    virtual void TestEnd(double pFitness, double pRSquare, double pMaxFitness) = 0;
};

// Scores a run's current model through the engine's TestingMainFF and delivers the results to the
// panel that asked: the results panel (CalculateCharts), the history panel (TestCurrentModel) or
// the run panel (GetSeedFitness, which keeps no state). The library follows the algorithm:
// libOstrel.so for atBasic and atBasicWithDefFunctions, libOstrelnc.so with the model's constants
// for atBasicRand and atBasicRandWithDefFunctions.
//
// The program has one object, Program(); its state - the target, the run, the model's codes and
// constants, the last results - stays until the next InitEngineCall or Reset, or until the
// application object ends. The engine's
// per-sample callback serves the object that last called InitEngineCall.
//
// Errors reach the caller: 53 or 453 from the engine binding, 1112 for an engine call inside
// another, the run's own from the model calls and saves, 1111 from CalculateCharts; and an error a
// target raised inside the per-sample callback, once the engine has returned.
class DLLcomm {
public:
    // Predicts the held-back points of a time series with the current model and scores them,
    // writing fitness, R-square and maximum fitness; leaves them as they were when it cannot. The
    // scoring reports each sample to pProgress (none when null).
    using TimeSeriesTesting = std::function<void(Run& pRun, double& pFitness, double& pRSquare, double& pMaxFitness,
                                                 SampleOutputCallback pProgress)>;

    DLLcomm();
    ~DLLcomm();
    DLLcomm(const DLLcomm&) = delete;
    DLLcomm& operator=(const DLLcomm&) = delete;

    static DLLcomm& Program();

    // Resets the state, then keeps the target, the run and its path.
    void InitEngineCall(IResultsTarget* pTarget, const std::shared_ptr<Run>& pRun);
    void InitEngineCall(IHistoryTarget* pTarget, const std::shared_ptr<Run>& pRun);

    // TestingMainFF on the set with the kept codes (and constants) into Results(); then the
    // results target's CalcEnd, whatever the code. Returns the engine's result code.
    std::int32_t CallTestingMainFF(DataSetEnum pSet, AlgorithmType pAlgorithm);
    // Tests the run's current model for the results target; raises 1111 "Error testing the set."
    // after CalcEnd when the engine fails. Does nothing but take the model without InitEngineCall.
    void CalculateCharts(DataSetEnum pSet, AlgorithmType pAlgorithm);
    // Tests the run's current model for the history target and hands it fitness, R-square and
    // maximum fitness - -11111 three times when the test failed or was stopped - then saves the
    // run's parameters and function set. Set 2 of a time series goes through the time-series
    // testing. Nothing at all with an empty history or without InitEngineCall.
    void TestCurrentModel(DataSetEnum pSet, AlgorithmType pAlgorithm);

    // The fitness of the run's current model on the set, from the library of the run's algorithm;
    // the state is left alone. On success the model takes the fitness and R-square as its training
    // (set 1) or testing figures. When the engine answers a code other than 0, or anything raises,
    // the model keeps its figures, the result is 0, and SeedFitnessCode / SeedFitnessError say why.
    double GetSeedFitness(const std::shared_ptr<Run>& pRun, DataSetEnum pSet);
    // After set pSet of the run was replaced or added: the run's current model scored anew on it
    // (GetSeedFitness), with the set's maximum fitness, and marked changed, so that no figure of
    // the former set is shown or saved. False, and the model's figures as they were, for a run
    // without a ready current model or when the engine could not score it.
    bool RescoreCurrentModel(const std::shared_ptr<Run>& pRun, DataSetEnum pSet);
    // The engine's result code of the last GetSeedFitness; 0 when it succeeded or did not reach the
    // engine.
    std::int32_t SeedFitnessCode() const { return seedCode_; }
    // The error the last GetSeedFitness caught; null when there was none.
    std::exception_ptr SeedFitnessError() const { return seedError_; }

    // The engine's per-sample callback: to the results target with every argument, else to the
    // history target with the sample index and the flag, else it writes 1 into the flag.
    static void CalcUpdateScreenCallback(std::int32_t pSampleIndex, double pModelValue, std::int32_t pUndefined,
                                         std::int32_t* pContinue) noexcept;

    // The expression-tree layout of the code view: InitTreeCall resets the state (targets, codes,
    // constants, results, run path) and keeps the run; CreateTree lays out its current model into
    // pNodes (runcontrol/TreeLayout.h) - through libOstrel.so for atBasic, libOstrelnc.so for
    // atBasicRand - and keeps the codes handed to the engine. Other algorithms leave pNodes as they
    // are. A failed layout raises -32000; without a run CreateTree does nothing.
    void InitTreeCall(const std::shared_ptr<Run>& pRun);
    void CreateTree(std::vector<TreeNodeRecord>& pNodes);

    // Where TestCurrentModel and CalculateTimeSeriesTesting send set 2 of a time-series run.
    void SetTimeSeriesTesting(TimeSeriesTesting pTesting) { timeSeriesTesting_ = std::move(pTesting); }
    // Predicts and scores the held-back points of the run's series with the current model through
    // what SetTimeSeriesTesting installed; without it the three figures stay as they are. The
    // samples reach no panel: only TestCurrentModel hands them to the history target.
    void CalculateTimeSeriesTesting(Run& pRun, double& pFitness, double& pRSquare, double& pMaxFitness);

    // The state, also for the expression-tree layout of the code view.
    // Reset drops the targets, codes, constants and results and empties the run path; it keeps
    // pRun as the run.
    void Reset(const std::shared_ptr<Run>& pRun = nullptr);
    const std::shared_ptr<Run>& BoundRun() const { return run_; }
    const QString& RunPath() const { return runPath_; }
    const std::vector<std::int32_t>& Chromosome() const { return chromosome_; }
    const std::vector<double>& RandomConstants() const { return constants_; }
    const EvaluationResultsArray& Results() const { return results_; }

private:
    void takeCurrentModel(bool withConstants);
    void rethrowCallbackFailure();

    IResultsTarget* resultsTarget_ = nullptr;
    IHistoryTarget* historyTarget_ = nullptr;
    std::shared_ptr<Run> run_;
    QString runPath_;
    std::vector<std::int32_t> chromosome_;
    std::vector<double> constants_;
    EvaluationResultsArray results_{};
    std::exception_ptr callbackFailure_;
    TimeSeriesTesting timeSeriesTesting_;
    std::int32_t seedCode_ = 0;
    std::exception_ptr seedError_;
};

// Whether the engine with random constants scores models of this algorithm.
bool UsesRandomConstants(AlgorithmType pAlgorithm);

}  // namespace runcontrol
