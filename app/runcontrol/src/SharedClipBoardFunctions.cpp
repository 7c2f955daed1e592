/*
 * Passes a widget on to the shell's copy function once it is known to have an area.
 */
#include "runcontrol/SharedClipBoardFunctions.h"

#include "shell/ClipboardFunctions.h"

#include <QWidget>

namespace runcontrol::SharedClipBoardFunctions {

void CopyPictureToClipboard(QWidget* control)
{
    if (control == nullptr || control->width() <= 0 || control->height() <= 0)
        return;
    shell::CopyChartToClipboard(*control);
}

}  // namespace runcontrol::SharedClipBoardFunctions
