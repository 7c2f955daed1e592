/*
 * Turns bar moves into positions: Moved compares the bar with the value it last saw, and step
 * applies a fixed distance and puts the bar back in proportion.
 */
#include "codeview/ScrollBarBuddy.h"

#include "datasets/RoundHalfEven.h"

#include <QScrollBar>

namespace codeview {

namespace {

constexpr std::int32_t kArrowStep = 100;
constexpr std::int32_t kTrackStep = 1000;

}  // namespace

void ScrollBarBuddy::Start(std::int32_t pMaxValue, std::int32_t pCurrentValue)
{
    maxValue_ = pMaxValue;
    currentValue_ = pCurrentValue;
}

std::int32_t ScrollBarBuddy::Moved()
{
    if (scrollBar_ == nullptr)
        return currentValue_;
    const int value = scrollBar_->value();
    const auto delta = static_cast<std::int16_t>(value - lastBarValue_);
    // Stored before step runs, because setting the bar there calls Moved again, and that call must
    // measure from this value.
    lastBarValue_ = static_cast<std::int16_t>(value);
    const int small = scrollBar_->singleStep();
    const int large = scrollBar_->pageStep();
    if (delta == small)
        step(kArrowStep);
    else if (delta == -small)
        step(-kArrowStep);
    else if (delta == large)
        step(kTrackStep);
    else if (delta == -large)
        step(-kTrackStep);
    else if (scrollBar_->maximum() == 0)
        currentValue_ = 0;
    else {
        // The product is kept in single precision, and so is its quotient.
        const auto scaled = static_cast<float>(static_cast<double>(value) * maxValue_);
        // The maximum is not 0 here. Bar value 16384 of 32767 with maxValue_ 50000 gives about
        // 25000.76, so position 25001.
        const float place = scaled / static_cast<float>(scrollBar_->maximum());
        currentValue_ = static_cast<std::int32_t>(roundHalfEven(place));
    }
    return currentValue_;
}

void ScrollBarBuddy::step(std::int32_t delta)
{
    if (maxValue_ <= 0) {
        // Nothing to scroll: 0 / 0 has no place on the bar.
        currentValue_ = 0;
        return;
    }
    currentValue_ += delta;
    if (currentValue_ > maxValue_) {
        currentValue_ = maxValue_;
        scrollBar_->setValue(scrollBar_->maximum());
    } else if (currentValue_ < 0) {
        currentValue_ = 0;
        scrollBar_->setValue(scrollBar_->minimum());
    }
    // maxValue_ is above 0 here. currentValue_ is read afresh, since a setValue above may have
    // changed it through a nested Moved. Position 100 of 50000 on a bar up to 32767 gives 65.5, so
    // the bar goes to 66.
    const auto ratio = static_cast<float>(static_cast<double>(currentValue_) / maxValue_);
    const auto place = roundHalfEven(static_cast<double>(static_cast<float>(scrollBar_->maximum()) * ratio));
    scrollBar_->setValue(static_cast<int>(place));
}

}  // namespace codeview
