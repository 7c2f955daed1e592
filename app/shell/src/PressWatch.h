#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace shell {

// Follows the mouse press under way in the application. A modal window that opens during a press
// takes the pointer, so the control pressed never sees its release: a scroll bar, a slider or a
// spin box would repeat its step for ever. endPress ends the press as its release would.
class PressWatch final : public QObject {
public:
    PressWatch();
    ~PressWatch() override;
    PressWatch(const PressWatch&) = delete;
    PressWatch& operator=(const PressWatch&) = delete;

    // The control pressed stops repeating and leaves its pressed look: a slider or a spin box takes
    // a release, a repeating button is let go without being clicked.
    void endPress();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QPointer<QWidget> pressed_;
    Qt::MouseButton button_ = Qt::NoButton;
    QPointF globalPosition_;
};

}  // namespace shell
