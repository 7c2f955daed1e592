/*
 * Builds both runs on the first call, then returns that same pair.
 */
#include "SmallRuns.h"

#include "FuzzFiles.h"

#include "testruns/SmallRun.h"

namespace fuzzing {

const SmallRuns& Runs()
{
    static const SmallRuns* runs = [] {
        // Comes first because the run files are keyed through the program folder.
        UseProgramFolder();
        return new SmallRuns{testruns::createSmallRun(FilePath("plain.dov")),
                             testruns::createSmallRun(FilePath("constants.dov"), {true})};
    }();
    return *runs;
}

}  // namespace fuzzing
