#pragma once

#include <QEventLoop>

#include <functional>

namespace wizardshared {

// Runs pWork on a thread of its own and waits for its end in a local event loop of pEvents, so
// that the windows repaint and timers run meanwhile; pWork's failure is raised here. pWork touches
// no widget, and the caller keeps what it reads from changing until it ends (the controls
// disabled, or the user's input left waiting). pGate, when given, runs first on the work's thread
// (tests hold the work there).
void RunAwayFromWindow(const std::function<void()>& pWork,
                       QEventLoop::ProcessEventsFlags pEvents = QEventLoop::AllEvents,
                       const std::function<void()>& pGate = {});

}  // namespace wizardshared
