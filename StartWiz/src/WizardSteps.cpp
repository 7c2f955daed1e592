/*
 * Holds the wizard's order of steps as two switches without any state, plus the string numbers of
 * each step. The caller passes the current step and the route each time, so Back works out its
 * target from the present choices and not from the steps really visited.
 */
#include "WizardSteps.h"

#include <array>

namespace Brevant {

std::optional<int> NextStep(int pFrom, StepRoute pRoute)
{
    switch (pFrom) {
    case StepIntroduction:
        return StepRunCategory;
    case StepRunCategory:
        return StepDataSource;
    case StepDataSource:
        return pRoute.textSource ? StepTextFile : StepDatabase;
    case StepTextFile:
        return pRoute.timeSeries ? StepTimeSeries : StepCheckData;
    case StepDatabase:
        return StepTrainingQuery;
    case StepTrainingQuery:
        return StepTestingQuery;
    case StepTestingQuery:
        return StepCheckData;
    case StepTimeSeries:
        return StepCheckData;
    default:
        return std::nullopt;
    }
}

std::optional<int> PreviousStep(int pFrom, StepRoute pRoute)
{
    switch (pFrom) {
    case StepRunCategory:
        return StepIntroduction;
    case StepDataSource:
        return StepRunCategory;
    case StepTextFile:
        return StepDataSource;
    case StepDatabase:
        return StepDataSource;
    case StepTrainingQuery:
        return StepDatabase;
    case StepTestingQuery:
        return StepTrainingQuery;
    case StepTimeSeries:
        return pRoute.textSource ? StepTextFile : StepTestingQuery;
    case StepCheckData:
        // For a text file the time-series step lies between the file and the check, so it is asked
        // about before the source.
        if (pRoute.timeSeries)
            return StepTimeSeries;
        return pRoute.textSource ? StepTextFile : StepTestingQuery;
    default:
        return std::nullopt;
    }
}

StepStrings StepStringIds(int pStep)
{
    // A row's position is its step number, so the rows must follow the order of WizardStep; step 5
    // gives 30004 and 2008.
    static constexpr std::array<StepStrings, StepCount> ids{{
        {1000, 1001},
        {2000, 2001},
        {2002, 2003},
        {2004, 2005},
        {2006, 2007},
        {30004, 2008},
        {30005, 2009},
        {30002, 30003},
        {3000, 2010},
    }};
    // at() throws for a step outside 0 to 8; a negative one becomes a huge index and throws too.
    return ids.at(static_cast<std::size_t>(pStep));
}

}  // namespace Brevant
