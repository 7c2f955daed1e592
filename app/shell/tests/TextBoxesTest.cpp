#include "shell/TextBoxes.h"

#include "shell/core/InputFilters.h"

#include "testruns/ErrorMatchers.h"

#include "TestText.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace shell;

TEST(TextBoxesTest, KeyFiltersDropTypedCharactersOnly)
{
    const struct {
        KeyFilter filter;
        const char* typed;
        const char* text;
    } cases[] = {
        {FilterIntegerKey, "12-3", "123"},
        {FilterSignedIntegerKey, "-1.5", "-15"},
        {[](int key) { return FilterFloatKey(key, ","); }, "1.5a2e", "1,52e"},
        {[](int key) { return FilterSignedFloatKey(key, "."); }, "-1,5x2", "-1.52"},
        {[](int key) { return key == 'a' ? int('A') : key; }, "abc", "Abc"},
    };
    for (const auto& c : cases) {
        QLineEdit box;
        InstallKeyFilter(box, c.filter);
        QTest::keyClicks(&box, c.typed);
        EXPECT_EQ(box.text(), c.text) << c.typed;
    }

    // Keys that type nothing and shortcuts pass.
    QLineEdit box;
    InstallKeyFilter(box, FilterIntegerKey);
    QTest::keyClicks(&box, "123");
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "23");
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(box.text(), "3");
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClicks(&box, "x9");
    EXPECT_EQ(box.text(), "39");
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.selectedText(), "39");
}

TEST(TextBoxesTest, FixersRepairTheBoxAndSelectAllSelects)
{
    QLineEdit box;
    box.setText(QLocale().toString(-2.5));
    EXPECT_FALSE(FixPositiveDoubleText(box, 1));
    EXPECT_EQ(box.text(), QLocale().toString(2.5));
    box.setText("x");
    EXPECT_TRUE(FixDoubleText(box, 0));
    EXPECT_EQ(box.text(), "0");
    box.setText(QLocale().toString(7.6));
    EXPECT_FALSE(FixLongText(box, 3));
    EXPECT_EQ(box.text(), QLocale().toString(7.6));
    box.setText("");
    EXPECT_TRUE(FixLongText(box, 3));
    EXPECT_EQ(box.text(), "3");
    SelectAllText(&box);
    EXPECT_EQ(box.selectedText(), "3");
    SelectAllText(nullptr);
}

TEST(TextBoxesTest, SpinnersFollowTheirBoxes)
{
    const struct {
        const char* text;
        int minimum, maximum;
        const char* textAfter;
        int barAfter;
    } cases[] = {
        {"", 1, 100, "1", 99},
        {"250", 0, 100, "99", 1},
        {"40", 0, 100, "40", 60},
        {"-5", 0, 100, "0", 100},
    };
    for (const auto& c : cases) {
        QLineEdit box;
        QScrollBar bar(Qt::Vertical);
        bar.setRange(c.minimum, c.maximum);
        box.setText(c.text);
        SyncSpinnerFromText(box, bar);
        EXPECT_EQ(box.text(), c.textAfter) << c.text;
        EXPECT_EQ(bar.value(), c.barAfter) << c.text;
    }
    QLineEdit box;
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    bar.setValue(30);
    box.setText("abc");
    EXPECT_EQ(errorNumber([&] { SyncSpinnerFromText(box, bar); }), 13);
    EXPECT_EQ(box.text(), "abc");
    EXPECT_EQ(bar.value(), 30);
}

TEST(TextBoxesTest, ControlArraysHaveGaps)
{
    QLineEdit first, third;
    const std::vector<QWidget*> array{&first, nullptr, &third};
    EXPECT_TRUE(ControlExists(0, array));
    EXPECT_FALSE(ControlExists(1, array));
    EXPECT_TRUE(ControlExists(2, array));
    EXPECT_FALSE(ControlExists(3, array));
    EXPECT_FALSE(ControlExists(-1, array));
}
