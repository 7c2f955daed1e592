#pragma once

#include "shell/core/IErrorHandler.h"

namespace shell {

class Prompter;

// The program's error handler: writes one line per failure to stderr
// ("Solvenar 3.0 error <number> in <source>: <description>") and shows the description in a
// critical message box titled "Solvenar 3.0". The cancel error of the file dialogs (32755,
// "Cancel was selected.") is neither written nor shown. Every failure counts as handled.
class Errwarden final : public IErrorHandler {
public:
    explicit Errwarden(Prompter& pPrompter) : prompter_(pPrompter) {}

    bool ReportError(const NumberedError& pError, const QString& pSource, int32_t pValue) override;

private:
    Prompter& prompter_;
};

}  // namespace shell
