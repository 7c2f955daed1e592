/*
 * Scores the current model of a run again on the given data sets and writes the figures to the
 * run's file. Parameters are saved before scoring and models after it, even when scoring failed. A
 * time series' testing set goes through scoreTestedPredictions, and every other set through the
 * run control.
 */
#include "results/CurrentModelScoring.h"

#include "results/SharedRunStats.h"

#include "runcontrol/DLLcomm.h"

#include "shell/core/CustomFitnessScript.h"
#include "shell/core/RunFiles.h"
#include "shell/core/RunSharedFunctions.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"

#include <exception>

namespace results {

namespace {

// The predictions a time series tests, scored as the History's test scores them.
bool scoreTestedPredictions(Run& pRun, Model& pModel)
{
    // CalculateTimeSeriesTesting returns without touching its outputs when it has no figures, so a
    // fitness still at NoValue means that nothing was scored.
    double fitness = shell::NoValue;
    double rSquare = shell::NoValue;
    double maxFitness = shell::NoValue;
    try {
        SharedRunStats::CalculateTimeSeriesTesting(pRun, fitness, rSquare, maxFitness);
    } catch (const std::exception&) {
        return false;
    }
    if (fitness == shell::NoValue)
        return false;
    pModel.SetTestingFitness(fitness);
    pModel.SetTestingRSquare(rSquare);
    if (maxFitness != shell::NoValue)
        pModel.SetTestingFitnessMax(maxFitness);
    pModel.SetIsDirty(true);
    return true;
}

}  // namespace

bool ScoreCurrentModelAnew(const std::shared_ptr<Run>& pRun, const std::vector<DataSetEnum>& pSets)
{
    const std::shared_ptr<Models> models = pRun ? pRun->RunModels() : nullptr;
    if (!models || models->count() == 0 || pSets.empty())
        return false;
    shell::SavePersistable(pRun.get(), pRun->Path(), static_cast<int>(pwParameters));
    const std::shared_ptr<Model> model = models->CurrentModel();
    // A custom fitness function that does not compile scores nothing: the figures stay unknown.
    bool scored = model && model->IsReady() && !shell::RunCustomFitnessCompileError(*pRun);
    // An empty list skips the loop when the model cannot be scored, yet the save below still runs.
    for (const DataSetEnum set : scored ? pSets : std::vector<DataSetEnum>{}) {
        if (set == dsTestingSet && pRun->ProblemCategory() == TimeSeries)
            scored = scoreTestedPredictions(*pRun, *model) && scored;
        else
            scored = runcontrol::DLLcomm::Program().RescoreCurrentModel(pRun, set) && scored;
    }
    shell::SavePersistable(pRun.get(), pRun->Path(), static_cast<int>(pwModels));
    return scored;
}

}  // namespace results
