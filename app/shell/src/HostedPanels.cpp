/*
 * Holds the fixed table of hosted panels and finds a row by its kind. The table is built on the
 * first call and lives until the program ends, so references to it or its rows stay valid.
 */
#include "shell/HostedPanels.h"

#include <algorithm>

namespace shell {

const std::array<HostedPanel, 9>& HostedPanels()
{
    static const std::array<HostedPanel, 9> panels = {{
        {PanelKind::WdWebBrowser, "WdWebBrowser", "ctlMain", "MAIN", false},
        {PanelKind::ctlData, "ctlData", "ctlDataSets", "DATA", false},
        {PanelKind::ctlFunctions, "ctlFunctions", "ctlFuncs", "FUNCTIONSET", false},
        {PanelKind::ctlSettings, "ctlSettings", "ctlGenSetts", "SETTINGS", false},
        {PanelKind::ctlRun, "ctlRun", "ctlRunner", "RUN", false},
        {PanelKind::ctlCode, "ctlCode", "ctlRunCode", "CODE", true},
        {PanelKind::ctlResults, "ctlResults", "ctlRunResults", "RESULTS", true},
        {PanelKind::ctlTimeSeriesRes, "ctlTimeSeriesRes", "ctlResultsTimeSeries", "PREDICTIONS", true},
        {PanelKind::ctlHistory, "ctlHistory", "ctRunHistory", "HISTORY", true},
    }};
    return panels;
}

const HostedPanel& HostedPanelOf(PanelKind pKind)
{
    const auto& panels = HostedPanels();
    // The result is used without a test for the end, so every kind passed in needs a row; a new
    // kind means a new row and a larger array size.
    return *std::find_if(panels.begin(), panels.end(), [pKind](const HostedPanel& p) { return p.kind == pKind; });
}

}  // namespace shell
