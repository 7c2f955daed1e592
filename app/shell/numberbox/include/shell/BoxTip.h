#pragma once

#include <QRect>
#include <QString>

class QWidget;

// The tips with which a box refuses what the user typed or pasted.
namespace shell {

// The tip of refused characters: "“a” cannot be typed here."
QString RefusedKeyText(const QString& pTyped);
// Beeps and shows the text as the control's tip, under pArea of the control (under the whole
// control when pArea is null); shown as the focus leaves the control, it stays once the focus has
// arrived elsewhere.
void ShowBoxTip(QWidget& pControl, const QString& pText, const QRect& pArea = {});

}  // namespace shell
