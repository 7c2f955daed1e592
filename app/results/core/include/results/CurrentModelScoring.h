#pragma once

#include "datasets/DataSetEnums.h"

#include <memory>
#include <vector>

class Run;

namespace results {

// The run's current model scored anew on each of pSets once what models are scored with there
// changed (shell::SetFiguresOfNewBasis): the run's parameters are written into its work file
// first, where the engine reads them, and the models after, also when none was scored. The
// testing set of a time series is scored on the predictions it tests. A set the model cannot be
// scored on (no ready current model, a failing engine or fitness function) keeps the figures the
// model holds there. True when every set was scored. A failed save goes to the caller.
bool ScoreCurrentModelAnew(const std::shared_ptr<Run>& pRun, const std::vector<DataSetEnum>& pSets);

}  // namespace results
