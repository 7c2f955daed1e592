/*
 * Keeps a chart on screen in step with data_ and makes pictures of it for painting and the
 * clipboard. A change to data_ marks the drawing stale and queues one rebuild on the event loop,
 * while DrawnChart rebuilds at once if one is due. Render builds a second chart straight from
 * data_, so Picture and EditCopy show the current data even while a rebuild is still waiting.
 */
#include "results/ChartControl.h"

#include "ChartScene.h"

#include "utilities/Twips.h"

#include <QClipboard>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

namespace {

// The picture size while the control has not been laid out.
constexpr QSize DefaultPictureSize(640, 480);

int buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// The flags add up: Shift with Alt gives 1 | 4 = 5.
int shiftCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

QChart* newChart()
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    return chart;
}

}  // namespace

ChartControl::ChartControl(QWidget* parent) : QWidget(parent), view_(new QChartView(this)), chart_(newChart())
{
    view_->setChart(chart_);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::NoFrame);
    // Mouse presses reach the viewport rather than the view itself, so the filter has to sit
    // there.
    view_->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    data_.SetChangeListener([this] { scheduleRedraw(); });
    BuildChart(data_, *chart_);
}

ChartControl::~ChartControl()
{
    // The listener captures this, and data_ outlives the destructor's body, so the link is cut
    // first.
    data_.SetChangeListener({});
}

void ChartControl::scheduleRedraw()
{
    stale_ = true;
    // Several changes before the event loop runs again share one rebuild.
    if (queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            queued_ = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ChartControl::redraw()
{
    // DrawnChart may have rebuilt already; the queued call then has nothing left to do.
    if (!stale_)
        return;
    stale_ = false;
    BuildChart(data_, *chart_);
}

QChart* ChartControl::DrawnChart()
{
    redraw();
    return chart_;
}

void ChartControl::SetToolTipText(const QString& text)
{
    toolTip_ = text;
    setToolTip(text);
    chart_->setToolTip(text);
}

QSize ChartControl::layoutSize() const
{
    const QSize own = size();
    // Both sides must reach 50 pixels: 300 by 40 still gives 640 by 480.
    return own.width() >= 50 && own.height() >= 50 ? own : DefaultPictureSize;
}

void ChartControl::Render(QPainter& painter, const QRectF& target)
{
    // A chart of its own, so that the one on screen keeps its layout.
    QGraphicsScene scene;
    QChart* chart = newChart();
    scene.addItem(chart);
    BuildChart(data_, *chart);
    chart->setToolTip(toolTip_);
    const QSize size = layoutSize();
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    // No event loop runs before the painting below, so the layout is settled here.
    if (chart->layout())
        chart->layout()->activate();
    scene.setSceneRect(chart->geometry());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, target, chart->geometry(), Qt::KeepAspectRatio);
    painter.restore();
}

QImage ChartControl::Picture()
{
    QImage image(layoutSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the chart may not cover them all.
    image.fill(Qt::white);
    QPainter painter(&image);
    Render(painter, QRectF(image.rect()));
    return image;
}

void ChartControl::EditCopy()
{
    QGuiApplication::clipboard()->setImage(Picture());
}

bool ChartControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint at = view_->viewport()->mapTo(this, press->position().toPoint());
        emit MouseDown(buttonCode(press->button()), shiftCode(press->modifiers()), twips::fromPixels(at.x()),
                       twips::fromPixels(at.y()));
    }
    // The press is only observed; it goes on to the chart view as usual.
    return QWidget::eventFilter(watched, event);
}
