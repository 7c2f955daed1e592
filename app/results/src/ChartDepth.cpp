/*
 * Paints line and area series as an oblique 3-D box on top of a chart. ShowDepthScene replaces any
 * earlier DepthItem with a new one, a child of the chart that holds its own copy of the scene.
 * Each paint first measures the box from the chart's current plot area, then draws the walls, the
 * series from back to front and the labels. All drawing passes through at(), which turns a row, a
 * value and a depth into a position in the chart.
 */
#include "ChartDepth.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>
#include <QtCharts/QChart>

#include <algorithm>
#include <cmath>

namespace {

// RemoveDepthScene finds the item among the chart's children by this type, so no other child item
// may use it.
constexpr int kDepthItemType = QGraphicsItem::UserType + 3;

// The oblique view: a step into depth moves right and up.
constexpr double kAcross = 0.71;
// A depth of 100 moves a point 71 pixels right and 50 up.
constexpr double kUp = 0.5;

// The chart is the parent item and deletes this one with itself, so the reference to it stays
// valid for the item's life.
class DepthItem final : public QGraphicsItem {
public:
    DepthItem(QChart& chart, DepthScene scene) : QGraphicsItem(&chart), chart_(chart), scene_(std::move(scene))
    {
        // Over the (empty) series of the chart, under its legend.
        setZValue(2);
    }

    int type() const override { return kDepthItemType; }
    // The whole chart, not just the plot area, because the series and labels are placed from
    // measurements that change with the chart.
    QRectF boundingRect() const override { return chart_.boundingRect(); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setFont(scene_.font);
        // Sets front_, depth_ and slot_, which the drawing calls below read. It runs at each paint
        // because the plot area follows the chart's size, and after setFont because the label
        // widths depend on the font.
        layOut(*painter);
        drawWalls(*painter);
        // Back to front, so that a series in front hides what stands behind it.
        for (std::size_t i = scene_.series.size(); i-- > 0;)
            drawSeries(*painter, scene_.series[i], static_cast<int>(i));
        drawLabels(*painter);
        painter->restore();
    }

private:
    // The front plane and the depth of the box, from the plot area and the labels' room.
    void layOut(const QPainter& painter)
    {
        const QRectF plot = chart_.plotArea();
        const QFontMetricsF metrics(painter.font());
        double labels = 0;
        for (const QString& text : scene_.values.texts)
            labels = std::max(labels, metrics.horizontalAdvance(text));
        double secondary = 0;
        for (const QString& text : scene_.secondaryValues.texts)
            secondary = std::max(secondary, metrics.horizontalAdvance(text));
        // Without row texts, only the lower half of the lowest value label needs room below the
        // box.
        const double under = scene_.rows.texts.isEmpty() ? metrics.height() / 2 : metrics.height() + 4;
        QRectF room = plot.adjusted(labels + 8, metrics.height() / 2, -(secondary > 0 ? secondary + 8 : 4), -under);
        // At least 1, so that an empty scene does not divide by zero for slot_.
        const double count = std::max<std::size_t>(1, scene_.series.size());
        // The depth takes a share of the room that grows with the series, up to a third.
        depth_ =
            std::min(std::min(room.width(), room.height()) * std::min(0.12 * count, 0.35), room.width() / kAcross / 3);
        // A plot area smaller than the labels' room would give a negative depth. Otherwise, three
        // series in a room of 400 by 300 get 300 * min(0.36, 0.35) = 105, below the cap of 400 /
        // 0.71 / 3 = 188, and so slots of 35.
        depth_ = std::max(depth_, 0.0);
        slot_ = depth_ / count;
        // The front plane sits at the lower left, leaving the back plane's shift inside the room:
        // with a depth of 105 in 400 by 300 it is about 325 wide and 247.5 high.
        front_ = QRectF(room.left(), room.top() + depth_ * kUp, std::max(1.0, room.width() - depth_ * kAcross),
                        std::max(1.0, room.height() - depth_ * kUp));
    }

    // Values outside low to high are held at the edge: with 0 to 10, a 12 lands on the top. An
    // empty range puts every value on the floor. X is not clamped, and xHigh must differ from
    // xLow.
    QPointF at(double x, double y, double z, double low, double high) const
    {
        const double xShare = (x - scene_.xLow) / (scene_.xHigh - scene_.xLow);
        const double yShare = high > low ? (std::clamp(y, low, high) - low) / (high - low) : 0;
        return {front_.left() + xShare * front_.width() + z * kAcross,
                front_.bottom() - yShare * front_.height() - z * kUp};
    }
    QPointF at(double x, double y, double z) const { return at(x, y, z, scene_.yLow, scene_.yHigh); }

    void drawWalls(QPainter& painter) const
    {
        const double x0 = scene_.xLow;
        const double x1 = scene_.xHigh;
        const double y0 = scene_.yLow;
        const double y1 = scene_.yHigh;
        // Back wall, left wall and floor are filled without outlines; the grid lines go over them
        // afterwards.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(236, 236, 236));
        painter.drawPolygon(QPolygonF{at(x0, y0, depth_), at(x1, y0, depth_), at(x1, y1, depth_), at(x0, y1, depth_)});
        painter.setBrush(QColor(222, 222, 222));
        painter.drawPolygon(QPolygonF{at(x0, y0, 0), at(x0, y0, depth_), at(x0, y1, depth_), at(x0, y1, 0)});
        painter.setBrush(QColor(210, 210, 210));
        painter.drawPolygon(QPolygonF{at(x0, y0, 0), at(x1, y0, 0), at(x1, y0, depth_), at(x0, y0, depth_)});

        QPen grid(QColor(170, 170, 170));
        grid.setWidthF(1);
        painter.setPen(grid);
        // Each value line runs back along the left wall and then across the back wall.
        for (const double v : scene_.values.values) {
            painter.drawLine(at(x0, v, 0), at(x0, v, depth_));
            painter.drawLine(at(x0, v, depth_), at(x1, v, depth_));
        }
        // Each row line runs back along the floor and then up the back wall.
        for (const double r : scene_.rows.values) {
            painter.drawLine(at(r, y0, 0), at(r, y0, depth_));
            painter.drawLine(at(r, y0, depth_), at(r, y1, depth_));
        }
        painter.setPen(QPen(QColor(90, 90, 90)));
        painter.drawLine(at(x0, y0, 0), at(x1, y0, 0));
        painter.drawLine(at(x0, y0, 0), at(x0, y1, 0));
    }

    void drawSeries(QPainter& painter, const DepthSeries& s, int slot) const
    {
        // A series fills the middle 70 % of its slot, which leaves gaps between neighbours: with
        // slots of 35, the second series reaches from 40.25 to 64.75.
        const double front = (slot + 0.15) * slot_;
        const double back = (slot + 0.85) * slot_;
        const QColor top = s.fill;
        const QColor side = s.fill.darker(130);
        QPen edge(s.pen.darker(140));
        edge.setWidthF(1);
        // An area stands on zero where its range includes it, else on the end nearest to zero: 5
        // to 20 gives 5, -8 to -2 gives -2.
        const double base = std::clamp(0.0, s.low, s.high);
        for (const QList<QPointF>& piece : s.pieces) {
            // Scaled by the series' own range, so that series on the secondary axis fit the same
            // box.
            const auto point = [&](qsizetype k, double z) { return at(piece[k].x(), piece[k].y(), z, s.low, s.high); };
            const auto floor = [&](qsizetype k, double z) { return at(piece[k].x(), base, z, s.low, s.high); };
            // A lone point has no segment to draw, so it becomes a single edge across the depth of
            // its series.
            if (piece.size() == 1) {
                painter.setPen(edge);
                painter.setBrush(s.fill);
                painter.drawPolygon(QPolygonF{point(0, front), point(0, back)});
                continue;
            }
            // The upper face, segment by segment, left to right.
            painter.setPen(edge);
            for (qsizetype k = 0; k + 1 < piece.size(); ++k) {
                // Rising segments take the darker shade, which makes the slopes visible.
                const bool rising = piece[k + 1].y() > piece[k].y();
                painter.setBrush(rising ? side : top);
                painter.drawPolygon(
                    QPolygonF{point(k, front), point(k + 1, front), point(k + 1, back), point(k, back)});
            }
            if (!scene_.area)
                continue;
            // The slab's right end and its front face.
            const qsizetype last = piece.size() - 1;
            painter.setBrush(side);
            // Depth moves to the right, so the right end of the slab is the one in view. The front
            // face is painted last, over the edges behind it.
            painter.drawPolygon(
                QPolygonF{floor(last, front), point(last, front), point(last, back), floor(last, back)});
            QPolygonF face;
            // The outline starts on the base at the left, follows the points and comes back down
            // at the right; the polygon closes along the base.
            face << floor(0, front);
            for (qsizetype k = 0; k < piece.size(); ++k)
                face << point(k, front);
            face << floor(last, front);
            painter.setBrush(s.fill);
            painter.drawPolygon(face);
        }
    }

    void drawLabels(QPainter& painter) const
    {
        painter.setPen(QPen(chart_.palette().color(QPalette::WindowText)));
        const QFontMetricsF metrics(painter.font());
        const double half = metrics.height() / 2;
        for (std::size_t i = 0; i < scene_.values.values.size(); ++i) {
            // Labels stand at the front edge of the left wall, right-aligned to end 6 pixels
            // before it.
            const QPointF p = at(scene_.xLow, scene_.values.values[i], 0);
            painter.drawText(QRectF(p.x() - 400 - 6, p.y() - half, 400, metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, scene_.values.texts.value(static_cast<qsizetype>(i)));
        }
        for (std::size_t i = 0; i < scene_.secondaryValues.values.size(); ++i) {
            // The secondary range is taken from a series whose range differs from the primary one,
            // the last such series if there are several. With none, no secondary labels are drawn.
            const DepthSeries* s = nullptr;
            for (const DepthSeries& candidate : scene_.series)
                if (candidate.low != scene_.yLow || candidate.high != scene_.yHigh)
                    s = &candidate;
            if (s == nullptr)
                break;
            // These labels stand at the back wall's right edge, where the grid lines end.
            const QPointF p = at(scene_.xHigh, scene_.secondaryValues.values[i], depth_, s->low, s->high);
            painter.drawText(QRectF(p.x() + 6, p.y() - half, 400, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             scene_.secondaryValues.texts.value(static_cast<qsizetype>(i)));
        }
        // Stops at the shorter list: rows without texts keep their grid lines but get no labels.
        for (std::size_t i = 0; i < scene_.rows.values.size() && i < static_cast<std::size_t>(scene_.rows.texts.size());
             ++i) {
            const QPointF p = at(scene_.rows.values[i], scene_.yLow, 0);
            painter.drawText(QRectF(p.x() - 200, p.y() + 2, 400, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                             scene_.rows.texts.value(static_cast<qsizetype>(i)));
        }
    }

    QChart& chart_;
    DepthScene scene_;
    // The box's front plane, where z is 0; z grows to depth_ at the back wall.
    QRectF front_;
    double depth_ = 0;
    double slot_ = 0;
};

// The axes, labels and bands of the other view leave the chart with this change: every view of it
// is painted again whole, not only the regions the items report.
void repaintWhole(QChart& pChart)
{
    pChart.update();
    // A chart that is not in a scene yet has no views to repaint.
    if (QGraphicsScene* scene = pChart.scene()) {
        scene->update();
        for (QGraphicsView* view : scene->views())
            view->viewport()->update();
    }
}

}  // namespace

void RemoveDepthScene(QChart& pChart)
{
    bool removed = false;
    // childItems returns a list of its own, so deleting a child, which also detaches it from the
    // chart, does not disturb the loop.
    for (QGraphicsItem* child : pChart.childItems())
        if (child->type() == kDepthItemType) {
            delete child;
            removed = true;
        }
    if (removed)
        repaintWhole(pChart);
}

void ShowDepthScene(QChart& pChart, DepthScene pScene)
{
    RemoveDepthScene(pChart);
    // The constructor makes the chart the item's parent and owner, so no pointer is kept here.
    new DepthItem(pChart, std::move(pScene));
    repaintWhole(pChart);
}
