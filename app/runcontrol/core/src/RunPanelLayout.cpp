#include "runcontrol/RunPanelLayout.h"

#include <algorithm>

namespace runcontrol {

namespace {

// The margin left of the run frame and right of the chart; the gap between them is what is left
// of the 200.
constexpr double Margin = 60;
// The run frame's caption stands above the chart's top.
constexpr double FrameAboveChart = 70;

}  // namespace

RunPanelLayout LayOutRunPanel(double pWidth, double pHeight, double pReportHeight, double pRunFrameWidth)
{
    RunPanelLayout layout;
    const RunPanelSize least = RunPanelMinimum(pReportHeight, pRunFrameWidth);
    pWidth = std::max(pWidth, least.width);
    pHeight = std::max(pHeight, least.height);
    layout.frReport = {0, 0, pWidth, pReportHeight};

    const double chartWidth = pWidth - pRunFrameWidth - 200;
    const double chartHeight = pHeight - pReportHeight - 250;
    const double runTop = pReportHeight + Margin;
    layout.frRunRepInt = {Margin, runTop, pRunFrameWidth, chartHeight + FrameAboveChart};
    layout.rtChart = {pWidth - Margin - chartWidth, runTop + FrameAboveChart, chartWidth, chartHeight};
    return layout;
}

RunPanelSize RunPanelMinimum(double pReportHeight, double pRunFrameWidth)
{
    return {pRunFrameWidth + 200 + ChartMinimumWidth, pReportHeight + 250 + ChartMinimumHeight};
}

}  // namespace runcontrol
