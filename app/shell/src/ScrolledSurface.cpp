#include "shell/ScrolledSurface.h"

#include <QLabel>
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

// The scroll value that shows [pStart, pEnd) in a view of pView from pValue, moving as little as
// it can; a span wider than the view shows its start.
int revealing(int pValue, int pView, int pStart, int pEnd)
{
    if (pEnd - pStart > pView || pStart < pValue)
        return pStart;
    return pEnd > pValue + pView ? pEnd - pView : pValue;
}

// Moving the focus with the keyboard scrolls only as far as the focused control needs to be
// seen whole with its label, both ways, not the wide margin a scroll area keeps by default nor
// only the text cursor of a box, which is all that the scroll area's own rule shows of it.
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
            reveal(*focused);
        return true;
    }

private:
    QRect onSurface(const QWidget& pControl) const { return {pControl.mapTo(widget(), QPoint(0, 0)), pControl.size()}; }

    void reveal(const QWidget& pControl)
    {
        const QRect control = onSurface(pControl);
        QRect wanted = control;
        for (const QLabel* label : widget()->findChildren<QLabel*>())
            if (label->buddy() == &pControl && label->isVisible())
                wanted = wanted.united(onSurface(*label));
        const QSize view = viewport()->size();
        if (wanted.width() > view.width() || wanted.height() > view.height())
            wanted = control;
        QScrollBar& across = *horizontalScrollBar();
        QScrollBar& down = *verticalScrollBar();
        across.setValue(revealing(across.value(), view.width(), wanted.left(), wanted.right() + 1));
        down.setValue(revealing(down.value(), view.height(), wanted.top(), wanted.bottom() + 1));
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
