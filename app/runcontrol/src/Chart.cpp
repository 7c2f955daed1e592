/*
 * Draws a live line chart: values are stored as points and drawn segment by segment into the
 * PlotArea's picture, while axis labels, tick marks and legend lie on the widget around it. Init
 * creates the series, and Redraw, run when a series is named or the widget is resized, gives the
 * plot its size and xStep_; both must come before points are added. AddPoint then stores a value,
 * holds it back or opens a new lap, as ChartLaps decides. Redraw replays the stored values, so
 * curves survive a resize, and drawPoints_ bounds the slots it reads.
 */
#include "runcontrol/Chart.h"

#include "runcontrol/ChartLaps.h"
#include "runcontrol/SharedClipBoardFunctions.h"

#include "shell/core/ErrorReport.h"
#include "utilities/NumberedError.h"
#include "utilities/Twips.h"

#include "PlotArea.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace runcontrol {

namespace {

const QString kSource = QStringLiteral("DOVRegressionTool_Chart_");

// The low byte is red, the next green, the third blue: 0x0080FF gives red 255, green 128, blue 0.
QColor colourOf(uint32_t value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QLabel* label(QWidget* parent, const char* name, int index, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setProperty("index", index);
    l->adjustSize();
    return l;
}

// The labels sit in no layout, so a new text needs adjustSize before the label's width is used for
// placing.
void setText(QLabel* l, const QString& text)
{
    l->setText(text);
    l->adjustSize();
}

// Lengths of a widget in twips.
int twipsWidth(const QWidget* w)
{
    return twips::fromPixels(w->width());
}
int twipsHeight(const QWidget* w)
{
    return twips::fromPixels(w->height());
}
int twipsLeft(const QWidget* w)
{
    return twips::fromPixels(w->x());
}
int twipsTop(const QWidget* w)
{
    return twips::fromPixels(w->y());
}

void moveTo(QWidget* w, int left, int top)
{
    w->move(twips::toPixels(left), twips::toPixels(top));
}

}  // namespace

Chart::Chart(shell::IErrorHandler& errObj, QWidget* parent) : QWidget(parent), errObj_(errObj), pic_(new PlotArea(this))
{
    setProperty("BindKind", QStringLiteral("Chart"));
    pic_->setGeometry(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        // Index 0 belongs to the left axis and 1 to the right, as layOut places them.
        lblScale_[static_cast<size_t>(i)] = label(this, "lblScale", i, QStringLiteral("0"));
        lblOrigin_[static_cast<size_t>(i)] = label(this, "lblOrigin", i, QStringLiteral("0"));
    }
    // This first legend label stays for the chart's life; initChart deletes just the ones after
    // it.
    lblLegend_.append(label(this, "lblLegend", 0, QString()));
}

Chart::~Chart() = default;

void Chart::IncrementDrawPoints()
{
    const bool held = std::any_of(held_.begin(), held_.end(), [](const HeldPoint& h) { return h.present; });
    drawPoints_ = ChartLaps::DrawPointsAfter(drawPoints_, held, lapHeld_);
}

// Filling the picture wipes the curves too. Their points stay stored, and the next Redraw brings
// them back.
void Chart::SetBackColor(const QColor& pValue)
{
    backColor_ = pValue;
    erasePlot();
}

QString Chart::LeftAxisMaxValue() const
{
    return leftAxisShowsMax_ ? leftAxisAside_ : lblScale_[0]->text();
}

// A text of five or more characters is too wide for the axis: "1000" is shown as it is, "10000"
// shows "Max" and is kept aside, so that LeftAxisMaxValue and the saved state still give the full
// text.
void Chart::SetLeftAxisMaxValue(const QString& pValue)
{
    leftAxisShowsMax_ = pValue.size() >= 5;
    leftAxisAside_ = leftAxisShowsMax_ ? pValue : QString();
    setText(lblScale_[0], leftAxisShowsMax_ ? QStringLiteral("Max") : pValue);
}

QString Chart::RightAxisMaxValue() const
{
    return lblScale_[1]->text();
}

void Chart::SetRightAxisMaxValue(const QString& pValue)
{
    setText(lblScale_[1], pValue);
}

// The setters go through here and raise error 9 for an unknown series, where AddPoint passes it
// over quietly.
ChartSeries& Chart::series(int32_t pSeries)
{
    if (!ready() || pSeries < 0 || pSeries >= SeriesCount)
        throw NumberedError(9, QStringLiteral("Chart"), QStringLiteral("Subscript out of range"));
    return (*series_)[static_cast<size_t>(pSeries)];
}

const ChartSeries* Chart::Series(int32_t pSeries) const
{
    if (!ready() || pSeries < 0 || pSeries >= SeriesCount)
        return nullptr;
    return &(*series_)[static_cast<size_t>(pSeries)];
}

void Chart::SetSeriesColor(int32_t pSeries, uint32_t pColour)
{
    series(pSeries).Colour = pColour;
}

void Chart::SetSeriesCurrentPoint(int32_t pSeries, int32_t pCurrentPoint)
{
    series(pSeries).CurrentPoint = pCurrentPoint;
}

void Chart::SetSeriesVisibility(int32_t pSeries, bool pShow)
{
    series(pSeries).Visible = pShow;
}

void Chart::SetSeriesMaxValue(int32_t pSeries, float pValue)
{
    series(pSeries).MaxValue = pValue;
}

void Chart::SetSeriesName(int32_t pSeries, const QString& pName)
{
    shell::runReported(errObj_, kSource + QStringLiteral("SetSeriesName"), shell::OnFailure::Raise,
                       [&] { nameSeries(pSeries, pName); });
}

// Series 0 reuses the permanent label, and another series appends a new one. placeLegend pairs
// label i with series i, so after an Init the series must be named once each, in the order 0, 1,
// 2.
void Chart::nameSeries(int32_t pSeries, const QString& pName)
{
    series(pSeries).Name = pName;
    if (pSeries == 0) {
        setText(lblLegend_.front(), pName);
    } else {
        QLabel* entry = label(this, "lblLegend", static_cast<int>(lblLegend_.size()), pName);
        entry->move(lblLegend_.front()->pos());
        entry->show();
        lblLegend_.append(entry);
    }
    Redraw();
}

void Chart::Init()
{
    shell::runReported(errObj_, kSource + QStringLiteral("Init"), shell::OnFailure::Raise, [&] { initChart(); });
}

// The plot shrinks to nothing here, so a Redraw must follow before points can be placed.
void Chart::initChart()
{
    eraseSurface();
    erasePlot();
    pic_->setGeometry(0, 0, 0, 0);
    series_ = std::make_unique<std::array<ChartSeries, SeriesCount>>();
    while (lblLegend_.size() > 1)
        delete lblLegend_.takeLast();
    resetChart();
}

void Chart::Reset()
{
    shell::runReported(errObj_, kSource + QStringLiteral("Reset"), shell::OnFailure::Raise, [&] { resetChart(); });
}

// The counters go back to 0, while colours, names, maxima and axis texts stay. LastPoint at 0
// keeps Redraw from replaying the old slots.
void Chart::resetChart()
{
    if (!ready())
        return;
    erasePlot();
    for (ChartSeries& s : *series_) {
        s.CurrentPoint = 0;
        s.LastPoint = 0;
    }
    drawPoints_ = 0;
    forgetHeldPoints();
}

void Chart::forgetHeldPoints()
{
    held_.fill(HeldPoint{});
    lapHeld_ = false;
}

// Wipes the drawing but not the points: the next Redraw shows them again, unlike after Reset.
void Chart::Clear()
{
    erasePlot();
    eraseSurface();
}

void Chart::erasePlot()
{
    pic_->erase(backColor_);
}

void Chart::eraseSurface()
{
    ticks_.clear();
    update();
}

void Chart::AddPoint(int32_t pSeries, float pValue, bool IsValid)
{
    if (!ready() || pSeries < 0 || pSeries >= SeriesCount)
        return;
    ChartSeries& s = (*series_)[static_cast<size_t>(pSeries)];
    HeldPoint& held = held_[static_cast<size_t>(pSeries)];
    const ChartLaps::PointStep step = ChartLaps::StepFor(s.CurrentPoint, held.present);
    if (step == ChartLaps::PointStep::Hold) {
        // A held point takes no slot yet: CurrentPoint stays, and the value waits until this
        // series opens its next lap.
        held = {pValue, IsValid, true};
        return;
    }
    if (step == ChartLaps::PointStep::OpenLap) {
        s.CurrentPoint = 0;
        startLap(pSeries);
        // The held value is the older one, so it takes slot 0 and the new value slot 1.
        if (held.present) {
            held.present = false;
            storePoint(s, held.value, held.valid);
        }
    }
    storePoint(s, pValue, IsValid);
}

void Chart::storePoint(ChartSeries& s, float pValue, bool IsValid)
{
    // No bound is checked here: AddPoint must have asked ChartLaps for the step first, as
    // CurrentPoint is used directly as a slot index.
    const int32_t c = s.CurrentPoint;
    ChartPoint& point = s.Points[static_cast<size_t>(c)];
    // The plot's rows run from 0 (MaxValue) to height - 1 (0).
    const float bottom = static_cast<float>(pic_->height() - 1);
    point.X = c == 0 ? 0.0f : s.Points[static_cast<size_t>(c - 1)].X + xStep_;
    // With a height of 201 the bottom row is 200; a value of 250 under a MaxValue of 1000 lands on
    // row 200 - 50 = 150.
    point.Y = bottom - pValue * bottom / s.MaxValue;
    point.Value = pValue;
    point.IsValid = IsValid;
    if (IsValid && s.Visible)
        drawSegment(s, c);
    s.CurrentPoint = c + 1;
    s.LastPoint = s.CurrentPoint;
}

// The first point of a new lap erases the last one; series that began the new lap earlier in the
// same generation are drawn again.
void Chart::startLap(int32_t pSeries)
{
    erasePlot();
    for (int32_t i = 0; i < SeriesCount; ++i) {
        const ChartSeries& other = (*series_)[static_cast<size_t>(i)];
        // A series at 0 has nothing to draw, and one at LapPoints still holds the finished lap
        // that was just erased.
        if (i == pSeries || !other.Visible || other.CurrentPoint <= 0 || other.CurrentPoint >= LapPoints)
            continue;
        for (int32_t j = 0; j < other.CurrentPoint; ++j)
            if (other.Points[static_cast<size_t>(j)].IsValid)
                drawSegment(other, j);
    }
}

void Chart::drawSegment(const ChartSeries& s, int32_t c)
{
    const ChartPoint& to = s.Points[static_cast<size_t>(c)];
    // The first point of a lap has no predecessor and is drawn as a dot, not joined to the lap
    // before.
    const ChartPoint& from = c == 0 ? to : s.Points[static_cast<size_t>(c - 1)];
    // A MaxValue of 0 makes Y infinite or not a number; such a point is stored but not drawn.
    if (!std::isfinite(to.Y) || !std::isfinite(from.Y) || pic_->picture().isNull())
        return;
    // Positions far outside the picture are cut off before they reach the painter.
    const auto pixel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1.0e6f, 1.0e6f))); };
    const QPoint a(pixel(from.X), pixel(from.Y));
    const QPoint b(pixel(to.X), pixel(to.Y));
    {
        QPainter painter(&pic_->picture());
        painter.setPen(QPen(colourOf(s.Colour), 0));
        if (c == 0)
            painter.drawPoint(b);
        else
            painter.drawLine(a, b);
    }
    // The segment may run upwards, so the rectangle is normalized before the repaint, with one
    // pixel to spare on each side.
    pic_->update(QRect(a, b).normalized().adjusted(-1, -1, 1, 1));
}

void Chart::Redraw()
{
    if (!ready())
        return;
    // The order matters: layOut sizes the plot, renew makes a picture of that size, xStep_ divides
    // its width by the lap's points, and placeLegend and the ticks read the positions just set.
    erasePlot();
    layOut();
    pic_->renew(backColor_);
    xStep_ = static_cast<float>(pic_->width()) / LapPoints;
    placeLegend();

    eraseSurface();
    const int plotLeft = twipsLeft(pic_);
    const int plotTop = twipsTop(pic_);
    const int plotWidth = twipsWidth(pic_);
    const int plotHeight = twipsHeight(pic_);
    const double step = plotHeight / 10.0;
    // Ten ticks on each side count up from the bottom. With the plot's top at 220 and its height
    // 3000 twips, they lie at 3210, 2910 and so on up to 510.
    for (int i = 0; i < 10; ++i) {
        const int y = twips::toPixels(plotTop + plotHeight - 10 - i * step);
        ticks_.append(QLine(twips::toPixels(plotLeft), y, twips::toPixels(plotLeft - 100), y));
        ticks_.append(QLine(twips::toPixels(plotLeft + plotWidth), y, twips::toPixels(plotLeft + plotWidth + 100), y));
    }
    update();

    for (int32_t i = 0; i < SeriesCount; ++i) {
        ChartSeries& s = (*series_)[static_cast<size_t>(i)];
        if (!s.Visible || s.LastPoint <= 0)
            continue;
        // Replaying through AddPoint computes X and Y anew for the current plot size. Writing
        // restarts at slot 0 and, while each replayed value stores one point, does not overtake
        // the reading at slot j.
        s.CurrentPoint = 0;
        for (int32_t j = 0; j < drawPoints_; ++j) {
            const ChartPoint& slot = s.Points[static_cast<size_t>(j)];
            if (slot.IsValid)
                AddPoint(i, slot.Value, true);
        }
    }
}

// Works in twips. For a chart 9000 wide with scale labels of 300, the plot starts at 480 and is
// 9000 - 300 - 860 = 7840 wide, so it ends at 8320 and the right label starts at 8620. A chart too
// small gives a plot of size 0, not a negative one.
void Chart::layOut()
{
    QLabel* left = lblScale_[0];
    QLabel* right = lblScale_[1];
    moveTo(left, 120, 120);
    const int plotLeft = twipsWidth(left) + 180;
    const int plotTop = 220;
    const int plotWidth = std::max(0, twips::fromPixels(width()) - twipsWidth(right) - 860);
    const int plotHeight = std::max(0, twips::fromPixels(height()) - 1000);
    pic_->setGeometry(twips::toPixels(plotLeft), twips::toPixels(plotTop), twips::toPixels(plotWidth),
                      twips::toPixels(plotHeight));
    moveTo(right, plotLeft + plotWidth + twipsWidth(right), twipsTop(left));
    QLabel* leftOrigin = lblOrigin_[0];
    moveTo(leftOrigin, twipsLeft(left) + twipsWidth(leftOrigin), plotTop + plotHeight - twipsHeight(leftOrigin) / 2);
    moveTo(lblOrigin_[1], twipsLeft(right) + 80, twipsTop(leftOrigin));
}

void Chart::placeLegend()
{
    const int top = twipsTop(lblOrigin_[0]) + twipsHeight(lblLegend_.front()) + 50;
    for (qsizetype i = 0; i < lblLegend_.size(); ++i) {
        QLabel* entry = lblLegend_[i];
        const ChartSeries* s = Series(static_cast<int32_t>(i));
        if (s == nullptr)
            continue;
        QPalette palette = entry->palette();
        palette.setColor(QPalette::WindowText, colourOf(s->Colour));
        entry->setPalette(palette);
        setText(entry, s->Name);
        // The first entry is aligned with the plot's left edge, the second centred on the widget,
        // the third aligned with the plot's right edge; a further one keeps its horizontal place.
        int left = twipsLeft(entry);
        if (i == 0)
            left = twipsLeft(pic_);
        else if (i == 1)
            left = twips::fromPixels(width()) / 2 - twipsWidth(entry) / 2;
        else if (i == 2)
            left = twipsLeft(pic_) + twipsWidth(pic_) - twipsWidth(entry);
        moveTo(entry, left, top);
    }
}

void Chart::EditCopy()
{
    SharedClipBoardFunctions::CopyPictureToClipboard(this);
}

void Chart::paintEvent(QPaintEvent*)
{
    if (ticks_.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
    painter.drawLines(ticks_);
}

void Chart::resizeEvent(QResizeEvent*)
{
    Redraw();
}

}  // namespace runcontrol
