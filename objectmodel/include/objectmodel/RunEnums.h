#pragma once

#include <cstdint>

enum ProblemCategoryEnum : std::int32_t {
    FunctionFinding = 0,
    Classification = 1,
    TimeSeries = 2,
    UnKnown = 10000,
};

// Types 2 and 3 are runs with random numerical constants; a run itself reports only 0 or 2.
enum AlgorithmType : std::int32_t {
    atBasic = 0,
    atBasicWithDefFunctions = 1,
    atBasicRand = 2,
    atBasicRandWithDefFunctions = 3,
};

// The fitness functions.
enum TypeOfErrorEnum : std::int32_t {
    RelativeComposite = 0,
    RelativeSimple = 1,
    AbsoluteComposite = 2,
    AbsoluteSimple = 3,
    RSquare = 4,
    MSE = 5,
    RMSE = 6,
    MAE = 7,
    RSE = 8,
    RRSE = 9,
    RAE = 10,
    NumberOfHits = 11,
    SensitivitySpecificty = 12,
    Custom = 13,
    PPV_NPV = 14,
    ClassRSquare = 15,
    ClassMSE = 16,
    ClassRMSE = 17,
    ClassMAE = 18,
    ClassRSE = 19,
    ClassRRSE = 20,
    ClassRAE = 21,
};

// The parts that a save of a run writes.
enum IPersistSaveWhat : std::int32_t {
    pwAll = -1,  // parameters, function set, models when there are any, both sets
    pwParameters = 0,
    pwFunctionSet = 1,
    pwModels = 2,  // also an empty history
    pwTrainingSet = 3,
    pwTestingSet = 4,  // when the run has one
    pwAllSets = 5,
    pwAllMinusSets = 6,          // parameters, function set, models when there are any
    pwAllMinusSetsModels = 7,    // parameters, function set
    pwModelsAndParams = 8,       // parameters, models when there are any
    pwModelsUpdateSelected = 9,  // only the current-model flag of the stored models
};
