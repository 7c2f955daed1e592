#include "PressWatch.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>

#include <utility>

namespace shell {

PressWatch::PressWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

PressWatch::~PressWatch() = default;

bool PressWatch::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press that its first receiver ignores goes on to the parents: the last one holds it.
        if (pWatched->isWidgetType()) {
            const auto& press = static_cast<const QMouseEvent&>(*pEvent);
            pressed_ = static_cast<QWidget*>(pWatched);
            button_ = press.button();
            globalPosition_ = press.globalPosition();
        }
        break;
    case QEvent::MouseMove:
        if (pressed_ && pWatched == pressed_)
            globalPosition_ = static_cast<const QMouseEvent&>(*pEvent).globalPosition();
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<const QMouseEvent&>(*pEvent).buttons() == Qt::NoButton)
            pressed_.clear();
        break;
    default:
        break;
    }
    return false;
}

void PressWatch::endPress()
{
    const QPointer<QWidget> widget = std::exchange(pressed_, nullptr);
    if (!widget)
        return;
    // A button released over itself would be clicked: it is let go as when the pointer leaves it.
    if (auto* button = qobject_cast<QAbstractButton*>(widget.data())) {
        if (button->autoRepeat())
            button->setDown(false);
        return;
    }
    // The controls that step while pressed, each of which ignores a release it holds no press for
    // (a press whose release went elsewhere unseen leaves no harm).
    if (qobject_cast<QAbstractSlider*>(widget.data()) == nullptr &&
        qobject_cast<QAbstractSpinBox*>(widget.data()) == nullptr)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, widget->mapFromGlobal(globalPosition_), globalPosition_, button_,
                        Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(widget, &release);
}

}  // namespace shell
