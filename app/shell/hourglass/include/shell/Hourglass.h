#pragma once

#include <QPointer>

class QWidget;

namespace shell {

// A wait cursor for the life of the object; made for the span of a command that takes noticeable
// time. Creating it shows the hourglass and lets pending events run once, user input excepted
// (it stays queued until the command is done). Each object pushes one cursor onto the application's
// cursor stack and its end takes that one off again, also when the command leaves through a
// failure: an inner Hourglass's end leaves the outer one's hourglass showing.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

    // The normal pointer in place of the hourglass, before a dialog or a message.
    void Default();
    // The hourglass again, and pending events (user input excepted) run once.
    void Wait();
    // Stops the window's drawing until UnLockWindow or the end of the object.
    void LockWindow(QWidget* pWindow);
    void UnLockWindow();

private:
    QPointer<QWidget> locked_;
};

}  // namespace shell
