#pragma once

#include <QString>

namespace results::timeseries {

// "DOVRegressionTool_ctlTimeSeriesRes_" + the member's name.
inline QString seriesSource(const char* pMember)
{
    return QStringLiteral("DOVRegressionTool_ctlTimeSeriesRes_") + QLatin1String(pMember);
}

}  // namespace results::timeseries
