#pragma once

// The main window's layout, in twips, in the coordinates of the window's client area (below the
// menu bar; the toolbar at its top, the title strip under the toolbar, the status bar at its
// bottom). The window converts with utilities/Twips.h.
namespace shell {

struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

struct MainLayoutInput {
    // The requested left edge of the splitter.
    double x = 0;
    double outerWidth = 0;
    double clientHeight = 0;
    bool toolbarVisible = false;
    double toolbarHeight = 0;
    double titleStripTop = 0;
    double titleStripHeight = 300;
    bool statusBarVisible = false;
    double statusBarHeight = 0;
};

struct MainLayout {
    // The splitter's left edge actually used, which is also the tree's width.
    double x = 0;
    TwipsRect tree;
    // The splitter handle: left and top; its width is the window's business.
    TwipsRect splitter;
    // The rectangle of the hidden placeholder, which the active panel takes.
    TwipsRect placeholder;
    double title0Width = 0;
    double title1Left = 0;
    double title1Width = 0;
    // The placeholder in whole twips (halves to even), as the active panel receives it.
    TwipsRect panel;
};

// SizeControls: the splitter is kept at least 1500 from the left and 1500 from the right edge (the
// right bound wins in a narrow window); the placeholder starts 40 right of it and ends 160 short
// of the window's width; tree and placeholder run from under the title strip (and the toolbar,
// when shown) to the status bar (when shown); the splitter is 50 shorter than the tree.
MainLayout SizeControls(const MainLayoutInput& pInput);

// What the size of the first window depends on, in twips.
struct FirstWindowInput {
    // The designed default size, drawn for the designed font.
    double designWidth = 9000;
    double designHeight = 7000;
    // This platform's font over the designed one (the height of a line of text).
    double fontScale = 1;
    // The splitter's left edge, and the largest width and height that a panel needs to be whole.
    double splitter = 2310;
    double panelWidth = 0;
    double panelHeight = 0;
    // The window's height that is not the panel's: menu bar, toolbar, title strip, status bar.
    double chromeHeight = 0;
    // The room the screen has for the window (0: no bound).
    double roomWidth = 0;
    double roomHeight = 0;
};

struct WindowSize {
    double width = 0;
    double height = 0;
};

// The size of a window opened without a stored one: the designed size scaled to the font, made
// larger where a panel beside the tree (SizeControls' bounds) needs more to be whole, and no larger
// than the screen's room.
WindowSize FirstWindowSize(const FirstWindowInput& pInput);

// The bar that follows the pointer while the splitter is dragged: at the splitter handle's left
// and top, half its width (whole twips, divided without remainder) and 20 shorter.
TwipsRect SplitterBar(const TwipsRect& pHandle);

// Where the dragged bar stands for a pointer at pPosition (the handle's left plus the pointer's x
// on it): at least 250 from the window's left edge and 250 from its right edge (pWindowWidth).
double SplitterBarLeft(double pPosition, double pWindowWidth);

}  // namespace shell
