#pragma once

#include "objectmodel/Run.h"

#include "testruns/BestModelsFileWriter.h"
#include "testruns/SmallRun.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

// Small runs for the driver tests, each loaded from a copy of a run file made once per kind, whose
// history holds two models: generations 7 and 8, zero codes and constants 0.5, the second current.
class RunCopies {
public:
    // A fresh copy of the run of that kind, loaded with its data sets, in a folder of its own.
    std::shared_ptr<::Run> load(const testruns::SmallRunOptions& options);

    // The run file's stored run name and number of stored models.
    static QString storedName(const QString& path);
    static int storedModels(const QString& path);

private:
    QTemporaryDir dir_;
    int copies_ = 0;
};

// The generations of the history's models, in order.
std::vector<int32_t> generationsOf(const ::Run& run);

// A best-models file of the run with one record per generation, each with the first input in every
// position and, for a run with constants, the constants gene * 10 + index; each of that training
// fitness, of the maximum 1000.
BestModelsFileWriter bestModelsOf(Run& run, const std::vector<int32_t>& generations, double fitness = 500);
