#pragma once

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Run.h"

#include "utilities/IDictionary.h"

#include "testruns/FakeDataSet.h"
#include "testruns/FunctionSetFixtures.h"

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

// Runs and models held in memory, built member by member.

// Function-set indexes of the runs below.
enum TestFunctions : int32_t { fPlus = 0, fMinus = 1, fTimes = 2, fDivide = 3, fLess = 4, fSqrt = 5 };

// Sets or adds the run parameter nameSpace#element with that value type.
void putValue(Run& run, const char* nameSpace, const char* element, const QVariant& value, int32_t type);
// The run parameter under "nameSpace#element"; empty when the run has no such key.
QVariant valueOf(Run& run, const QString& key);

// A run with the given head, genes and linking function and the selected functions + - * / < Sqrt;
// with perGene > 0 it uses random constants.
std::shared_ptr<Run> makeRun(int32_t head, int32_t genes, char linking = '+', int32_t perGene = 0);

// A model of the run with these codes and constant values.
std::shared_ptr<Model> makeModel(const std::shared_ptr<Run>& run, const std::vector<int32_t>& codes,
                                 const std::vector<double>& constants = {});

std::vector<int32_t> codesOf(const Model& model);
// The model's constants, gene after gene; empty for a model without them.
std::vector<double> constantsOf(const Model& model);
