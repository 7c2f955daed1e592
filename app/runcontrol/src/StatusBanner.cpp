/*
 * Runs one label as a banner by animating its fixed width; Show and Hide both stop a running
 * animation first, since its next step would overwrite the width they set.
 */
#include "StatusBanner.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QVariantAnimation>

#include <algorithm>

namespace runcontrol {

namespace {

constexpr int UnrollMilliseconds = 250;

}  // namespace

StatusBanner::StatusBanner(QLabel& pLabel, int pFullWidth)
    : label_(pLabel), fullWidth_(pFullWidth), unroll_(std::make_unique<QVariantAnimation>())
{
    label_.setAlignment(Qt::AlignCenter);
    label_.setFixedWidth(fullWidth_);
    label_.hide();
    unroll_->setDuration(UnrollMilliseconds);
    unroll_->setEasingCurve(QEasingCurve::OutCubic);
    // The label is the connection's context, so the connection ends with it.
    QObject::connect(unroll_.get(), &QVariantAnimation::valueChanged, &label_,
                     [this](const QVariant& width) { label_.setFixedWidth(width.toInt()); });
}

StatusBanner::~StatusBanner() = default;

void StatusBanner::Show(const QString& pText)
{
    unroll_->stop();
    label_.setText(pText);
    // The band starts as wide as its text, so the text reads from the first moment.
    const int textWidth = QFontMetrics(label_.font()).horizontalAdvance(pText) + 2 * label_.frameWidth() + 8;
    // With a full width of 260 and a text needing 90 pixels, the band grows from 90 to 260; a
    // longer text starts at 260.
    const int start = std::min(textWidth, fullWidth_);
    label_.setFixedWidth(start);
    label_.show();
    unroll_->setStartValue(start);
    unroll_->setEndValue(fullWidth_);
    unroll_->start();
    QCoreApplication::processEvents();
}

void StatusBanner::Hide()
{
    unroll_->stop();
    label_.setFixedWidth(fullWidth_);
    label_.clear();
    label_.hide();
}

bool StatusBanner::Visible() const
{
    // isHidden reads the label's own state, so a shown banner counts even while its window is not
    // visible.
    return !label_.isHidden();
}

}  // namespace runcontrol
