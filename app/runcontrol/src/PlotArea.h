#pragma once

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace runcontrol {

// The chart's plot area: a picture that the chart draws into and that painting only copies.
class PlotArea final : public QWidget {
public:
    explicit PlotArea(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("pic")); }

    QPixmap& picture() { return picture_; }

    // A new picture of the area's size, filled with the colour.
    void renew(const QColor& background)
    {
        picture_ = QPixmap(size().expandedTo(QSize(1, 1)));
        picture_.fill(background);
        update();
    }

    void erase(const QColor& background)
    {
        if (!picture_.isNull())
            picture_.fill(background);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawPixmap(QPoint(0, 0), picture_);
    }

private:
    QPixmap picture_;
};

}  // namespace runcontrol
