#include "shell/Hourglass.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace shell {

namespace {

void runPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

Hourglass::Hourglass()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    runPendingEvents();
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
    runPendingEvents();
}

void Hourglass::LockWindow(QWidget* pWindow)
{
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
