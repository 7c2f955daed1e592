#pragma once

#include "objectmodel/Run.h"

#include <QString>

#include <memory>

// Small runs that the engine libraries can evolve, written into new run files.
//
// Unless it is a time series, a run models target = x + y from ten training samples (x 1..10,
// y 0..4.5), with the functions + - * /, 30 chromosomes, three genes of head 6 linked by +, and
// relative-error fitness (selection range 100, precision 0.01): a training maximum fitness of
// 1000. With constants each gene carries three random constants in [-10, 10].
//
// A time series is the series 10, 11.5, 13, ... of 24 values (or seriesValues) laid out with
// embedding dimension 3 and delay 1 (21 training samples); with a testing set its last four values
// are held back as testing samples (17 training samples).
namespace testruns {

struct SmallRunOptions {
    bool constants = false;   // random numerical constants, run by libOstrelnc.so
    bool testingSet = false;  // five testing samples (data#UseTestSet 1), or held-back series values
    bool timeSeries = false;  // set_gen#ProblemCategory 2
    int seriesValues = 24;    // the length of a time series
    // Above 0 (not a time series): that many training samples x = 1, 2, 3, ..., y = (x - 1) / 2 in
    // place of the ten of the test data.
    int trainingSamples = 0;
    // Not a time series: the target off x + y by an irregular tenth or so in each sample, so that
    // no model reaches the maximum fitness and an evolution runs to its stop condition (one that
    // hits it ends at once, at any generation, the first included).
    bool inexactTarget = false;
};

// Creates the run file at `path` (which must not exist yet) and saves the run into it whole. The
// returned run has the file as its path and keeps its connection open. Raises what the object
// model raises when a step fails.
std::shared_ptr<Run> createSmallRun(const QString& path, const SmallRunOptions& options = {});

// A file of the test data that comes with this library: parameters.xml, functions.xml,
// training.txt, testing.txt.
QString testDataFile(const char* name);

}  // namespace testruns
