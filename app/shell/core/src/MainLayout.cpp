/*
 * Turns window measurements into positions and sizes for the tree, the splitter and the
 * placeholder, and limits how far the splitter may go. SizeControls settles the splitter's
 * position first, and the other widths and left edges follow from it. FirstWindowSize runs the
 * same width sum the other way, from a wanted panel to a window. Nothing is kept between calls.
 */
#include "shell/core/MainLayout.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

// The least distance of the splitter from either edge of the window.
constexpr double SplitterMargin = 1500;
// What the window's width holds beside the tree and the placeholder: the splitter's gap of 140
// and the right margin of 20.
constexpr double PlaceholderSpare = 140 + 20;

}  // namespace

MainLayout SizeControls(const MainLayoutInput& in)
{
    MainLayout out;
    double x = in.x;
    if (x < SplitterMargin)
        x = SplitterMargin;
    // Applied last, so this limit wins in a window narrower than twice the margin: at a width of
    // 2000, x becomes 500.
    if (in.outerWidth - SplitterMargin < x)
        x = in.outerWidth - SplitterMargin;
    out.x = x;

    out.tree.width = x;
    out.splitter.left = x;
    out.placeholder.left = x + 40;
    out.placeholder.width = in.outerWidth - out.tree.width - PlaceholderSpare;
    out.title0Width = out.tree.width;
    out.title1Left = out.placeholder.left + 20;
    out.title1Width = out.placeholder.width - 40;

    out.tree.top = in.toolbarVisible ? in.toolbarHeight + in.titleStripHeight : in.titleStripHeight;
    out.placeholder.top = out.tree.top;
    out.tree.height = in.statusBarVisible
                          ? in.clientHeight - (in.statusBarHeight + in.titleStripTop + in.titleStripHeight)
                          : in.clientHeight - (in.titleStripTop + in.titleStripHeight);
    out.placeholder.height = out.tree.height;
    out.splitter.top = out.tree.top;
    out.splitter.height = out.tree.height - 50;

    out.panel = TwipsRect{std::nearbyint(out.placeholder.left), std::nearbyint(out.placeholder.top),
                          std::nearbyint(out.placeholder.width), std::nearbyint(out.placeholder.height)};
    return out;
}

WindowSize FirstWindowSize(const FirstWindowInput& pInput)
{
    // The placeholder is the window's width less the splitter's left edge and the spare.
    const double treeWidth = std::max(pInput.splitter, SplitterMargin);
    // Each side takes the larger of the scaled design size and the size the panel needs. A
    // splitter at 1000 counts as 1500, so a panel 6000 wide needs 1500 + 160 + 6000 = 7660.
    WindowSize size{std::max(pInput.designWidth * pInput.fontScale, treeWidth + PlaceholderSpare + pInput.panelWidth),
                    std::max(pInput.designHeight * pInput.fontScale, pInput.chromeHeight + pInput.panelHeight)};
    // The room is applied after the needs and so overrides them; zero or less means no limit.
    if (pInput.roomWidth > 0)
        size.width = std::min(size.width, pInput.roomWidth);
    if (pInput.roomHeight > 0)
        size.height = std::min(size.height, pInput.roomHeight);
    return size;
}

TwipsRect SplitterBar(const TwipsRect& pHandle)
{
    // Rounded to a whole number first, so that the halving below is an integer division: 75 gives
    // 37.
    const auto width = static_cast<long long>(std::nearbyint(pHandle.width));
    return TwipsRect{pHandle.left, pHandle.top, static_cast<double>(width / 2), pHandle.height - 20};
}

double SplitterBarLeft(double pPosition, double pWindowWidth)
{
    constexpr double margin = 250;
    if (pPosition < margin)
        return margin;
    if (pPosition > pWindowWidth - margin)
        return pWindowWidth - margin;
    return pPosition;
}

}  // namespace shell
