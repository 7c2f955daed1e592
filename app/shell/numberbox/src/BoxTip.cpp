#include "shell/BoxTip.h"

#include <QApplication>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace shell {

QString RefusedKeyText(const QString& pTyped)
{
    return QStringLiteral("\u201C%1\u201D cannot be typed here.").arg(pTyped);
}

void ShowBoxTip(QWidget& pControl, const QString& pText, const QRect& pArea)
{
    const QRect area = pArea.isNull() ? pControl.rect() : pArea;
    const auto show = [control = &pControl, pText, area] {
        QToolTip::showText(control->mapToGlobal(area.bottomLeft() + QPoint(0, 1)), pText, control);
    };
    QApplication::beep();
    show();
    // A tip shown as the focus leaves the control is hidden by the focus arriving elsewhere: it is
    // shown again once that is done.
    QTimer::singleShot(0, &pControl, [show] {
        if (!QToolTip::isVisible())
            show();
    });
}

}  // namespace shell
