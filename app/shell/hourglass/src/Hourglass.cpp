/*
 * Keeps one entry on the application's override cursor stack from constructor to destructor.
 * Default and Wait swap the top entry instead of pushing, so the single restore at the end stays
 * balanced.
 */
#include "shell/Hourglass.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace shell {

Hourglass::Hourglass(Events pEvents) : events_(pEvents)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunPendingEvents();
}

Hourglass::~Hourglass()
{
    UnLockWindow();
    QApplication::restoreOverrideCursor();
}

void Hourglass::Default()
{
    QApplication::changeOverrideCursor(Qt::ArrowCursor);
}

void Hourglass::Wait()
{
    QApplication::changeOverrideCursor(Qt::WaitCursor);
    RunPendingEvents();
}

void Hourglass::RunPendingEvents() const
{
    if (events_ == Events::RunOnce)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Hourglass::LockWindow(QWidget* pWindow)
{
    // While one window is locked, further requests are ignored.
    if (pWindow == nullptr || locked_ != nullptr)
        return;
    pWindow->setUpdatesEnabled(false);
    locked_ = pWindow;
}

void Hourglass::UnLockWindow()
{
    // The QPointer becomes null if the window was deleted while locked.
    if (locked_ != nullptr)
        locked_->setUpdatesEnabled(true);
    locked_ = nullptr;
}

}  // namespace shell
