#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

// What the number-box tests do as the user: a paste through the box's own menu, and the tip in
// sight put away at once.
namespace boxinput {

// Pastes the clipboard through the Paste of the box's own menu, as the right mouse button opens it.
inline void pasteByMenu(QLineEdit& box)
{
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&box, &open);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QLineEdit::tr("&Paste")))
            paste = action;
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    // As a click on the item: the menu closes and the box has the focus back, then the item acts
    // (the offscreen platform gives no focus back by itself).
    menu->hide();
    box.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(box.window()));
    box.setFocus(Qt::PopupFocusReason);
    QCoreApplication::processEvents();
    paste->trigger();
    menu->close();
    // The item pastes once the menu is gone, from a zero timer of this thread.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

// Hides the tip in sight at once, as any focus change does (QToolTip::hideText waits a moment).
inline void hideTipNow()
{
    QObject anyObject;
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(&anyObject, &focusOut);
    EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace boxinput
