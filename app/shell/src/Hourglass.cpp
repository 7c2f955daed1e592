/*
 * Shows the wait cursor for as long as an object lives and can suspend one window's repainting
 * meanwhile. The destructor undoes both, so they also end when an exception leaves the scope.
 */
#include "shell/Hourglass.h"

#include <QApplication>
#include <QWidget>

namespace shell {

namespace {

void showWaitCursor()
{
    // Changes an existing override instead of stacking another on it.
    if (QApplication::overrideCursor() == nullptr)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::changeOverrideCursor(Qt::WaitCursor);
}

void showNormalPointer()
{
    // Empties the whole stack, including overrides set elsewhere.
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}

}  // namespace

Hourglass::Hourglass()
{
    Wait();
}

Hourglass::~Hourglass()
{
    UnLockWindow();
    showNormalPointer();
}

void Hourglass::Default()
{
    showNormalPointer();
}

void Hourglass::Wait()
{
    showWaitCursor();
    QCoreApplication::processEvents();
}

void Hourglass::LockWindow(QWidget* pWindow)
{
    // Holds one window at a time; further requests are ignored until UnLockWindow.
    if (pWindow == nullptr || locked_ != nullptr)
        return;
    pWindow->setUpdatesEnabled(false);
    locked_ = pWindow;
}

void Hourglass::UnLockWindow()
{
    if (locked_ != nullptr)
        locked_->setUpdatesEnabled(true);
    locked_ = nullptr;
}

}  // namespace shell
