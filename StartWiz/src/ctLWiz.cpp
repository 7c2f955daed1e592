#include "startwiz/ctLWiz.h"

#include "frmWizard.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/IErrorHandler.h"

#include "platform/ProgramFolder.h"
#include "utilities/NumberedError.h"

#include <QCoreApplication>

namespace Brevant {

namespace {

const QString kWizardSource = QStringLiteral("Brevant_ctLWiz_Start");

void pumpEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

ctLWiz::ctLWiz() : helpFile_(platform::programFile(QStringLiteral("help"))) {}

ctLWiz::~ctLWiz() = default;

void ctLWiz::Start()
{
    std::unique_ptr<frmWizard> form;
    try {
        if (prompter_ == nullptr)
            throw NumberedError(91, kWizardSource, QStringLiteral("Object variable or With block variable not set"));
        form = std::make_unique<frmWizard>(*prompter_, parentWindow_);
        form->Load();
        form->Init(this, errObj_);
        // Finish builds the run; a failure that the user may mend keeps the wizard open.
        prompter_->ShowModal(*form);
        pumpEvents();
        form->RaiseBuildFailure();
        // Without a category run template the build made no run and showed why.
        if (form->IsFinished() && !form->GetTempRunPath().isEmpty()) {
            templatePath_ = form->GetComplexityTemplatePath();
            tempRunPath_ = form->GetTempRunPath();
        }
        form->Unload();
        form.reset();
    } catch (...) {
        NumberedError error = shell::currentError();
        const bool handled = errObj_ != nullptr && errObj_->ReportError(error, kWizardSource, 0);
        // The window closes on every path.
        if (form != nullptr)
            form->Unload();
        form.reset();
        if (!handled)
            throw NumberedError(43000, error.source(), error.description());
    }
}

}  // namespace Brevant
