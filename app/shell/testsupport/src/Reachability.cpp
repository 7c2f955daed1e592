/*
 * Lists the named, enabled controls of a panel that cannot be brought wholly into view. A control
 * is measured against the content of its nearest scroll area, then that area against the next one
 * outwards, until the panel's own rectangle decides. Nothing is scrolled: the ranges of the scroll
 * bars tell how far the view can go, so the layout must be up to date before the call.
 */
#include "shelltest/Reachability.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace shelltest {

namespace {

// Item views and text editors count through QAbstractScrollArea; a plain QScrollArea is only a
// container. Names starting with qt_ are Qt's own inner parts.
bool isControl(const QWidget& widget)
{
    if (widget.objectName().isEmpty() || widget.objectName().startsWith(QLatin1String("qt_")))
        return false;
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr || qobject_cast<const QLineEdit*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSlider*>(&widget) != nullptr ||
           (qobject_cast<const QAbstractScrollArea*>(&widget) != nullptr &&
            qobject_cast<const QScrollArea*>(&widget) == nullptr);
}

// The scroll area nearest above pWidget, below pPanel; null when there is none.
const QScrollArea* scrollerOf(const QWidget& pWidget, const QWidget& pPanel)
{
    for (const QWidget* up = pWidget.parentWidget(); up != nullptr && up != &pPanel; up = up->parentWidget())
        if (const auto* area = qobject_cast<const QScrollArea*>(up);
            area != nullptr && area->widget() != nullptr && area->widget()->isAncestorOf(&pWidget))
            return area;
    return nullptr;
}

// Allows one pixel over on each side: a left edge at -1 passes, at -2 it does not.
bool inside(const QRect& pInner, const QRect& pOuter)
{
    return pOuter.adjusted(-1, -1, 1, 1).contains(pInner);
}

// Whether the whole of pWidget can be brought into the panel's view.
bool reachable(const QWidget& pWidget, const QWidget& pPanel)
{
    const QScrollArea* area = scrollerOf(pWidget, pPanel);
    if (area == nullptr)
        return inside(QRect(pWidget.mapTo(&pPanel, QPoint(0, 0)), pWidget.size()), pPanel.rect());
    const QWidget& content = *area->widget();
    const QRect onContent(pWidget.mapTo(&content, QPoint(0, 0)), pWidget.size());
    const QSize view = area->viewport()->size();
    // Content 500 wide in a view 300 wide needs a horizontal maximum of at least 199, the 200
    // hidden pixels less one. Content smaller than the view gives a negative bound, which a
    // maximum of 0 meets.
    const bool scrollsFar = area->horizontalScrollBar()->maximum() >= content.width() - view.width() - 1 &&
                            area->verticalScrollBar()->maximum() >= content.height() - view.height() - 1;
    return inside(onContent, content.rect()) && scrollsFar && reachable(*area, pPanel);
}

}  // namespace

QStringList UnreachableControls(const QWidget& pPanel)
{
    QStringList unreachable;
    for (const QWidget* widget : pPanel.findChildren<QWidget*>()) {
        // isVisibleTo judges as if the panel were shown, so the panel need not be on screen;
        // controls on a hidden page are passed over.
        if (!isControl(*widget) || !widget->isVisibleTo(&pPanel) || !widget->isEnabled())
            continue;
        if (!reachable(*widget, pPanel)) {
            const QRect r(widget->mapTo(&pPanel, QPoint(0, 0)), widget->size());
            unreachable << QStringLiteral("%1 (%2,%3 %4x%5 in %6x%7)")
                               .arg(widget->objectName())
                               .arg(r.x())
                               .arg(r.y())
                               .arg(r.width())
                               .arg(r.height())
                               .arg(pPanel.width())
                               .arg(pPanel.height());
        }
    }
    return unreachable;
}

}  // namespace shelltest
