// Seed texts: a model typed or pasted by the user, read against a small run, in Karva text with
// and without random constants.
#include "FuzzFiles.h"
#include "SmallRuns.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "utilities/NumberedError.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::SmallRuns& runs = fuzzing::Runs();
    const QString text = QString::fromUtf8(fuzzing::Bytes(data, size));
    try {
        QString error;
        const std::shared_ptr<Model> plain = runs.plain->RunModels()->CreateModel(runs.plain);
        if (plain->FromString(text, error))
            plain->ToKarva(Plain);
        const std::shared_ptr<Model> constants = runs.constants->RunModels()->CreateModel(runs.constants);
        if (constants->FromStringRand(text, error))
            constants->ToKarvaWithRcs(Plain);
    } catch (const NumberedError&) {
    }
    // Each input starts from the runs as they were made.
    runs.plain->RunModels()->Clear();
    runs.constants->RunModels()->Clear();
    return 0;
}
