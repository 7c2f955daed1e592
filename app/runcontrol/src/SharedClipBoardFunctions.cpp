#include "runcontrol/SharedClipBoardFunctions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

namespace runcontrol::SharedClipBoardFunctions {

void CopyPictureToClipboard(QWidget* control)
{
    if (control == nullptr || control->width() <= 0 || control->height() <= 0)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return;
    const QImage picture = control->grab().toImage();
    if (!picture.isNull())
        clipboard->setImage(picture);
}

}  // namespace runcontrol::SharedClipBoardFunctions
