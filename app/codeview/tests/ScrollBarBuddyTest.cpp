// The scroll-bar buddies on real bars, re-entered through valueChanged as the code panel does.
#include "codeview/ScrollBarBuddy.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <vector>

using namespace codeview;

namespace {

// A bar of the code panel with its buddy; every change of the bar calls Moved, as the panel's
// change handling does, and the answers are kept in order.
template <class Buddy>
struct BarWithBuddy {
    explicit BarWithBuddy(Qt::Orientation orientation, int small, int large) : bar(orientation)
    {
        bar.setRange(0, 32767);
        bar.setSingleStep(small);
        bar.setPageStep(large);
        buddy.Init(&bar);
        QObject::connect(&bar, &QScrollBar::valueChanged, [this] { answers.push_back(buddy.Moved()); });
    }

    QScrollBar bar;
    Buddy buddy;
    std::vector<int32_t> answers;
};

struct Case {
    const char* name;
    int32_t maxValue;
    int32_t startValue;  // the bar before the buddy's range is set
    int32_t startCurrent;
    int newValue;
    std::vector<int32_t> answers;  // nested call first
    int barAfter;
    int32_t currentAfter;
};

template <class Buddy>
void runCases(Qt::Orientation orientation)
{
    const Case cases[] = {
        {"arrow click, then the nested call", 5000, 0, 0, 1, {100, 100}, 655, 100},
        {"arrow after Start leaves the bar", 7000, 500, 0, 501, {100, 100}, 468, 100},
        {"drag to the end", 12345, 0, 0, 32767, {12345}, 32767, 12345},
        {"drag to the start", 12345, 16000, 0, 0, {0}, 0, 0},
        {"track step beyond the end", 500, 32000, 0, 32002, {500, 500}, 32767, 500},
        {"arrow to 0 is one step back", 5000, 1, 300, 0, {200, 200}, 1311, 200},
        {"nothing to scroll", 0, 0, 0, 1, {0}, 1, 0},
        {"drag with nothing to scroll", 0, 0, 0, 9000, {0}, 9000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarWithBuddy<Buddy> scroll(orientation, 1, 2);
        scroll.bar.setValue(c.startValue);
        scroll.buddy.Start(c.maxValue, c.startCurrent);
        scroll.answers.clear();
        scroll.bar.setValue(c.newValue);
        EXPECT_EQ(scroll.answers, c.answers);
        EXPECT_EQ(scroll.bar.value(), c.barAfter);
        EXPECT_EQ(scroll.buddy.CurrentValue(), c.currentAfter);
    }
}

}  // namespace

TEST(ScrollBarBuddyTest, VerticalAndHorizontalBuddiesFollowTheBar)
{
    runCases<VScrollBarBuddy>(Qt::Vertical);
    runCases<HScrollBarBuddy>(Qt::Horizontal);
}

TEST(ScrollBarBuddyTest, StepsUseTheBarsOwnChangesAndStopAtTheEnds)
{
    BarWithBuddy<HScrollBarBuddy> scroll(Qt::Horizontal, 100, 1000);
    scroll.buddy.Start(3000, 0);
    scroll.bar.setValue(1000);  // one large change: 1000 on, the bar to 10922
    EXPECT_EQ(scroll.buddy.CurrentValue(), 1000);
    EXPECT_EQ(scroll.bar.value(), 10922);
    scroll.bar.setValue(scroll.bar.value() - 100);  // one small change back
    EXPECT_EQ(scroll.buddy.CurrentValue(), 900);
    scroll.bar.setValue(scroll.bar.value() - 1000);  // one large change back, below 0
    EXPECT_EQ(scroll.buddy.CurrentValue(), 0);
    EXPECT_EQ(scroll.bar.value(), 0);
}
