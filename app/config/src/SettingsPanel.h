#pragma once

// What the panel's source files share: the loading scope and the error handling of its handlers.
#include "config/ctlSettings.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/ShellContext.h"

#include <utility>

namespace config {

// Sets the loading flag for its life and puts the previous value back.
class ctlSettings::Loading {
public:
    explicit Loading(ctlSettings& pPanel) : panel_(pPanel), previous_(pPanel.loading_) { panel_.loading_ = true; }
    ~Loading() { panel_.loading_ = previous_; }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

private:
    ctlSettings& panel_;
    bool previous_;
};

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
