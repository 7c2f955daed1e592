/*
 * Sets up a shell context whose prompts are scripted and whose errors are recorded, and sends the
 * user's INI settings to a temporary folder. QSettings::setPath does not affect existing QSettings
 * objects, so the SettingsFolder has to be made first.
 */
#include "shelltest/ShellTestContext.h"

#include "utilities/NumberedError.h"

#include <QSettings>

namespace shelltest {

SettingsFolder::SettingsFolder()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("config")));
}

SettingsFolder::~SettingsFolder() = default;

bool RecordingErrorHandler::ReportError(const NumberedError& pError, const QString& pSource, int32_t)
{
    reports.push_back(ErrorReport{pError.number(), pSource, pError.description()});
    return handled;
}

ShellTestContext::ShellTestContext()
{
    auto prompter = std::make_unique<ScriptedPrompter>();
    // Taken before ownership moves to the context, which must keep the prompter for this pointer
    // to stay valid.
    prompter_ = prompter.get();
    context_ = std::make_unique<shell::ShellContext>(shell::AppSettings::fromProgramFolder(), std::move(prompter));
    auto errors = std::make_unique<RecordingErrorHandler>();
    errors_ = errors.get();
    context_->setErrObj(std::move(errors));
    context_->mru().Init(4);
}

}  // namespace shelltest
