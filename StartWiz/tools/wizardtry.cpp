// Developer tool: runs the new-run wizard as the host does, with real message boxes and file
// dialogs, and prints what the run it made holds (the run file itself lives in the process's
// temporary folder and goes with it). For looking at the wizard in a window.
//   wizardtry
#include "startwiz/ctLWiz.h"

#include "shell/WidgetPrompter.h"
#include "shell/core/Errwarden.h"

#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shell::WidgetPrompter prompter;
    shell::Errwarden errors(prompter);
    platform::ProgIdFactory factory;
    Brevant::RegisterClasses(factory);
    const std::unique_ptr<Brevant::ctLWiz> wizard = factory.Create<Brevant::ctLWiz>(Brevant::ctLWizProgId);
    wizard->SetErrObj(&errors);
    wizard->SetPrompter(&prompter);
    try {
        wizard->Start();
    } catch (const NumberedError& error) {
        std::fprintf(stderr, "error %ld: %s\n", error.number(), error.description().toUtf8().constData());
        return 1;
    }
    if (wizard->TempRunPath().isEmpty())
        return 0;
    try {
        auto run = std::make_shared<Run>();
        run->Load(wizard->TempRunPath(), true);
        std::printf("%s\n", run->Parameters()->ToString().toUtf8().constData());
        for (DataSetEnum type : {dsTrainingSet, dsTestingSet}) {
            if (const std::shared_ptr<IDataSet3> set = run->GetDataSet(type))
                std::printf("set %d: %d samples, %d columns\n", type, set->Rows(), set->Columns());
        }
    } catch (const NumberedError& error) {
        std::fprintf(stderr, "the new run does not load: error %ld: %s\n", error.number(),
                     error.description().toUtf8().constData());
        return 1;
    }
    return 0;
}
