#pragma once

#include "shell/core/RunSharedFunctions.h"

#include "datasets/DataSetEnums.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

class Run;

// What the figures of a model on one set of a run are computed with, beside the model itself, the
// set's samples and the user functions: the number of samples in use and the fitness function with
// each parameter it reads. A parameter the fitness function does not read is no part of it, so
// that its change leaves every figure as it is. An edit that changes the basis of a set leaves
// every stored figure on that set one of the former basis; one that changes the custom fitness
// function's maximum alone leaves the fitness and R-square as they are, and only the maximum is
// another.
namespace shell {

struct ScoringBasis {
    std::optional<double> samples;
    std::optional<double> errorType;
    std::optional<double> selectionRange;
    std::optional<double> precision;
    std::optional<double> threshold;
    // Line breaks as "\n", so that a text box's own line breaks are no change.
    QString customFitnessFunction;

    friend bool operator==(const ScoringBasis&, const ScoringBasis&) = default;
};

// The basis of the set as the run's parameters hold it now; a missing parameter reads as none.
ScoringBasis ScoringBasisOf(Run& pRun, DataSetEnum pSet);

// The sets on which the run's models keep figures: the training set, and the testing set when the
// run has one (a time series when it tests its predictions).
std::vector<DataSetEnum> ScoredSets(Run& pRun);

// The bases of the run's scored sets, with the custom fitness function's maximum of each, taken
// before an edit.
struct ScoredSet {
    ScoringBasis basis;
    std::optional<double> customMaximum;
};
using ScoringBases = std::map<DataSetEnum, ScoredSet>;
ScoringBases ScoringBasesOf(Run& pRun);
// The scored sets whose basis the edit since pBefore changed.
std::vector<DataSetEnum> SetsOfNewBasis(Run& pRun, const ScoringBases& pBefore);
// The scored sets whose basis stayed and whose custom fitness function's maximum the edit changed.
std::vector<DataSetEnum> SetsOfNewMaximum(Run& pRun, const ScoringBases& pBefore);

// After an edit changed the basis of pSets, or what user functions the models use compute: every
// model it reached holds on each of those sets no figure of the former basis (SetFiguresOfNewSet),
// nor does the run hold what the current model's last evaluation counted there (undefined samples,
// outliers, the confusion matrix and the measures of classification: "--" until the Results panel
// evaluates it again).
void SetFiguresOfNewBasis(Run& pRun, const std::vector<DataSetEnum>& pSets, const ModelsReached& pReached = {});

}  // namespace shell
