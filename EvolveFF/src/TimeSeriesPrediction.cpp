/*
 * Runs a model over the training samples, then continues the series by feeding each output back as
 * the newest input. InitPrediction loads the run, puts the model into slot 0 and opens the
 * sequence; PredictTimeSeries requires that open sequence and closes it, so each prediction needs
 * its own initialization. Row 0 of the sample matrix serves as the moving window and
 * modelOutput(0, 0) as its result, which is why the training outputs are copied out before the
 * first window is built.
 */
#include "TimeSeriesPrediction.h"

#include "EngineClock.h"
#include "EngineSequence.h"
#include "EngineState.h"
#include "GeneExpression.h"
#include "ModelEvaluation.h"
#include "RunLoad.h"
#include "SampleEvaluation.h"
#include "ScriptStops.h"
#include "UserFunctions.h"

#include "platform/ScriptHost.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace engine {

namespace {

// The model of slot 0 on sample 0, the input row of a predicted point: whether it is defined.
bool EvaluateInputRow(platform::ScriptHost* script)
{
    // The result is left in modelOutput(0, 0), over the output of training sample 0. The first
    // failed gene ends the loop, and linking may still clear the flag.
    uint8_t& errorFree = state.arrays.pIsErrorFree[0];
    errorFree = 1;
    for (Long g = 0; g < state.settings.Genes && errorFree == 1; ++g) {
        ExpressGene(0, g);
        EvaluateGeneThrough(0, g, 0, script);
    }
    if (errorFree == 1)
        linking(0, 0);
    return errorFree == 1;
}

// Slides the window into row 0: inputs d1 … d(T - 1) of `source` become d0 … d(T - 2) and `newest`
// becomes d(T - 1).
void SlideWindow(const double* source, double newest)
{
    // `source` may be row 0 itself: copying forward to a lower address is valid for overlapping
    // ranges. With three terminals, a row 4, 5, 6 and a newest value of 7 give 5, 6, 7.
    const Long terminals = state.settings.nTerminals;
    double* row = state.sampleMatrix.row(0);
    std::copy(source + 1, source + terminals, row);
    row[terminals - 1] = newest;
}

// The static user functions on row 0 alone: the training rows were scored already.
Long UserFunctionsOfInputRow()
{
    // The evaluation takes its row count from this shared setting, so it is lowered to 1 for the
    // call and restored before the code is returned, on failure as well.
    Long& samples = state.settings.nSamples;
    const Long trainingSamples = samples;
    samples = 1;
    const Long code = EvaluateUserFunctionsFromMatrix();
    samples = trainingSamples;
    return code;
}

}  // namespace

Long InitPrediction(const char* settingsPath, Long pointsToPredict, const char* dataPath, const ModelInput& model)
{
    CloseSequence();
    // Releases the arrays on each early return below; keep() cancels that once the model is in
    // place.
    ArraysRelease release;
    if (const Long code = LoadRunFile({settingsPath, dataPath, 1}); code != EngineResult::Done)
        return code;
    SeedRandomFromClock();
    if (const Long code = PrepareUserFunctionValues(settingsPath, 1); code != EngineResult::Done)
        return code;

    // Room for the points to predict in the per-sample arrays; the sample matrix keeps its rows.
    Long& samples = state.settings.nSamples;
    // A negative number of points asks for no extra room. The limit is tested by subtraction
    // because the sum itself could overflow.
    const Long room = std::max<Long>(pointsToPredict, 0);
    if (room > std::numeric_limits<Long>::max() - samples)
        return EngineResult::OutOfMemory;
    samples += room;
    const Long allocated = AllocateArrays(OutputColumns::Model);
    // Restored before the result is tested, so that later steps see the true number of training
    // samples.
    samples -= room;
    if (allocated != EngineResult::Done)
        return allocated;

    if (LoadTestModel(model) != EngineResult::Done)
        return EngineResult::InvalidModel;
    state.run.bestIndex = 0;
    release.keep();
    OpenSequence(EngineSequence::Prediction);
    return EngineResult::Done;
}

Long PredictTimeSeries(Long pointsToPredict, std::span<double> values, std::span<int32_t> defined)
{
    if (!IsSequenceOpen(EngineSequence::Prediction))
        return EngineResult::SequenceNotStarted;
    // Closed up front so that the sequence ends on failure too; the guard, never told to keep,
    // then frees the arrays on return.
    CloseSequence();
    ArraysRelease release;
    std::unique_ptr<platform::ScriptHost> script;
    if (const Long code = MakeDynamicFunctionScript(script); code != EngineResult::Done)
        return code;

    WorkingArrays& a = state.arrays;
    const RunSettings& s = state.settings;
    const Long samples = s.nSamples;
    const size_t capacity = std::min(values.size(), defined.size());
    EvaluateModelOnEachSample(script.get());
    NoteScriptStop(script.get());
    if (ScriptStopped())
        return EngineResult::ScriptStopped;
    // An undefined sample gets its 0 mark while its element of `values` stays as the caller passed
    // it.
    for (Long i = 0; i < samples && static_cast<size_t>(i) < capacity; ++i) {
        const bool isDefined = a.pIsDefined[static_cast<size_t>(i)] == 1;
        if (isDefined)
            values[static_cast<size_t>(i)] = a.modelOutput(static_cast<size_t>(i), 0);
        defined[static_cast<size_t>(i)] = isDefined ? 1 : 0;
    }

    const Long points = s.tsIsTesting ? s.tsTestSamples : pointsToPredict;
    const Long last = samples - 1;
    if (points <= 0 || a.pIsDefined[static_cast<size_t>(last)] != 1)
        return EngineResult::Done;

    // The first window comes from the last training sample and the model's output there.
    double newest = a.modelOutput(static_cast<size_t>(last), 0);
    const double* source = state.sampleMatrix.row(last);
    for (Long p = 0; p < points; ++p) {
        // With 50 training samples, point 0 goes to element 50; a capacity of 52 therefore ends
        // the loop at point 2.
        const size_t element = static_cast<size_t>(samples) + static_cast<size_t>(p);
        if (element >= capacity)
            break;
        SlideWindow(source, newest);
        // From the second point on, the window shifts within row 0, so predicted values gradually
        // replace the measured ones.
        source = state.sampleMatrix.row(0);
        if (const Long code = UserFunctionsOfInputRow(); code != EngineResult::Done)
            return code;
        const bool rowDefined = EvaluateInputRow(script.get());
        NoteScriptStop(script.get());
        if (ScriptStopped())
            return EngineResult::ScriptStopped;
        // Without an output there is no newest input for the next window, so prediction ends here,
        // still with Done.
        if (!rowDefined)
            break;
        newest = a.modelOutput(0, 0);
        values[element] = newest;
        defined[element] = 1;
    }
    return EngineResult::Done;
}

}  // namespace engine
