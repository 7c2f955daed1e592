#pragma once

#include "EngineDefs.h"
#include "ScriptApplication.h"
#include "Series.h"

#include "platform/ScriptHost.h"

#include <QJSValue>
#include <QSet>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The five figures the custom fitness function receives as aParameters.
struct CustomFitnessParameters {
    Long count = 0;              // n, the number of samples
    double mean = 0.0;           // mean of the targets
    double variance = 0.0;       // sum of (target − mean)² divided by n
    double threshold = 0.0;      // set_ff#Threshold
    double majorityCount = 0.0;  // size of the larger class of 0/1 targets, a whole number
};

// The user's custom fitness function in one script engine: the body is compiled once as the
// function CustomFitness(aParameters), the targets are converted once, and each model then costs
// one call. The function sees the globals aOutputTarget, aOutputModel and params as the program
// text of one model would set them: every value is the number that its 16-digit text gives. Each
// call starts from fresh arrays, and globals that a call creates are removed after it, so what one
// model's call does to the arrays or leaves in new globals does not reach the next. (Changes a
// script makes to the built-in objects do stay for the rest of the pass.)
class CustomFitnessScript {
public:
    CustomFitnessScript(Long timeoutMs, const std::string& body, Values targets);

    // The script's answer for one model, as a double; nullopt when the code does not compile, the
    // call fails or times out, or the answer is no number.
    std::optional<double> evaluate(Values outputs, const CustomFitnessParameters& parameters);

private:
    QJSValue newArray(const std::vector<double>& values);
    QJSValue newArray(Values values);
    void removeNewGlobals();

    ScriptApplicationNeeded application_;
    platform::ScriptHost script_;
    QJSValue function_;
    std::vector<double> targets_;
    QSet<QString> globals_;  // the globals every call starts from
};

// The value a double has in the engine's script texts: that of its 16-digit text form.
double ScriptTextValue(double value);

// The custom fitness of a result: 0 when it failed, is negative or is not finite.
double CustomFitnessValue(const std::optional<double>& result);

// The run's custom fitness function over the chromosomes of a population, one after the other,
// with one script engine for the pass.
class CustomFitnessPass {
public:
    CustomFitnessPass();

    // The fitness of a chromosome free of error with these outputs on the loaded set; nullopt,
    // which scores 0 and is never the best, once the script engine could not be had.
    std::optional<double> rate(Values outputs);

private:
    std::optional<CustomFitnessScript> script_;
    CustomFitnessParameters parameters_;
};

// Rates every chromosome of the population on the loaded set with the run's custom fitness
// function: a chromosome in error scores 0 without running the script (and is never the best),
// a failing script scores 0. Fills pArrayFitnesses, bestFitness and bestIndex (a later
// chromosome wins a tie).
void EvaluateCustomFitnessPopulation();

// Rates one model given as arrays of `count` targets and outputs, with the run's time-out: the
// fitness, and `errorFlag` 1 (fitness 0) when the script fails. The callback is not called.
double EvaluateCustomFitnessModel(SampleOutputCallback callback, const double* targets, const double* outputs,
                                  Long count, Long& errorFlag, double mean, double sumOfSquares, double threshold,
                                  double majorityCount, const char* code);

}  // namespace engine
