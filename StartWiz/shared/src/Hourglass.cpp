/*
 * Shows the wait cursor for as long as an object lives; nested objects stack.
 */
#include "wizardshared/Hourglass.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace wizardshared {

Hourglass::Hourglass()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Lets the cursor appear before long work starts, while user input stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

Hourglass::~Hourglass()
{
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace wizardshared
