#include "startwiz/ctLWiz.h"

#include "frmWizard.h"
#include "wizardshared/frmWaitNoStop.h"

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
    std::unique_ptr<wizardshared::frmWaitNoStop> wait;
    try {
        if (prompter_ == nullptr)
            throw NumberedError(91, kWizardSource, QStringLiteral("Object variable or With block variable not set"));
        form = std::make_unique<frmWizard>(*prompter_, parentWindow_);
        form->Load();
        form->Init(this, errObj_);
        prompter_->ShowModal(*form);
        pumpEvents();
        wait = std::make_unique<wizardshared::frmWaitNoStop>(QStringLiteral("Creating new Run. Please wait..."),
                                                             form.get());
        if (form->IsFinished()) {
            wait->show();
            pumpEvents();
            form->BuildRun();
            // Without a category run template the build made no run and showed why.
            if (!form->GetTempRunPath().isEmpty()) {
                templatePath_ = form->GetComplexityTemplatePath();
                tempRunPath_ = form->GetTempRunPath();
            }
        }
        wait->hide();
        pumpEvents();
        wait.reset();
        form->Unload();
        form.reset();
    } catch (...) {
        NumberedError error = shell::currentError();
        const bool handled = errObj_ != nullptr && errObj_->ReportError(error, kWizardSource, 0);
        // Both windows close on every path.
        wait.reset();
        if (form != nullptr)
            form->Unload();
        form.reset();
        if (!handled)
            throw NumberedError(43000, error.source(), error.description());
    }
}

}  // namespace Brevant
