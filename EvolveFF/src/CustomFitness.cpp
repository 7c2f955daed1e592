/*
 * Runs the user's fitness script against model outputs and turns its answers into fitness values.
 * One script object compiles the body and converts the targets when it is built; each evaluation
 * then sets the globals, calls the function and clears away what the call added. The population
 * pass keeps one such object for all its chromosomes and writes the scores and the best index into
 * the shared engine state, while the single-model entry point builds a new one on every call.
 */
#include "CustomFitness.h"

#include "EngineState.h"
#include "ScriptStops.h"
#include "UserFunctions.h"

#include <QJSEngine>
#include <QJSValueIterator>
#include <QStringList>

#include <cmath>
#include <exception>

namespace engine {

namespace {

const QString TargetsName = QStringLiteral("aOutputTarget");
const QString OutputsName = QStringLiteral("aOutputModel");
const QString ParametersName = QStringLiteral("params");

}  // namespace

double ScriptTextValue(double value)
{
    // Infinite and NaN values skip the trip through text. A finite one may change in its last
    // digits: 0.30000000000000004 comes back as 0.3.
    return std::isfinite(value) ? DoubleToScriptText(value).toDouble() : value;
}

double CustomFitnessValue(const std::optional<double>& result)
{
    // No result, -2.5 and infinity all give 0, while 3.5 passes unchanged.
    return result && std::isfinite(*result) && *result >= 0.0 ? *result : 0.0;
}

CustomFitnessScript::CustomFitnessScript(Long timeoutMs, const std::string& body, Values targets)
    : script_(static_cast<int>(timeoutMs))
{
    StopScriptAtFirstLimit(script_);
    targets_.reserve(static_cast<size_t>(targets.size()));
    for (Long i = 0; i < targets.size(); ++i)
        targets_.push_back(ScriptTextValue(targets[i]));

    const QString declaration =
        QStringLiteral("function CustomFitness(aParameters){") + QString::fromStdString(body) + u'}';
    QJSValue global = script_.engine().globalObject();
    // When the code is not accepted, function_ stays undefined, and evaluate gives nullopt for
    // every model.
    if (script_.addCode(declaration).ok)
        function_ = global.property(QStringLiteral("CustomFitness"));
    NoteScriptStop(&script_);
    // The three globals must exist before the names are recorded below; otherwise removeNewGlobals
    // would count them as new and delete them after each call.
    for (const QString& name : {TargetsName, OutputsName, ParametersName})
        global.setProperty(name, QJSValue());
    for (QJSValueIterator it(global); it.hasNext();) {
        it.next();
        globals_.insert(it.name());
    }
}

QJSValue CustomFitnessScript::newArray(const std::vector<double>& values)
{
    QJSValue array = script_.engine().newArray(static_cast<uint>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        array.setProperty(static_cast<quint32>(i), values[i]);
    return array;
}

QJSValue CustomFitnessScript::newArray(Values values)
{
    QJSValue array = script_.engine().newArray(static_cast<uint>(values.size()));
    for (Long i = 0; i < values.size(); ++i)
        array.setProperty(static_cast<quint32>(i), ScriptTextValue(values[i]));
    return array;
}

void CustomFitnessScript::removeNewGlobals()
{
    // Names are gathered first and deleted afterwards, so the global object does not change while
    // it is being iterated.
    QJSValue global = script_.engine().globalObject();
    QStringList added;
    for (QJSValueIterator it(global); it.hasNext();) {
        it.next();
        if (!globals_.contains(it.name()))
            added.append(it.name());
    }
    for (const QString& name : added)
        global.deleteProperty(name);
}

std::optional<double> CustomFitnessScript::evaluate(Values outputs, const CustomFitnessParameters& p)
{
    if (!function_.isCallable())
        return std::nullopt;
    QJSValue global = script_.engine().globalObject();
    // targets_ already holds text values, so this overload copies them as they are; the outputs go
    // through the one that converts.
    global.setProperty(TargetsName, newArray(targets_));
    global.setProperty(OutputsName, newArray(outputs));
    const std::vector<double> figures{static_cast<double>(p.count), ScriptTextValue(p.mean),
                                      ScriptTextValue(p.variance), ScriptTextValue(p.threshold), p.majorityCount};
    const QJSValue parameters = newArray(figures);
    // The global and the argument are the same array, so a change the script makes through one
    // shows in the other.
    global.setProperty(ParametersName, parameters);
    const platform::ScriptResult result = script_.call(function_, {parameters});
    NoteScriptStop(&script_);
    // Done before the result is tested, so a failed call also leaves no globals behind.
    removeNewGlobals();
    if (!result.ok)
        return std::nullopt;
    return platform::scriptValueToDouble(result.value);
}

CustomFitnessPass::CustomFitnessPass()
{
    const RunSettings& s = state.settings;
    const TargetStatistics& t = state.targets;
    parameters_ = {s.nSamples, t.targetMean, t.targetSumSquares / s.nSamples, s.Threshold,
                   static_cast<double>(t.majorityCount)};
    try {
        // If construction throws, script_ stays empty and rate gives nullopt for every chromosome.
        script_.emplace(s.CFFTimeout, s.CustomFitnessFunction, LoadedTargets());
    } catch (const std::exception&) {
        script_.reset();
    }
}

std::optional<double> CustomFitnessPass::rate(Values outputs)
{
    if (!script_)
        return std::nullopt;
    try {
        // A script that merely fails becomes a real 0 here, which can still tie for best; nullopt
        // from rate cannot.
        return CustomFitnessValue(script_->evaluate(outputs, parameters_));
    } catch (const std::exception&) {
        // The script engine could not be had: the chromosomes not yet rated score 0.
        script_.reset();
        return std::nullopt;
    }
}

void EvaluateCustomFitnessPopulation()
{
    RunScalars& run = state.run;
    run.bestFitness = 0.0;
    run.bestIndex = 0;
    WorkingArrays& a = state.arrays;
    CustomFitnessPass pass;
    for (Long c = 0; c < HeldChromosomes(); ++c) {
        const size_t slot = static_cast<size_t>(c);
        const std::optional<double> fitness =
            a.pIsErrorFree[slot] == 1 ? pass.rate(ChromosomeOutputs(c)) : std::nullopt;
        a.pArrayFitnesses[slot] = fitness.value_or(0.0);
        // Starting from 0 with >=, fitnesses 0, 3, 3 make index 2 the best; if nothing is rated,
        // index 0 stays.
        if (fitness && *fitness >= run.bestFitness) {
            run.bestFitness = *fitness;
            run.bestIndex = c;
        }
    }
}

double EvaluateCustomFitnessModel(SampleOutputCallback, const double* targets, const double* outputs, Long count,
                                  Long& errorFlag, double mean, double sumOfSquares, double threshold,
                                  double majorityCount, const char* code)
{
    // Set first so that every early exit reports failure; a negative answer from the script still
    // clears it, with fitness 0.
    errorFlag = 1;
    try {
        CustomFitnessScript script(state.settings.CFFTimeout, code != nullptr ? code : "", ArrayValues(targets, count));
        // The larger class is a whole number; + 0.0 turns a truncated -0 into 0.
        const CustomFitnessParameters parameters{count, mean, sumOfSquares / count, threshold,
                                                 std::trunc(majorityCount) + 0.0};
        const std::optional<double> result = script.evaluate(ArrayValues(outputs, count), parameters);
        if (!result)
            return 0.0;
        errorFlag = 0;
        return CustomFitnessValue(result);
    } catch (const std::exception&) {
        return 0.0;
    }
}

}  // namespace engine
