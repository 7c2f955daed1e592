#pragma once

#include "shelltest/ScriptedPrompter.h"

#include "shell/core/IErrorHandler.h"
#include "shell/core/ShellContext.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Support for the tests of every area of the program: a shell context made for one test, with
// its own settings folder, a scripted prompter and an error handler that records.
namespace shelltest {

// A fresh folder that holds the per-user settings store while the object lives. Make it before
// any settings store of the test.
class SettingsFolder {
public:
    SettingsFolder();
    ~SettingsFolder();
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    QString path() const { return dir_.path(); }
    // A path in the folder, for files a test makes beside the settings.
    QString filePath(const QString& pName) const { return dir_.filePath(pName); }

private:
    QTemporaryDir dir_;
};

// One report the error handler received.
struct ErrorReport {
    long number = 0;
    QString source;
    QString description;
};

// Records every report and answers `handled` as told (true at first).
class RecordingErrorHandler final : public shell::IErrorHandler {
public:
    bool ReportError(const NumberedError& pError, const QString& pSource, int32_t pValue) override;

    std::vector<ErrorReport> reports;
    bool handled = true;
};

// The shell context of a test: "app.xml" of the program folder, a settings folder of its own, a
// ScriptedPrompter and a RecordingErrorHandler; its recent-files list is initialised as start-up does.
class ShellTestContext {
public:
    ShellTestContext();

    shell::ShellContext& context() { return *context_; }
    ScriptedPrompter& prompter() { return *prompter_; }
    RecordingErrorHandler& errors() { return *errors_; }
    SettingsFolder& folder() { return folder_; }

private:
    SettingsFolder folder_;
    ScriptedPrompter* prompter_ = nullptr;
    RecordingErrorHandler* errors_ = nullptr;
    std::unique_ptr<shell::ShellContext> context_;
};

}  // namespace shelltest
