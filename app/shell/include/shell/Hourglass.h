#pragma once

class QWidget;

namespace shell {

// A wait cursor for the life of the object; made for the span of a command that takes noticeable
// time. Creating it lets pending events run once. Its end restores the normal pointer, also when
// the command leaves through a failure; an inner Hourglass's end already does.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

    // The normal pointer, before a dialog or a message.
    void Default();
    // The wait cursor again, and pending events run once.
    void Wait();
    // Stops the window's drawing until UnLockWindow or the end of the object.
    void LockWindow(QWidget* pWindow);
    void UnLockWindow();

private:
    QWidget* locked_ = nullptr;
};

}  // namespace shell
