#pragma once

// What the panel's source files share: the loading flag's scope (FlagScope over loading_) and the
// error handling of its handlers.
#include "config/ctlSettings.h"

#include "utilities/FlagScope.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/ShellContext.h"

#include <utility>

namespace config {

// The error source of a procedure of the panel.
inline QString SettingsSource(const char* pProcedure)
{
    return QStringLiteral("DOVRegressionTool_ctlSettings_") + QLatin1String(pProcedure);
}

template <class Body>
void ctlSettings::Handle(const char* pHandler, Body&& pBody)
{
    shell::runReported(context_.errObj(), SettingsSource(pHandler), shell::OnFailure::Clear, std::forward<Body>(pBody));
}

}  // namespace config
