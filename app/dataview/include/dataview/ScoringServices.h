#pragma once

#include "dataview/ScoringServices.h"

namespace shell {
class IErrorHandler;
class Prompter;
class SettingsStore;
class ShellContext;
}  // namespace shell

namespace dataview {

// What the scoring forms use of the shell: the prompter, the error handler and the settings store.
class ScoringServices {
public:
    ScoringServices(shell::Prompter& pPrompter, shell::IErrorHandler& pErrObj, shell::SettingsStore& pSettings)
        : prompter_(pPrompter), errObj_(pErrObj), settings_(pSettings)
    {
    }
    // The shell context's own.
    ScoringServices(shell::ShellContext& pContext);

    shell::Prompter& prompter() const { return prompter_; }
    shell::IErrorHandler& errObj() const { return errObj_; }
    shell::SettingsStore& settings() const { return settings_; }

private:
    shell::Prompter& prompter_;
    shell::IErrorHandler& errObj_;
    shell::SettingsStore& settings_;
};

}  // namespace dataview
