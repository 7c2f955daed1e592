#pragma once

#include <QSize>

#include <functional>

class QWidget;

namespace shell {

// The surface a panel lays its controls out on, so that the panel stays whole in any space the
// window gives it: the surface fills the panel inside a frameless scroll area, follows the panel's
// size but never gets smaller than its own minimum size (set on it) or its layout's minimum, and
// scroll bars reach the rest. pResized, when given, runs after every resize of the surface, for
// panels that place their controls themselves. The scroll area takes no keyboard focus, so the
// panel's tab order is its controls'. A control reached by the keyboard is scrolled into view only
// as far as it needs.
QWidget& MakeScrolledSurface(QWidget& pPanel, std::function<void()> pResized = {});

// The size at which the panel shows all of its surface without scroll bars (the panel's own
// minimum when it has no scrolled surface).
QSize WholeSize(const QWidget& pPanel);

// The panel's surface scrolled back to its left edge.
void ShowSurfaceFromLeft(const QWidget& pPanel);

}  // namespace shell
