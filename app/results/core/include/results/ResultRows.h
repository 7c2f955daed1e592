#pragma once

#include "results/SamplePoint.h"

#include "datasets/LocaleNumber.h"

#include "EvolveFF/EngineApi.h"

#include <QString>

#include <cstdint>

// The row states of the results grids, as ColorGridRow paints them.
enum ResultRowStatus : int {
    rsWithinBound = 0,     // white
    rsBeyondBound = 1,     // light yellow: an outlier, or a wrong class
    rsNoModelValue = 2,    // light red: the model gave no value ("ERROR")
    rsErrorUndefined = 3,  // light orange: a target of 0 under a relative or absolute error
};

// What one row of a results grid shows beside its target: the model's cell, the error's cell and
// the row's state.
struct ResultRow {
    QString model;
    QString error;
    int status = rsWithinBound;
};

// The fitness settings that the per-sample error depends on.
struct ResultRowSettings {
    std::int32_t errorType = 0;   // set_ff#ErrorType
    double selectionRange = 0;    // set_ff#SelectionRange
    double precision = 0;         // set_ff#Precision
    bool classification = false;  // problem category 1
};

// The per-row rule of the results grid: an undefined output gives "ERROR" twice; otherwise the
// output and the engine's error of the sample, "UNDEFINED" when the error is (a target of 0 under
// error types 0 to 3), and in a classification run "WRONG" for an output unlike its target. Numbers
// are written with 15 significant digits in the locale given.
class ResultRowRule {
public:
    ResultRowRule(EngineExports::Plain::CalculateError pCalculateError, const ResultRowSettings& pSettings,
                  const QLocale& pLocale = QLocale());

    ResultRow operator()(double pTarget, const SamplePoint& pOutput) const;

    // A sample that the evaluation never reached (it was cancelled): "--" in both cells.
    static ResultRow NotEvaluated();

private:
    EngineExports::Plain::CalculateError calculateError_;
    ResultRowSettings settings_;
    LocaleNumber number_;
};
