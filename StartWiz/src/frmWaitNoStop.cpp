/*
 * Builds a modeless dialog with a single centred line of text and turns down close requests that
 * come from the window system.
 */
#include "frmWaitNoStop.h"

#include "utilities/SettingsStore.h"
#include "utilities/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace Brevant {

// The window hints ask for a title bar but for no close button.
frmWaitNoStop::frmWaitNoStop(QWidget* pOwner)
    : QDialog(pOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmWaitNoStop"));
    setWindowTitle(QString::fromLatin1(ApplicationTitle));
    setModal(false);
    auto* label = new QLabel(QStringLiteral("Creating new Run. Please wait..."));
    label->setObjectName(QStringLiteral("lblWait"));
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips::toPixels(480), twips::toPixels(360), twips::toPixels(480), twips::toPixels(360));
    layout->addWidget(label);
}

void frmWaitNoStop::closeEvent(QCloseEvent* pEvent)
{
    // Spontaneous events come from the window system, such as a close by keyboard shortcut; a
    // close() call in the program is not one.
    if (pEvent->spontaneous())
        pEvent->ignore();
    else
        QDialog::closeEvent(pEvent);
}

}  // namespace Brevant
