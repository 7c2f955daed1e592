#pragma once

#include "shell/core/AppSettings.h"
#include "shell/core/IErrorHandler.h"
#include "shell/core/MRUManagement.h"
#include "shell/core/Prompter.h"
#include "shell/core/SettingsStore.h"

#include "utilities/FileShared.h"

#include <QString>

#include <memory>

namespace shell {

// The program-wide objects that start-up makes once and hands to the main window and every
// component: the reader of "app.xml", the error handler, the user's decimal separator, the
// prompter, the per-user settings store, the recent-files list and the shell's file helper.
// Nothing in the program keeps them in globals; whoever needs one is given the context (by
// reference; it outlives every window).
class ShellContext {
public:
    // The error handler is Errwarden over the prompter until setErrObj replaces it.
    ShellContext(AppSettings pAppSettings, std::unique_ptr<Prompter> pPrompter);
    ~ShellContext();
    ShellContext(const ShellContext&) = delete;
    ShellContext& operator=(const ShellContext&) = delete;

    // "app.xml" of the program folder.
    const AppSettings& appSettings() const { return appSettings_; }
    // The error handler every failure is reported to, the settings store's among them.
    IErrorHandler& errObj() { return *errObj_; }
    void setErrObj(std::unique_ptr<IErrorHandler> pErrObj);
    // The user's decimal separator, read when the context was made; the float key filters use it.
    const QString& decimalSeparator() const { return decimalSeparator_; }
    void setDecimalSeparator(const QString& pSeparator) { decimalSeparator_ = pSeparator; }
    Prompter& prompter() { return *prompter_; }
    SettingsStore& settings() { return settings_; }
    const SettingsStore& settings() const { return settings_; }
    const FileShared& fileShared() const { return fileShared_; }
    // The recent-files list over the settings store; start-up calls its Init.
    MRUManagement& mru() { return mru_; }

private:
    AppSettings appSettings_;
    std::unique_ptr<Prompter> prompter_;
    std::unique_ptr<IErrorHandler> errObj_;
    QString decimalSeparator_;
    SettingsStore settings_;
    FileShared fileShared_;
    MRUManagement mru_{settings_};
};

}  // namespace shell
