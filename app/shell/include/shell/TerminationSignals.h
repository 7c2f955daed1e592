#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QSocketNotifier;

namespace shell {

// SIGTERM, SIGHUP and SIGINT (Ctrl+C in the terminal), taken from their handler into the event
// loop: while the object lives, the first of them calls pEnd there once, with the exit code of an end
// by that signal (ExitCodeOf). A signal that the program was started with ignored (SIGHUP under
// nohup, SIGINT in a background job) stays ignored. Only one object may live at a time.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void(int)> pEnd);
    ~TerminationSignals() override;

    // The exit code of a program ended by the signal: 128 and the signal's number, as a shell gives
    // for a process the signal killed (130 for SIGINT, 143 for SIGTERM).
    static constexpr int ExitCodeOf(int pSignal) { return 128 + pSignal; }

private:
    void arrived();

    std::function<void(int)> end_;
    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    // The signals whose handler is this object's.
    std::vector<int> handled_;
};

}  // namespace shell
