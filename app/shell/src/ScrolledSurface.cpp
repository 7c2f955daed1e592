#include "shell/ScrolledSurface.h"

#include <QScrollArea>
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

}  // namespace

QWidget& MakeScrolledSurface(QWidget& pPanel, std::function<void()> pResized)
{
    auto* area = new QScrollArea(&pPanel);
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

}  // namespace shell
