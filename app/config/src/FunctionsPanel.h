#pragma once

// What the functions panel's source files share: the error sources.
#include "config/ctlFunctions.h"

#include "utilities/PassOver.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/ShellContext.h"

namespace config {

// The error source of a procedure of the panel.
inline QString FunctionsSource(const char* pProcedure)
{
    return QStringLiteral("DOVRegressionTool_ctlFunctions_") + QLatin1String(pProcedure);
}

}  // namespace config
