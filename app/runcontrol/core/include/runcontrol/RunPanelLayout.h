#pragma once

#include "shell/core/MainLayout.h"

// The run panel's layout, in twips: the report frame across the top, the " Run " frame below it
// on the left and the live chart to its right, both reaching down to the panel's bottom.
namespace runcontrol {

// The sizes the panel is designed with.
inline constexpr double ReportDesignHeight = 1575;
inline constexpr double RunFrameDesignWidth = 4215;
// The smallest chart that still reads: a panel narrower or lower than the chart needs scrolls.
inline constexpr double ChartMinimumWidth = 4000;
inline constexpr double ChartMinimumHeight = 4250;

struct RunPanelLayout {
    shell::TwipsRect frReport;
    shell::TwipsRect frRunRepInt;
    shell::TwipsRect rtChart;
};

// The chart is as wide as the panel less the run frame and 200, as high as the panel less the
// report and 250, and never smaller than its minimum; the run frame is 70 higher than the chart.
RunPanelLayout LayOutRunPanel(double pWidth, double pHeight, double pReportHeight, double pRunFrameWidth);

// The smallest panel that shows the report, the run frame and the chart at its minimum whole.
struct RunPanelSize {
    double width = 0;
    double height = 0;
};
RunPanelSize RunPanelMinimum(double pReportHeight, double pRunFrameWidth);

}  // namespace runcontrol
