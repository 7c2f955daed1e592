/*
 * Takes a run's state before a conversion and puts it back: the parameters are cloned, while the
 * function set and the models are kept as shared pointers, so changes made inside those objects,
 * other than a model's selection, are not undone.
 */
#include "RunSnapshot.h"

#include "ConverterErrors.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "utilities/IDictionary.h"

RunSnapshot::RunSnapshot(Run& pRun)
{
    const std::shared_ptr<IDictionary> parameters = pRun.Parameters();
    if (!parameters || !pRun.RunModels())
        hollowmere::raiseObjectNotSet();
    parameters_ = std::dynamic_pointer_cast<IDictionary>(parameters->Clone());
    functionSet_ = pRun.FunctionSet();
    models_ = pRun.RunModels()->NewEnum();
    for (const std::shared_ptr<Model>& model : models_)
        selected_.push_back(model->Selected());
    currentModel_ = pRun.RunModels()->CurrentModelIndex();
}

void RunSnapshot::restore(Run& pRun) const
{
    pRun.SetParameters(parameters_);
    pRun.SetFunctionSet(functionSet_);
    Models& history = *pRun.RunModels();
    // Models count from 1 and go from the end: with 3 recorded and 5 present, model 5 is removed,
    // then model 4.
    while (history.count() > static_cast<std::int32_t>(models_.size()))
        history.Remove(history.count());
    for (std::size_t i = 0; i < models_.size(); ++i)
        models_[i]->SetSelected(selected_[i]);
    history.SetCurrentModelIndex(currentModel_);
}
