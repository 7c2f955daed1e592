#pragma once

#include "startwiz/Export.h"

#include "platform/ProgIdFactory.h"

#include <QString>

#include <memory>

class QWidget;

namespace shell {
class IErrorHandler;
class Prompter;
}  // namespace shell

namespace Brevant {

// The ProgID the host creates the new-run wizard by.
inline constexpr char ctLWizProgId[] = "QELNewProjectWiz.ctlWiz";

// The new-run wizard. The host creates it, hands it its error handler (ErrObj) and its prompter,
// calls Start and reads TempRunPath: a temporary run file holding the new run, which the host
// then owns, or "" when no run was made.
//
//   auto wizard = factory.Create<Brevant::ctLWiz>(Brevant::ctLWizProgId);
//   wizard->SetErrObj(&ctx.errObj());
//   wizard->SetPrompter(&ctx.prompter());
//   wizard->Start();
//   if (!wizard->TempRunPath().isEmpty()) ...
class BREVANT_EXPORT ctLWiz {
public:
    ctLWiz();
    ~ctLWiz();
    ctLWiz(const ctLWiz&) = delete;
    ctLWiz& operator=(const ctLWiz&) = delete;

    // The error handler that the wizard reports its failures to; the host sets it before Start.
    shell::IErrorHandler* ErrObj() const { return errObj_; }
    void SetErrObj(shell::IErrorHandler* pErrObj) { errObj_ = pErrObj; }
    // Every message box, file dialog and the wizard's own modal window go through it; the host
    // sets it before Start.
    void SetPrompter(shell::Prompter* pPrompter) { prompter_ = pPrompter; }
    // The window the wizard's windows belong to; none by default.
    void SetParentWindow(QWidget* pParent) { parentWindow_ = pParent; }

    // The complexity template chosen on the run-name step; "" until a run was built.
    QString TemplatePath() const { return templatePath_; }
    // The temporary run file of the finished wizard; "" until a run was built.
    QString TempRunPath() const { return tempRunPath_; }
    // The folder of the wizard's help pages ("help" in the program folder).
    QString HelpFile() const { return helpFile_; }

    // Shows the wizard modally and, when the user finishes it, builds the new run into a
    // temporary run file. A failure is reported to ErrObj with the source "Brevant_ctLWiz_Start";
    // unless the handler answers that it handled it, it is raised again as error 43000 with the
    // failure's source and description. Cancelling builds nothing and reports nothing.
    void Start();

private:
    shell::IErrorHandler* errObj_ = nullptr;
    shell::Prompter* prompter_ = nullptr;
    QWidget* parentWindow_ = nullptr;
    QString templatePath_;
    QString tempRunPath_;
    QString helpFile_;
};

// Registers the library's creatable classes with the host's factory: ctLWiz under its ProgID.
inline void RegisterClasses(platform::ProgIdFactory& pFactory)
{
    pFactory.Register<ctLWiz>(QString::fromLatin1(ctLWizProgId), [] { return std::make_unique<ctLWiz>(); });
}

}  // namespace Brevant
