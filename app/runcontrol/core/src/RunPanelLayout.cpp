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
    layout.frReport = {0, 0, std::max(pWidth, 0.0), pReportHeight};

    const double chartWidth = std::max(pWidth - pRunFrameWidth - 200, 0.0);
    const double chartHeight = std::max(pHeight - pReportHeight - 250, 0.0);
    const double runTop = pReportHeight + Margin;
    layout.frRunRepInt = {Margin, runTop, pRunFrameWidth, chartHeight + FrameAboveChart};
    layout.rtChart = {pWidth - Margin - chartWidth, runTop + FrameAboveChart, chartWidth, chartHeight};
    return layout;
}

}  // namespace runcontrol
