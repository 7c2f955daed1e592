/*
 * Runs one evolution from the run file to the written models file. A run loads its data, starts
 * from a random population or a host's model, then repeats evaluation, statistics, a progress
 * report and breeding until the host or the stop condition ends it. The steps pass their results
 * through the shared state, while the recorded models stay with the run object. An optional
 * testing stage then scores the last recorded model on the testing set, and in that case the file
 * is written only afterwards. A script stop or an error leaves early, without a file.
 */
#include "Evolution.h"

#include "BestModelsFile.h"
#include "Breeding.h"
#include "Chromosome.h"
#include "EngineCallbacks.h"
#include "EngineClock.h"
#include "EngineState.h"
#include "FastEvaluator.h"
#include "Fitness.h"
#include "GeneLayout.h"
#include "GenerationPhases.h"
#include "HostModel.h"
#include "ModelEvaluation.h"
#include "RunLoad.h"
#include "ScriptApplication.h"
#include "ScriptStops.h"
#include "Selection.h"
#include "Statistics.h"
#include "UserFunctions.h"

#include "platform/ScriptHost.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

namespace {

constexpr double Tolerance = 1e-11;
constexpr Long MaxInitialAttempts = 1000;
constexpr Long TimeSeriesCategory = 2;

// The tolerance is absolute, whatever the size of the figures. A NaN on either side is near
// nothing.
bool Near(double a, double b)
{
    return std::abs(a - b) < Tolerance;
}

bool ReportGeneration(EvolveProgressCallback callback, Long generation)
{
    const RunScalars& r = state.run;
    return CallAndContinue(callback, r.bestFitness, r.averageFitness, r.bestRSquare, r.maxFitness, generation,
                           r.countTP, r.countFN, r.countFP, r.countTN);
}

bool StopHolds(Long stopType, double stopValue, Long generation)
{
    const RunScalars& r = state.run;
    switch (stopType) {
    case StopType::Generations:
        // The fraction of the stop value is dropped, so 10.9 stops the run at generation 10.
        return generation >= std::trunc(stopValue);
    case StopType::Fitness:
        // A fitness just short of the target counts as reached: 5e-12 below it is within the
        // tolerance of 1e-11.
        return r.bestFitness > stopValue || Near(r.bestFitness, stopValue);
    case StopType::RSquare:
        return r.bestRSquare > stopValue || Near(r.bestRSquare, stopValue);
    case StopType::MaxFitness:
        return Near(r.bestFitness, r.maxFitness);
    default:
        return false;  // only the host stops the run
    }
}

struct TestedChromosome {
    std::vector<Long> symbols;
    std::vector<double> constants;  // G × NC, gene by gene; none in the plain build
};

// The model of the last record, so that the testing figures stored with it are its own (a later
// best of equal fitness in slot 0 appends no record); slot 0 when there is no record.
TestedChromosome ChromosomeToTest(const ModelList& models)
{
    TestedChromosome tested;
    if (!models.empty()) {
        tested.symbols = models.back().symbols;
        for (const ConstantRecord& constant : models.back().constants)
            tested.constants.push_back(constant.value);
        return tested;
    }
    const GeneLayout layout = CurrentGeneLayout();
    WorkingArrays& a = state.arrays;
    // The symbols and constants are copied out because the testing stage frees the arrays before
    // it uses them.
    tested.symbols.assign(a.chromosome(0), a.chromosome(0) + layout.length);
    if constexpr (WithConstants)
        tested.constants.assign(a.constants(0, 0), a.constants(0, 0) + layout.chromosomeConstants());
    return tested;
}

// Holds what one run needs beyond the shared state. It is meant for a single call of run(), which
// fixes the order: load, script, user-function values, population, loop, file or testing.
class EvolutionRun {
public:
    explicit EvolutionRun(const EvolutionRequest& request) : request_(request) {}

    Long run(int32_t* modelCount);

private:
    Long initRun();
    Long loadSeedModel();
    Long initialPopulation();
    Long generationLoop(Long startGeneration, bool seeded);
    void evaluateGeneration();
    // The generation's figures and saved best, and its record when `record`.
    void recordGeneration(Long generation, bool record);
    Long breed();
    // Keeps the saved best in slot 0 when the run ends at `generation`.
    void endAt(Long generation);
    Long testingStage();
    Long writeFile();

    platform::ScriptHost* evaluationScript() { return useScript_ ? script_.get() : nullptr; }
    bool isClassification() const { return state.settings.ProblemCategory == Classification; }

    // Only a reference is kept, so the request must outlive the run.
    const EvolutionRequest& request_;
    // Opened with the object and closed by the first evaluation, so the setup phase covers loading
    // and the making of the first population.
    std::optional<PhaseScope> setup_{Phase::Setup};
    std::unique_ptr<platform::ScriptHost> script_;
    bool useScript_ = false;
    BlockEvaluator evaluator_{EvolutionThreads(), BlockEvaluator::Samples::Fixed};
    ModelList models_;
    // The training run's symbols: the file's codes come from them even after the testing pass
    // loaded the testing set.
    SymbolTables evolutionSymbols_;
};

Long EvolutionRun::initRun()
{
    const char* path = request_.runPath;
    if (const Long code = LoadRunFile({path, path, 1}); code != EngineResult::Done)
        return code;
    // The generator is seeded before any population is made, so both kinds of start draw from this
    // seed.
    SeedRandomFromClock();
    if (const Long code = AllocateArrays(OutputColumns::Group); code != EngineResult::Done)
        return code;
    useScript_ = HasDynamicFunctionCode();
    return EngineResult::Done;
}

Long EvolutionRun::loadSeedModel()
{
    // The random fill comes first; done after the load, it could overwrite the host's model.
    CreateRandomPopulation();
    CreateRandomConstants();
#if ENGINE_RNC
    return LoadHostModel(request_.model.codes, request_.model.constants);
#else
    return LoadHostModel(request_.model.codes);
#endif
}

void EvolutionRun::evaluateGeneration()
{
    // Ends the setup phase on the first call; on later calls the optional is already empty and
    // nothing happens.
    setup_.reset();
    const PhaseScope phase(Phase::Evaluation);
    evaluator_.scorePopulation(evaluationScript());
    NoteScriptStop(evaluationScript());
}

// Every generation must pass through here before the run may end, because endAt restores the best
// that is saved here.
void EvolutionRun::recordGeneration(Long generation, bool record)
{
    const PhaseScope phase(Phase::Statistics);
    RunScalars& r = state.run;
    CalculatePopulationStats();
    SaveBest(r.bestIndex);
    if (record) {
        RecordBestModel(models_, generation);
        // The recorded fitness becomes the baseline against which generationLoop measures later
        // changes.
        r.lastRecordedFitness = r.bestFitness;
    }
}

Long EvolutionRun::breed()
{
    const PhaseScope phase(Phase::Breeding);
    return BreedNextGeneration();
}

Long EvolutionRun::initialPopulation()
{
    const EvolveProgressCallback progress = request_.callbacks.initProgress;
    RunScalars& r = state.run;
    // The first attempt is made whatever the best fitness holds; further ones follow only while it
    // is exactly 0.
    for (Long attempt = 1; attempt == 1 || r.bestFitness == 0.0; ++attempt) {
        CreateRandomPopulation();
        CreateRandomConstants();
        evaluateGeneration();
        if (ScriptStopped())
            return EngineResult::ScriptStopped;
        // No generation has figures yet, so all but the maximum fitness are sent as 0. This call
        // can stop the run, unlike the report after the loop.
        if (!CallAndContinue(progress, 0.0, 0.0, 0.0, r.maxFitness, Long{0}, Long{0}, Long{0}, Long{0}, Long{0}))
            return EngineResult::InitialPopulationStopped;
        // Tested after the callback, so the host also hears of attempt 1000 before the run gives
        // up.
        if (attempt == MaxInitialAttempts && r.bestFitness == 0.0)
            return EngineResult::NoInitialPopulation;
    }
    // Generation 0 is recorded unconditionally and so provides the first baseline.
    recordGeneration(0, true);
    ReportGeneration(progress, 0);  // its flag is not read here
    // The loop begins with an evaluation, so the population of generation 1 has to be bred here.
    return breed();
}

void EvolutionRun::endAt(Long generation)
{
    RestoreBest();
    // The index must follow the restored best, or later readers would look at the row where it
    // stood before.
    state.run.bestIndex = 0;
    if (isClassification())
        RecordBestModel(models_, generation);
}

Long EvolutionRun::generationLoop(Long startGeneration, bool seeded)
{
    RunScalars& r = state.run;
    // An initial population already within tolerance of the maximum ends the run before another
    // generation is evaluated.
    if (Near(r.bestFitness, r.maxFitness))
        return EngineResult::Done;
    for (Long generation = startGeneration;; ++generation) {
        evaluateGeneration();
        if (ScriptStopped())
            return EngineResult::ScriptStopped;
        // A seeded run has no earlier record, so its generation 0 is forced in. Otherwise a change
        // in either direction of at least the tolerance is recorded: from 500 to 500.2 is, from
        // 500 to 500 is not.
        recordGeneration(generation,
                         (seeded && generation == 0) || std::abs(r.bestFitness - r.lastRecordedFitness) >= Tolerance);
        // The host is asked before the stop condition, so its stop decides the result even in a
        // generation that also meets the condition.
        if (!ReportGeneration(request_.callbacks.generationProgress, generation)) {
            endAt(generation);
            return EngineResult::HostStopped;
        }
        if (StopHolds(request_.stopType, request_.stopValue, generation)) {
            endAt(generation);
            return EngineResult::Done;
        }
        // Breeding comes last, so a run that ends never replaces the generation it has just
        // evaluated.
        if (const Long code = breed(); code != EngineResult::Done)
            return code;
    }
}

Long EvolutionRun::writeFile()
{
    return WriteBestModelsFile(request_.bestModelsPath, models_);
}

// Scores the recorded model on the testing set, then writes the file. The evolution's symbol
// tables are set aside meanwhile and must be back in the state before writing.
Long EvolutionRun::testingStage()
{
    // Must precede FreeArrays, since without a record the model is read from slot 0 of the arrays.
    const TestedChromosome tested = ChromosomeToTest(models_);
    evolutionSymbols_ = state.symbols;
    FreeArrays();

    const EvolutionCallbacks& callbacks = request_.callbacks;
    Notify(callbacks.testingStarts);
    const Long result =
        TestingPass(callbacks.testingSample, request_.runPath, useScript_, tested.symbols, tested.constants);
    // A custom fitness function has a maximum of its own for the testing set, and it has to be in
    // place before the figures are reported and stored.
    if (state.settings.ErrorType == CustomErrorType)
        state.run.maxFitness = state.settings.CFFTestMaxFitness;
    // Only a completed pass leaves testing figures; a stopped, undefined or failed one has none.
    const bool scored = result == EngineResult::Done;
    // The fitness array is read only after a completed pass.
    const double fitness = scored ? state.arrays.pArrayFitnesses[0] : EvaluationResults::UndefinedFigure;
    const double rSquare = scored ? state.run.bestRSquare : EvaluationResults::UndefinedFigure;
    const double maxFitness = state.run.maxFitness;
    Notify(callbacks.testingDone, fitness, rSquare, maxFitness);
    if (!models_.empty()) {
        // ChromosomeToTest took its model from this same record, so the figures belong to it.
        ModelRecord& last = models_.back();
        last.testingFitness = fitness;
        last.testingRSquare = rSquare;
        last.testingMaxFitness = maxFitness;
    }

    // The testing figures were copied above, so the arrays can go before the file is written.
    FreeArrays();
    state.symbols = std::move(evolutionSymbols_);
    const Long written = writeFile();
    FreeArrays();
    // A failure to write hides the result of the testing pass.
    return written == EngineResult::Done ? result : written;
}

Long EvolutionRun::run(int32_t* modelCount)
{
    if (const Long code = initRun(); code != EngineResult::Done)
        return code;
    // A script engine costs more than a short call; only runs with script functions make one.
    if (useScript_) {
        script_ = MakeScriptHost();
        if (const Long code = LoadDynamicFunctionCode(*script_); code != EngineResult::Done)
            return code;
    }
    if (const Long code = PrepareUserFunctionValues(request_.runPath, 1); code != EngineResult::Done)
        return code;

    Long result = EngineResult::Done;
    if (request_.startFromModel) {
        if (const Long code = loadSeedModel(); code != EngineResult::Done)
            return code;
        result = generationLoop(0, true);
    } else {
        if (const Long code = initialPopulation(); code != EngineResult::Done)
            return code;
        // A stop value such as 0.9 truncates to 0 and keeps only the initial population;
        // generationLoop would otherwise evaluate generation 1 before testing the condition.
        const bool loopSkipped = request_.stopType == StopType::Generations && std::trunc(request_.stopValue) == 0.0;
        if (!loopSkipped)
            result = generationLoop(1, false);
    }
    // A host stop still counts as a finished run with a file. Any other code leaves here, before
    // the count is set or the host is told that the run is done.
    if (result != EngineResult::Done && result != EngineResult::HostStopped)
        return result;

    if (modelCount != nullptr)
        *modelCount = static_cast<int32_t>(models_.size());
    // Any answer but "test" writes the file now: it must never go unwritten.
    const bool testing = request_.evaluateTestingSet && state.settings.ProblemCategory != TimeSeriesCategory;
    Long written = EngineResult::Done;
    if (!testing)
        written = writeFile();
    // Without testing the file has been attempted by now; with testing it is still to come.
    Notify(request_.callbacks.runDone);
    if (testing)
        return testingStage();
    // A write failure takes the place of Done or HostStopped.
    return written == EngineResult::Done ? result : written;
}

}  // namespace

Long Evolve(const EvolutionRequest& request, int32_t* modelCount)
{
    // Declared before the run and therefore destroyed after it, on every way out.
    ArraysRelease release;
    EvolutionRun run(request);
    return run.run(modelCount);
}

}  // namespace engine
