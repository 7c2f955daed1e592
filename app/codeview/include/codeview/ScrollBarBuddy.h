#pragma once

#include <cstdint>

class QScrollBar;

// Maps a 16-bit scroll bar (0 to 32767) onto positions 0 to MaxValue, for a drawing larger than the
// bar's range: an arrow click (the bar's small change) moves the position by 100, a click on the
// track (its large change) by 1000, and any other move - a drag, a jump, a value set by the program
// - puts the position in proportion to the bar. After an arrow or track step the bar is set back
// to the place of the new position within the whole range.
//
// Moved is called from the bar's valueChanged. Setting the bar inside Moved emits valueChanged at
// once, so the owner calls Moved again before the first call returns; that nested call finds a
// jump and recomputes the position from the bar, and the first call returns what it left.
namespace codeview {

class ScrollBarBuddy {
public:
    std::int32_t CurrentValue() const { return currentValue_; }
    void SetCurrentValue(std::int32_t pValue) { currentValue_ = pValue; }
    std::int32_t MaxValue() const { return maxValue_; }
    void SetMaxValue(std::int32_t pValue) { maxValue_ = pValue; }

    void Init(QScrollBar* pScroll) { scrollBar_ = pScroll; }
    // A new range and position; the bar and the bar value the last Moved saw stay as they are.
    void Start(std::int32_t pMaxValue, std::int32_t pCurrentValue);
    // Classifies the bar's move since the last call, updates the position, may set the bar, and
    // returns the position. With MaxValue 0 a step leaves the position 0 and the bar alone.
    std::int32_t Moved();

private:
    void step(std::int32_t delta);

    QScrollBar* scrollBar_ = nullptr;
    std::int32_t currentValue_ = 0;
    std::int32_t maxValue_ = 0;
    std::int16_t lastBarValue_ = 0;
};

// The buddy of a vertical bar.
class VScrollBarBuddy : public ScrollBarBuddy {};
// The buddy of a horizontal bar.
class HScrollBarBuddy : public ScrollBarBuddy {};

}  // namespace codeview
