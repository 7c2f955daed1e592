#pragma once

#include <QString>

namespace shell {

class IErrorHandler;

// The new-run wizard as Run > New drives it. The program makes one for each command
// (Components::createNewRunWizard) and lets it go when the command ends.
class INewRunWizard {
public:
    virtual ~INewRunWizard() = default;

    // The error handler that the wizard reports its own failures to; set before Start.
    virtual void SetErrObj(IErrorHandler& pErrObj) = 0;
    // Shows the wizard modally; when the user finishes it, the new run is built into a temporary
    // run file. A failure is reported to the error handler and raised (43000).
    virtual void Start() = 0;
    // The temporary run file of the finished wizard, loadable as any run file; from then on the
    // caller owns it. "" when the user cancelled.
    virtual QString TempRunPath() const = 0;
};

}  // namespace shell
