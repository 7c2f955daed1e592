#pragma once

#include <QString>

#include <optional>
#include <vector>

// The first `rows` samples of a data set as the engine's sample-matrix loader reads them from the
// run file (inputs in terminal order, then the target); nullopt when the loader fails, as it does
// when the stored query gives fewer rows or another number of fields.
std::optional<std::vector<std::vector<double>>> engineSamples(const QString& runPath, int dataSetType, int rows,
                                                              int terminals);
