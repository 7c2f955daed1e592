#include "SampleEvaluation.h"

#include "EngineState.h"
#include "FastEvaluator.h"
#include "GeneExpression.h"
#include "ModelEvaluation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

void EvaluateModelOnEachSample(platform::ScriptHost* script)
{
    WorkingArrays& a = state.arrays;
    const Long samples = state.settings.nSamples;
    uint8_t& errorFree = a.pIsErrorFree[0];
    std::fill_n(a.pIsDefined.begin(), samples, uint8_t{1});
    std::vector<uint64_t> failedGenes;
    const bool blocks = EvaluateModelGenesInBlocks(script, failedGenes);
    if (blocks && samples > 0 && state.settings.Genes > 0) {
        for (Long s = 0; s < samples; ++s)
            if (failedGenes[static_cast<size_t>(s)] != 0)
                a.pIsDefined[static_cast<size_t>(s)] = 0;
        // The flag as the last gene left it on the last sample.
        errorFree = (failedGenes.back() >> (state.settings.Genes - 1) & 1) == 0 ? 1 : 0;
    }
    for (Long g = 0; !blocks && g < state.settings.Genes; ++g) {
        ExpressGene(0, g);
        for (Long s = 0; s < samples; ++s) {
            errorFree = 1;
            EvaluateGeneThrough(0, g, s, script);
            if (errorFree == 0)
                a.pIsDefined[static_cast<size_t>(s)] = 0;
        }
    }
    // The chromosome's flag is the one the genes left; linking only clears it. Each sample's own
    // linking is judged with a flag set for it alone.
    uint8_t flag = errorFree;
    for (Long s = 0; s < samples; ++s) {
        uint8_t& defined = a.pIsDefined[static_cast<size_t>(s)];
        if (defined != 1)
            continue;
        errorFree = 1;
        linking(0, s);
        if (errorFree != 1)
            flag = 0;
        if (errorFree != 1 || !std::isfinite(a.modelOutput(static_cast<size_t>(s), 0)))
            defined = 0;
    }
    errorFree = flag;
}

}  // namespace engine
