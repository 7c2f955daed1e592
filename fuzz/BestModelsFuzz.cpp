// Best-models files as the engine leaves them for the object model: read into the history of a
// small run (plain and with constants), which then saves the models into its run file.
#include "FuzzFiles.h"
#include "SmallRuns.h"

#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "utilities/NumberedError.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::SmallRuns& runs = fuzzing::Runs();
    for (const std::shared_ptr<Run>& run : {runs.plain, runs.constants}) {
        const QString path = fuzzing::FilePath("best.bin");
        fuzzing::WriteFile(path, data, size);
        try {
            run->RunModels()->Clear();
            run->RunModels()->FromScratch(run, path);
        } catch (const NumberedError&) {
        }
    }
    return 0;
}
