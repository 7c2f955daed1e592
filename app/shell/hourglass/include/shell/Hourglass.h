#pragma once

#include <QPointer>

class QWidget;

namespace shell {

// A wait cursor for the life of the object; made for the span of a command that takes noticeable
// time. Creating it shows the hourglass and lets pending events run once, user input excepted
// (it stays queued until the command is done); one made with Events::Hold runs none. Each object
// pushes one cursor onto the application's cursor stack and its end takes that one off again, also
// when the command leaves through a failure: an inner Hourglass's end leaves the outer one's
// hourglass showing.
class Hourglass {
public:
    // Whether showing the hourglass lets pending events run.
    enum class Events {
        RunOnce,  // once, user input excepted (the common case)
        Hold,     // none: for a command whose state a timer or a deferred call must not change
    };

    explicit Hourglass(Events pEvents = Events::RunOnce);
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

    // The normal pointer in place of the hourglass, before a dialog or a message.
    void Default();
    // The hourglass again, and pending events (user input excepted) run once unless held.
    void Wait();
    // Stops the window's drawing until UnLockWindow or the end of the object.
    void LockWindow(QWidget* pWindow);
    void UnLockWindow();

private:
    void RunPendingEvents() const;

    Events events_;
    QPointer<QWidget> locked_;
};

}  // namespace shell
