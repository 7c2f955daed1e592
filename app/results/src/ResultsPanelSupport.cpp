#include "ResultsPanelSupport.h"

namespace results::panel {

QString source(const char* pMember)
{
    return QStringLiteral("DOVRegressionTool_ctlResults_") + QLatin1String(pMember);
}

std::optional<View> ParseStatus(const QString& pStatus)
{
    if (pStatus == QStringLiteral("TABLE1"))
        return View{0, 1};
    if (pStatus == QStringLiteral("TABLE2"))
        return View{0, 2};
    if (pStatus == QStringLiteral("CHART1"))
        return View{1, 1};
    if (pStatus == QStringLiteral("CHART2"))
        return View{1, 2};
    return std::nullopt;
}

}  // namespace results::panel
