#pragma once

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "testruns/FakeDataSet.h"
#include "testruns/RunFixtures.h"

#include <memory>
#include <vector>

// Runs in memory for the tests of the run report and the run page.
namespace reportruns {

// A data set of that many columns and rows of zeros; extra rows stand for a time series'
// testing samples.
inline std::shared_ptr<FakeDataSet> zeros(int columns, int rows, int extraRows = 0)
{
    return std::make_shared<FakeDataSet>(
        std::vector<std::vector<double>>(static_cast<size_t>(columns), std::vector<double>(static_cast<size_t>(rows))),
        extraRows);
}

// A function-finding run of one gene of head 2 with 10 training and (with testingSet) 5 testing
// samples, relative-error fitness with selection range 100: maximum fitness 1000 and 500.
inline std::shared_ptr<::Run> functionFinding(bool testingSet = true)
{
    std::shared_ptr<::Run> run = makeRun(2, 1);
    putValue(*run, "set_gen", "ProblemCategory", 0, vbInteger);
    putValue(*run, "set_ff", "ErrorType", 0, vbInteger);
    putValue(*run, "set_ff", "SelectionRange", 100.0, vbDouble);
    putValue(*run, "set_ff", "Precision", 0.01, vbDouble);
    run->SetDataSet(zeros(2, 10), dsTrainingSet);
    if (testingSet)
        run->SetDataSet(zeros(2, 5), dsTestingSet);
    else
        putValue(*run, "data", "test_Samples", 0, vbLong);
    return run;
}

// A model with these figures appended to the history and made current.
inline std::shared_ptr<Model> addModel(const std::shared_ptr<::Run>& run, double trainFit, double testFit,
                                       double trainRs, double testRs)
{
    auto model = makeModel(run, {fPlus, -1, -2, -1, -2});
    model->SetTrainingFitness(trainFit);
    model->SetTestingFitness(testFit);
    model->SetTrainingRSquare(trainRs);
    model->SetTestingRSquare(testRs);
    model->SetGenerations(42);
    run->RunModels()->Add(model);
    run->RunModels()->SetCurrentModelIndex(run->RunModels()->count());
    return model;
}

}  // namespace reportruns
