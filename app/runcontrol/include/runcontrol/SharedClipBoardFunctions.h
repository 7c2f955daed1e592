#pragma once

class QWidget;

namespace runcontrol::SharedClipBoardFunctions {

// Puts a picture of the widget as it is shown on the clipboard, replacing what was there. A
// widget of no size, or a clipboard that cannot be had, copies nothing and reports nothing.
void CopyPictureToClipboard(QWidget* control);

}  // namespace runcontrol::SharedClipBoardFunctions
