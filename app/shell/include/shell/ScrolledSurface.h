#pragma once

#include <functional>

class QWidget;

namespace shell {

// The surface a panel lays its controls out on, so that the panel stays whole in any space the
// window gives it: the surface fills the panel inside a frameless scroll area, follows the panel's
// size but never gets smaller than its own minimum size (set on it) or its layout's minimum, and
// scroll bars reach the rest. pResized, when given, runs after every resize of the surface, for
// panels that place their controls themselves. The scroll area takes no keyboard focus, so the
// panel's tab order is its controls'.
QWidget& MakeScrolledSurface(QWidget& pPanel, std::function<void()> pResized = {});

}  // namespace shell
