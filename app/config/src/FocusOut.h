#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace config {

// Calls pHandler on every event of type pType that pWidget receives; lives as the widget's child.
class FocusWatch final : public QObject {
public:
    FocusWatch(QWidget& pWidget, QEvent::Type pType, std::function<void()> pHandler)
        : QObject(&pWidget), type_(pType), handler_(std::move(pHandler))
    {
        pWidget.installEventFilter(this);
    }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == type_)
            handler_();
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    QEvent::Type type_;
    std::function<void()> handler_;
};

// Runs pHandler whenever pWidget loses the focus.
inline void OnFocusOut(QWidget& pWidget, std::function<void()> pHandler)
{
    new FocusWatch(pWidget, QEvent::FocusOut, std::move(pHandler));
}

}  // namespace config
