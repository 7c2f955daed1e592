/*
 * Keeps the settings pointed at the error handler that the context currently owns, from
 * construction through each replacement.
 */
#include "shell/core/ShellContext.h"

#include "shell/core/Errwarden.h"
#include "shell/core/PathFunctions.h"

namespace shell {

ShellContext::ShellContext(AppSettings pAppSettings, std::unique_ptr<Prompter> pPrompter)
    : appSettings_(std::move(pAppSettings)),
      prompter_(std::move(pPrompter)),
      errObj_(std::make_unique<Errwarden>(*prompter_)),
      decimalSeparator_(GetDecimalSeparator())
{
    settings_.setErrorHandler(errObj_.get());
}

ShellContext::~ShellContext() = default;

void ShellContext::setErrObj(std::unique_ptr<IErrorHandler> pErrObj)
{
    // The previous handler is destroyed here, so the settings must get the new pointer before they
    // are used again.
    errObj_ = std::move(pErrObj);
    settings_.setErrorHandler(errObj_.get());
}

}  // namespace shell
