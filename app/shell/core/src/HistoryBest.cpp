/*
 * Finds the best fitness in a list of models on one data set and tells whether the current model
 * reaches it. With no models CurrentIsBest answers false, but NoneBeatsCurrent answers true.
 */
#include "shell/core/HistoryBest.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

namespace shell {

namespace {

double fitnessOn(const Model& model, DataSetEnum set)
{
    return set == dsTrainingSet ? model.TrainingFitness() : model.TestingFitness();
}

}  // namespace

BestFigure BestFitness(const Models& pModels, DataSetEnum pSet)
{
    BestFigure best;
    int n = 1;
    for (const std::shared_ptr<Model>& model : pModels.NewEnum())
        best.offer(fitnessOn(*model, pSet), n++);
    return best;
}

bool CurrentIsBest(const Models& pModels, DataSetEnum pSet)
{
    if (pModels.count() == 0)
        return false;
    // One negative fitness in the list is enough for false, even when the current model has the
    // best figure.
    for (const std::shared_ptr<Model>& model : pModels.NewEnum())
        if (fitnessOn(*model, pSet) < 0)
            return false;
    // A model as good as the best is the best too.
    return fitnessOn(*pModels.CurrentModel(), pSet) == BestFitness(pModels, pSet).value;
}

bool NoneBeatsCurrent(const Models& pModels, DataSetEnum pSet)
{
    if (pModels.count() == 0)
        return true;
    const BestFigure best = BestFitness(pModels, pSet);
    // Rows are offered from 1, so row 0 means that no figure was taken.
    return best.row == 0 || fitnessOn(*pModels.CurrentModel(), pSet) == best.value;
}

}  // namespace shell
