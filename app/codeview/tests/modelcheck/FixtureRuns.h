#pragma once

#include "Reference.h"

#include <QString>

#include <vector>

// The runs of the program check, built into run files of a folder, with their models and the
// engine's outputs for them. Everything follows from fixed seeds.
//
// - random valid chromosomes over all 70 natives, with and without defined functions of arity 1 to 4 and user
//   functions, and over gentler subsets where most samples stay defined; plain runs and runs with
//   random constants; the four linking functions; a classification run; a run with one input;
// - an edge run: per native one model native(d0/d4, d1/d5, d2/d6, d3/d7) over samples whose inputs
//   hold 0, +-1, equal pairs, domain edges and overflowing values, with divisors of 1 (the
//   arguments are the inputs) except on samples where one divisor is 0 (a non-finite child);
// - a run whose programs name the inputs by their labels, and one whose labels are hostile (see
//   hostileLabels in FixtureRuns.cpp), with random constants; a Tab-separated file whose labels hold
//   blanks, and a semicolon-separated one with Greek labels (with random constants);
// - a run whose inputs are labelled as the symbols of its defined and user function, as written
//   and in other letter cases, with models that call both (the first one does).
namespace modelcheck {

// The run of inputs labelled as its user functions, and those functions: the defined function
// myddf(a, b), a - 2 * b, and the user function myudf(), 2.5. Each language's check writes them in
// its language for the programs of that run.
inline const QString kNamedUserFunctionsRun = QStringLiteral("labels named as user functions");
inline const QString kNamedDdf = QStringLiteral("myddf");
inline const QString kNamedUdf = QStringLiteral("myudf");

// The number of runs; each is built on its own, so that the engine's work spreads over processes.
int runCount();

// Builds run `index` (from 0) in `folder` and asks the engine for every model's outputs; on failure
// the reason is in *error and the result has no models.
CheckRun buildReferenceRun(const QString& folder, int index, QString* error);

}  // namespace modelcheck
