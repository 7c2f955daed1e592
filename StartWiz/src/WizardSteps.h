#pragma once

#include <optional>

// The nine steps of the new-run wizard and the moves between them.
namespace Brevant {

enum WizardStep : int {
    StepIntroduction = 0,
    StepRunCategory = 1,
    StepDataSource = 2,
    StepTextFile = 3,
    StepDatabase = 4,
    StepTrainingQuery = 5,
    StepTestingQuery = 6,
    StepTimeSeries = 7,
    StepCheckData = 8,
};

inline constexpr int StepCount = 9;

// What decides the road through the steps.
struct StepRoute {
    bool textSource = true;
    bool timeSeries = false;
};

// The step that Next leads to from pFrom; nullopt on the last step.
std::optional<int> NextStep(int pFrom, StepRoute pRoute);
// The step that Back leads to from pFrom; nullopt on the first step. Step 1 names step 0,
// although its Back button stays disabled.
std::optional<int> PreviousStep(int pFrom, StepRoute pRoute);

// The string-table numbers of a step's title and description.
struct StepStrings {
    int title;
    int description;
};
StepStrings StepStringIds(int pStep);

}  // namespace Brevant
