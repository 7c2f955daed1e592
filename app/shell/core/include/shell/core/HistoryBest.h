#pragma once

#include "datasets/DataSetEnums.h"

class Models;

namespace shell {

// The best figure of a column of a run's history and the row (counted from 1) it stands in. The
// largest figure wins, among equal figures the later row; a figure below 0 (the no-value marker
// of a figure never computed, an undefined R-square) never enters, so row 0 means no model has one.
struct BestFigure {
    double value = 0;
    int row = 0;

    void offer(double pValue, int pRow)
    {
        if (pValue >= value) {
            value = pValue;
            row = pRow;
        }
    }
};

// The row of the history's best model on the set by its fitness on that set (the testing set for
// any set but the training set).
BestFigure BestFitness(const Models& pModels, DataSetEnum pSet);

// Whether the current model's fitness on the set is the best of every model's: what "Best Fitness:"
// heads. While another model has no figure on the set (after the data or the fitness function
// changed, or a model never tested there) it is not, since that model may score higher.
bool CurrentIsBest(const Models& pModels, DataSetEnum pSet);
// Whether no model has a higher fitness on the set than the current model (true when none has a
// figure there).
bool NoneBeatsCurrent(const Models& pModels, DataSetEnum pSet);

}  // namespace shell
