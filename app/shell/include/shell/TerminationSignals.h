#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QSocketNotifier;

namespace shell {

// SIGTERM and SIGHUP, taken from their handler into the event loop: while the object lives, each
// calls pEnd there once. A signal that the program was started with ignored (SIGHUP under nohup)
// stays ignored. Only one object may live at a time.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void()> pEnd);
    ~TerminationSignals() override;

private:
    void arrived();

    std::function<void()> end_;
    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    // The signals whose handler is this object's.
    std::vector<int> handled_;
};

}  // namespace shell
