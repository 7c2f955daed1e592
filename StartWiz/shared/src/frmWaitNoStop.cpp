/*
 * Shows a centred message in a modeless window while the program is at work. Close requests from
 * the window system are turned away, while the program's own close() call goes through.
 */
#include "wizardshared/frmWaitNoStop.h"

#include "utilities/SettingsStore.h"
#include "utilities/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace wizardshared {

// Customizing the frame with only the title hint leaves out the usual title bar buttons, the close
// button among them.
frmWaitNoStop::frmWaitNoStop(const QString& pMessage, QWidget* pOwner)
    : QDialog(pOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmWaitNoStop"));
    setWindowTitle(QString::fromLatin1(ApplicationTitle));
    setModal(false);
    auto* label = new QLabel(pMessage);
    label->setObjectName(QStringLiteral("lblWait"));
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips::toPixels(480), twips::toPixels(360), twips::toPixels(480), twips::toPixels(360));
    layout->addWidget(label);
}

void frmWaitNoStop::closeEvent(QCloseEvent* pEvent)
{
    if (pEvent->spontaneous())
        pEvent->ignore();
    else
        QDialog::closeEvent(pEvent);
}

void frmWaitNoStop::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        // On a screen 1920 pixels wide, a frame of 400 gets x = 960 - 200 = 760.
        move(area.width() / 2 - frameGeometry().width() / 2, area.height() / 2 - frameGeometry().height() / 2);
    }
}

}  // namespace wizardshared
