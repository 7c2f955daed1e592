/*
 * Shares one application object among nested exports, made on first need while at least one is
 * running.
 */
#include "ScriptApplication.h"

#include "platform/ApplicationScope.h"

#include <optional>

namespace engine {

namespace {

std::optional<platform::ApplicationScope> application;
int runningExports = 0;

}  // namespace

ExportApplication::ExportApplication() : hadApplication_(application.has_value())
{
    ++runningExports;
}

ExportApplication::~ExportApplication()
{
    --runningExports;
    // An export nested after the object was made leaves it to the outer one.
    if (!hadApplication_)
        application.reset();
}

void NeedScriptApplication()
{
    if (runningExports > 0 && !application)
        application.emplace();
}

}  // namespace engine
