/*
 * Runs the change-data-set wizard as one blocking call on the host's run. Replace and Create both
 * go through change(), which shows the form modally and, if the user finished it, lets the form
 * alter the run behind a wait window. It then rereads the run's set information and records the
 * data file's path. Cancelling, a refused time-series change and a reported error all return
 * false; an error that no handler takes leaves as an exception.
 */
#include "ChangeSetWiz.h"

#include "changeset/Culdane.h"
#include "frmWizard.h"

#include "wizardshared/frmWaitNoStop.h"

#include "shell/Hourglass.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/IErrorHandler.h"
#include "shell/core/RunSharedFunctions.h"

#include "objectmodel/Run.h"

#include "platform/ProgramFolder.h"
#include "utilities/IPersistable.h"
#include "utilities/NumberedError.h"

#include <QCoreApplication>

#include <optional>

namespace Culdane {

namespace {

void pump()
{
    // User input is held back, so windows can repaint without a click or key starting another
    // action halfway through a change.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

std::unique_ptr<_ChangeSetWiz> CreateChangeSetWiz(shell::Prompter& pPrompter, QWidget* pParent)
{
    return std::make_unique<ChangeSetWiz>(pPrompter, pParent);
}

ChangeSetWiz::ChangeSetWiz(shell::Prompter& pPrompter, QWidget* pParent)
    : prompter_(pPrompter), parent_(pParent), helpFile_(platform::programFile(QStringLiteral("help")))
{
}

bool ChangeSetWiz::Replace(int32_t pTerminalCount, DataSetEnum pSampleSet, std::shared_ptr<Run>& pRun)
{
    return change(Mode::Replace, pTerminalCount, pSampleSet, pRun);
}

bool ChangeSetWiz::Create(int32_t pTerminalCount, DataSetEnum pSampleSet, std::shared_ptr<Run>& pRun)
{
    return change(Mode::Create, pTerminalCount, pSampleSet, pRun);
}

bool ChangeSetWiz::change(Mode pMode, int32_t pTerminalCount, DataSetEnum pSampleSet, std::shared_ptr<Run>& pRun)
{
    const QString source =
        pMode == Mode::Replace ? QStringLiteral("Brevant_ctLWiz_Replace") : QStringLiteral("Brevant_ctLWiz_Start2");
    // Both windows are declared outside the try so that the catch block can close them in its own
    // order.
    std::unique_ptr<frmWizard> form;
    std::unique_ptr<wizardshared::frmWaitNoStop> wait;
    bool result = false;
    try {
        // Thrown inside the try, so a null run is reported to the error handler like any later
        // failure.
        if (!pRun)
            throw NumberedError(91, source, QStringLiteral("Object variable or With block variable not set"));
        form = std::make_unique<frmWizard>(prompter_, parent_);
        form->Load();
        if (pMode == Mode::Create)
            form->SetIsTimeSeries(isTimeSeries_);
        form->InitChangeSet(this, pTerminalCount, errObj_, pRun);
        form->SetChangedSet(pSampleSet);
        prompter_.ShowModal(*form);
        pump();
        if (form->IsFinished()) {
            wait = std::make_unique<wizardshared::frmWaitNoStop>(QStringLiteral("Changing data set. Please wait..."),
                                                                 parent_);
            wait->show();
            pump();
            // The wait cursor over the wizard's work on the run, until its end or its message.
            std::optional<shell::Hourglass> hourglass(std::in_place);
            // Only ReplaceTimeSeries can clear this; the other two calls can signal failure only
            // by throwing.
            bool changed = true;
            if (pMode == Mode::Create) {
                form->CreateDataSet(pSampleSet, *pRun);
            } else if (pRun->ProblemCategory() == TimeSeries) {
                form->ReplaceTimeSeries(*pRun, changed);
            } else {
                form->ReplaceDataSet(pSampleSet, *pRun);
            }
            if (changed) {
                pRun->ReadSetsInformation();
                // Any set other than the training set is recorded under the test path.
                const QString key =
                    pSampleSet == dsTrainingSet ? QStringLiteral("data#train_Path") : QStringLiteral("data#test_Path");
                shell::SetParameter(key, form->GetDataFilePath(), *pRun);
                if (pMode == Mode::Replace)
                    pRun->Save(pRun->Path(), pwParameters);
                result = true;
            } else {
                // The wait cursor and window go first, so neither lingers while the message is up.
                // The result stays false and the error handler is not called.
                hourglass.reset();
                wait.reset();
                pump();
                shell::MsgBox(prompter_, QStringLiteral("Data transformation failed.Change the Time Series settings."),
                              shell::MsgButtons::OK, shell::MsgIcon::Critical, frmWizard::Title);
            }
        }
        // Empty if the user cancelled or the failure message has already closed it.
        if (wait) {
            wait->hide();
            pump();
            wait.reset();
        }
        form.reset();
        return result;
    } catch (...) {
        // The wait window closes before the report.
        wait.reset();
        pump();
        NumberedError error = shell::currentError();
        const bool handled = errObj_ != nullptr && errObj_->ReportError(error, source, 0);
        form.reset();
        // Without a handler, or when it declines, the caller gets number 43000 whatever the first
        // number was, for example 91 for a null run; source and description are kept.
        if (!handled)
            throw NumberedError(43000, error.source(), error.description());
        return false;
    }
}

}  // namespace Culdane
