/*
 * Scores one model, held in slot 0 of the shared engine state, on the samples of a run. The three
 * entry points share the same steps: load the settings and samples, allocate the arrays, compute
 * the user function values, put the model into slot 0, evaluate its genes, link them and calculate
 * the fitness in pArrayFitnesses[0]. Two of them hand the outputs to a callback that can stop the
 * evaluation; TestModelFitness returns just the fitness. Gene evaluation and linking report an
 * undefined value through pIsErrorFree[0], which the loops here set back before each sample.
 * Script stops are checked before a fitness reaches the caller.
 */
#include "Testing.h"

#include "EngineCallbacks.h"
#include "EngineState.h"
#include "FastEvaluator.h"
#include "Fitness.h"
#include "GeneExpression.h"
#include "GeneLayout.h"
#include "HostModel.h"
#include "ModelEvaluation.h"
#include "RunLoad.h"
#include "SampleEvaluation.h"
#include "ScriptApplication.h"
#include "ScriptStops.h"
#include "Statistics.h"
#include "UserFunctions.h"

#include "platform/ScriptHost.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace engine {

namespace {

// The maximum fitness of a custom fitness function for the data set scored.
void UseCustomMaximum(Long dataSetType)
{
    // Any data set type other than 1 takes the test maximum. With another error type maxFitness
    // keeps the value it had.
    const RunSettings& s = state.settings;
    if (s.ErrorType == CustomErrorType)
        state.run.maxFitness = dataSetType == 1 ? s.CFFTrainMaxFitness : s.CFFTestMaxFitness;
}

bool IsClassification()
{
    return state.settings.ProblemCategory == Classification;
}

// Preparation of TestingMainFF up to the loaded model: the script component is created here, when
// the run has dynamically defined functions (`useScript` comes back true), and holds their code.
Long PrepareTesting(Long dataSetType, const char* runPath, const ModelInput& model,
                    std::unique_ptr<platform::ScriptHost>& script, bool& useScript)
{
    // The order matters: the arrays are sized from the settings just loaded, and the model comes
    // last because slot 0 lies in those arrays. The first failing step ends the preparation with
    // its code.
    if (const Long code = LoadRunFile({runPath, runPath, dataSetType}); code != EngineResult::Done)
        return code;
    if (const Long code = AllocateArrays(OutputColumns::Model); code != EngineResult::Done)
        return code;
    useScript = HasDynamicFunctionCode();
    if (useScript) {
        // The host goes to the caller's pointer before its code is loaded, so the caller owns it
        // on failure too.
        script = MakeScriptHost();
        if (const Long code = LoadDynamicFunctionCode(*script); code != EngineResult::Done)
            return code;
    }
    if (const Long code = PrepareUserFunctionValues(runPath, dataSetType); code != EngineResult::Done)
        return code;
    return LoadTestModel(model);
}

// Evaluates the model in slot 0 sample by sample, each sample's genes then their linking, and
// reports every sample: 0, or 2 when the callback stops it. Counts the undefined samples.
Long EvaluateAndReport(SampleOutputCallback callback, platform::ScriptHost* script, Long& undefinedCount)
{
    WorkingArrays& a = state.arrays;
    const Long samples = state.settings.nSamples;
    // A reference to the shared flag, not a copy: evaluating a gene or linking can clear it, and
    // the tests below must see that.
    uint8_t& errorFree = a.pIsErrorFree[0];
    errorFree = 1;
    for (Long s = 0; s < samples; ++s) {
        a.modelOutput(static_cast<size_t>(s), 0) = 0.0;
        a.pIsDefined[static_cast<size_t>(s)] = 1;
    }
    undefinedCount = 0;
    std::vector<uint64_t> failedGenes;
    // If the block evaluation applies, the genes have already run for the samples, and a nonzero
    // failedGenes entry marks a sample with a failed gene. Otherwise the inner loop below
    // expresses and evaluates them one by one.
    const bool blocks = EvaluateModelGenesInBlocks(script, failedGenes);
    for (Long s = 0; s < samples; ++s) {
        uint8_t& defined = a.pIsDefined[static_cast<size_t>(s)];
        errorFree = 1;
        if (blocks)
            errorFree = failedGenes[static_cast<size_t>(s)] == 0 ? 1 : 0;
        // A failed gene leaves the sample undefined whatever the later genes give.
        for (Long g = 0; !blocks && g < state.settings.Genes && errorFree == 1; ++g) {
            ExpressGene(0, g);
            EvaluateGeneThrough(0, g, s, script);
        }
        // Linking can fail too, so the sample's defined mark is taken after it and not from the
        // genes alone.
        if (errorFree == 1)
            linking(0, s);
        defined = errorFree == 1 ? 1 : 0;

        // An undefined sample is reported as 0.0 with the last callback argument at 1. For
        // classification the threshold changes this local value alone: with a threshold of 0.5, an
        // output of 0.5 is reported as 1.0 and 0.49 as 0.0, while modelOutput keeps the raw
        // number.
        double output = 0.0;
        if (defined == 1) {
            output = a.modelOutput(static_cast<size_t>(s), 0);
            if (IsClassification())
                output = output >= state.settings.Threshold ? 1.0 : 0.0;
        } else {
            ++undefinedCount;
        }
        if (!CallAndContinue(callback, s, output, defined == 1 ? 0 : 1))
            return EngineResult::TestingStopped;
    }
    return EngineResult::Done;
}

}  // namespace

Long LoadTestModel(const ModelInput& model)
{
#if ENGINE_RNC
    return LoadTestModel(model.codes, model.constants);
#else
    return LoadTestModel(model.codes);
#endif
}

Long TestingMain(SampleOutputCallback callback, Long dataSetType, const char* runPath, double* results,
                 const ModelInput& model)
{
    std::unique_ptr<platform::ScriptHost> script;
    bool useScript = false;
    if (const Long code = PrepareTesting(dataSetType, runPath, model, script, useScript); code != EngineResult::Done)
        return code;

    Long undefinedCount = 0;
    const Long evaluated = EvaluateAndReport(callback, useScript ? script.get() : nullptr, undefinedCount);
    // The script stop is tested before the evaluation's own code, so it takes precedence when the
    // callback stopped the loop as well.
    NoteScriptStop(script.get());
    if (ScriptStopped())
        return EngineResult::ScriptStopped;
    if (evaluated != EngineResult::Done)
        return evaluated;

    Long outliers = 0;
    // Scoring can end in a script stop too, hence the second check; `results` is still unwritten
    // at that point.
    CalculateTestingFitness(outliers);
    if (ScriptStopped())
        return EngineResult::ScriptStopped;
    CalculateTestingStats();
    UseCustomMaximum(dataSetType);
    if (results != nullptr)
        FillTestingResults(results, state.arrays.pArrayFitnesses[0], undefinedCount, outliers);
    return EngineResult::Done;
}

Long TestingPass(SampleOutputCallback callback, const char* runPath, bool useScript,
                 std::span<const Long> bestChromosome, std::span<const double> bestConstants)
{
    constexpr Long TestingSet = 2;
    if (const Long code = LoadRunFile({runPath, runPath, TestingSet}); code != EngineResult::Done)
        return code;
    if (const Long code = AllocateArrays(OutputColumns::Model); code != EngineResult::Done)
        return code;
    const GeneLayout layout = CurrentGeneLayout();
    // The copies below do not check bounds, so both sizes must match the layout of the run just
    // loaded.
    if (bestChromosome.size() != static_cast<size_t>(layout.length) ||
        bestConstants.size() != static_cast<size_t>(layout.chromosomeConstants()))
        return EngineResult::InvalidModel;
    WorkingArrays& a = state.arrays;
    std::copy(bestChromosome.begin(), bestChromosome.end(), a.chromosome(0));
    if constexpr (WithConstants)
        std::copy(bestConstants.begin(), bestConstants.end(), a.constants(0, 0));

    std::unique_ptr<platform::ScriptHost> script;
    if (useScript) {
        script = MakeScriptHost();
        if (const Long code = LoadDynamicFunctionCode(*script); code != EngineResult::Done)
            return code;
    }
    if (const Long code = PrepareUserFunctionValues(runPath, TestingSet); code != EngineResult::Done)
        return code;

    // Gene by gene over the samples before the first one on which some gene is undefined: every
    // gene is evaluated on every sample that is reported.
    const Long samples = state.settings.nSamples;
    uint8_t& errorFree = a.pIsErrorFree[0];
    // The number of leading samples on which the genes run so far are defined. With 100 samples, a
    // failure of gene 0 on sample 40 lowers it to 40; gene 1 then runs on samples 0 to 39 and may
    // lower it further, say to 12. Samples 0 to 11 are then linked and reported, and sample 12
    // ends the pass.
    Long evaluated = samples;
    std::vector<uint64_t> failedGenes;
    const bool blocks = EvaluateModelGenesInBlocks(useScript ? script.get() : nullptr, failedGenes);
    // When no sample failed, the search returns the end and the result is the length of
    // failedGenes.
    if (blocks)
        evaluated = static_cast<Long>(
            std::find_if(failedGenes.begin(), failedGenes.end(), [](uint64_t failed) { return failed != 0; }) -
            failedGenes.begin());
    for (Long g = 0; !blocks && g < layout.genes; ++g) {
        // One expression serves the gene's whole run over the samples, whereas EvaluateAndReport
        // expresses the genes again for each sample.
        ExpressGene(0, g);
        for (Long s = 0; s < evaluated; ++s) {
            errorFree = 1;
            EvaluateGeneThrough(0, g, s, useScript ? script.get() : nullptr);
            if (errorFree == 0) {
                evaluated = s;
                break;
            }
        }
    }
    // The genes are finished before the first callback, so a stop found here means that no sample
    // has been reported yet.
    NoteScriptStop(script.get());
    if (ScriptStopped())
        return EngineResult::ScriptStopped;
    for (Long s = 0; s < samples; ++s) {
        uint8_t& defined = a.pIsDefined[static_cast<size_t>(s)];
        // If no gene failed, evaluated equals samples and this never matches.
        if (s == evaluated)
            return EngineResult::TestingUndefined;
        errorFree = 1;
        linking(0, s);
        defined = errorFree;
        if (defined != 1)
            return EngineResult::TestingUndefined;
        // The raw output is passed on, without the classification threshold that EvaluateAndReport
        // applies.
        if (!CallAndContinue(callback, s, a.modelOutput(static_cast<size_t>(s), 0), Long{0}))
            return EngineResult::TestingStopped;
    }

    Long outliers = 0;
    CalculateTestingFitness(outliers);
    if (ScriptStopped())
        return EngineResult::ScriptStopped;
    CalculatePopulationStats();
    return EngineResult::Done;
}

Long TestModelFitness(const char* settingsPath, const char* dataPath, const ModelInput& model, double* fitness)
{
    // Without the reset: the settings run's state is read anew all the same.
    const RunLoadPlan plan{settingsPath, dataPath, 1, false, WithConstants ? SampleLoad::Once : SampleLoad::Retry};
    if (const Long code = LoadRunFile(plan); code != EngineResult::Done)
        return code;
    // The user functions take the samples that are scored.
    if (const Long code = EvaluateUserFunctionsFromMatrix(); code != EngineResult::Done)
        return code;
    std::unique_ptr<platform::ScriptHost> script;
    if (const Long code = MakeDynamicFunctionScript(script); code != EngineResult::Done)
        return code;
    if (const Long code = AllocateArrays(OutputColumns::Model); code != EngineResult::Done)
        return code;
    // Whatever code the loading gives, the caller sees an invalid model.
    if (LoadTestModel(model) != EngineResult::Done)
        return EngineResult::InvalidModel;
    state.run.bestIndex = 0;  // the model under test

    EvaluateModelOnEachSample(script.get());
    NoteScriptStop(script.get());
    // Scoring is skipped after a script stop during evaluation, so the one check below covers both
    // steps.
    Long outliers = 0;
    if (!ScriptStopped())
        CalculateTestingFitness(outliers);
    if (ScriptStopped())
        return EngineResult::ScriptStopped;
    if (fitness != nullptr)
        *fitness = state.arrays.pArrayFitnesses[0];
    return EngineResult::Done;
}

}  // namespace engine
