#include "shell/ScrolledSurface.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace shell {

namespace {

class Surface final : public QWidget {
public:
    explicit Surface(std::function<void()> pResized) : resized_(std::move(pResized))
    {
        setObjectName(QStringLiteral("surface"));
    }

protected:
    void resizeEvent(QResizeEvent* pEvent) override
    {
        QWidget::resizeEvent(pEvent);
        if (resized_)
            resized_();
    }

private:
    std::function<void()> resized_;
};

// Moving the focus with the keyboard scrolls only as far as the focused control needs to be
// seen, not the wide margin a scroll area keeps by default.
class SurfaceScroller final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool pNext) override
    {
        if (!QWidget::focusNextPrevChild(pNext))
            return false;
        if (QWidget* focused = focusWidget();
            focused != nullptr && widget() != nullptr && widget()->isAncestorOf(focused))
            ensureWidgetVisible(focused, 0, 0);
        return true;
    }
};

QScrollArea* scrollerOf(const QWidget& pPanel)
{
    return pPanel.findChild<QScrollArea*>(QStringLiteral("surfaceScroller"), Qt::FindDirectChildrenOnly);
}

}  // namespace

QWidget& MakeScrolledSurface(QWidget& pPanel, std::function<void()> pResized)
{
    auto* area = new SurfaceScroller(&pPanel);
    area->setObjectName(QStringLiteral("surfaceScroller"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    auto* surface = new Surface(std::move(pResized));
    area->setWidget(surface);
    auto* layout = new QVBoxLayout(&pPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return *surface;
}

QSize WholeSize(const QWidget& pPanel)
{
    const QScrollArea* area = scrollerOf(pPanel);
    if (area == nullptr || area->widget() == nullptr)
        return pPanel.minimumSizeHint().expandedTo(pPanel.minimumSize());
    const QWidget& surface = *area->widget();
    return surface.minimumSizeHint().expandedTo(surface.minimumSize());
}

void ShowSurfaceFromLeft(const QWidget& pPanel)
{
    if (QScrollArea* area = scrollerOf(pPanel))
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
}

}  // namespace shell
