/*
 * Rebuilds the shared engine state in steps that build on the ones before; a failing step returns
 * its code and leaves the state partly rebuilt.
 */
#include "RunLoad.h"

#include "EngineState.h"

namespace engine {

Long LoadRunFile(const RunLoadPlan& plan)
{
    if (plan.reset)
        ResetEngineState();
    if (const Long code = ReadRunSettings(plan.settingsPath, plan.dataSetType); code != EngineResult::Done)
        return code;
    // Needs the settings and arities just read, and allocates the sample matrix before any samples
    // load.
    if (const Long code = InitRunDimensions(); code != EngineResult::Done)
        return code;
    if (plan.samples != SampleLoad::Skip) {
        const Long code = plan.samples == SampleLoad::Retry ? LoadDataSetMatrixRetry(plan.dataPath, plan.dataSetType)
                                                            : LoadDataSetMatrix(plan.dataPath, plan.dataSetType);
        if (code != EngineResult::Done)
            return code;
    }
    return BuildSymbolTable();
}

}  // namespace engine
