#pragma once

#include <QStringList>

class QWidget;

namespace shelltest {

// The controls of pPanel a user cannot reach, each as its object name and its rectangle in the
// panel: every shown, enabled control (button, list, box, slider, text or item view) that lies
// outside the panel and is not brought into view by the scroll bars of a scroll area holding it.
// The panel must have been shown and laid out.
QStringList UnreachableControls(const QWidget& pPanel);

}  // namespace shelltest
