#include "shell/TextBoxes.h"
#include "shell/NumberBox.h"

#include "shell/core/InputFilters.h"

#include "testruns/ErrorMatchers.h"

#include "TestText.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace shell;

TEST(TextBoxesTest, KeyFiltersTakeNumbersTypedWholeOrRefuseThemWhole)
{
    const KeyFilter point = [](int key) { return FilterFloatKey(key, "."); };
    const KeyFilter comma = [](int key) { return FilterFloatKey(key, ","); };
    const KeyFilter signedPoint = [](int key) { return FilterSignedFloatKey(key, "."); };
    // The Arabic decimal separator, U+066B.
    const KeyFilter arabic = [](int key) { return FilterFloatKey(key, "\u066B"); };
    const struct {
        KeyFilter filter;
        const char* start;  // the box's text, all selected, when the typing begins
        const char* typed;
        const char* text;
        const char* tip;  // the refused keys; nullptr for no tip
    } cases[] = {
        // Keys that are no part of a number are dropped alone.
        {comma, "", "1.5a2e", "1,52e", "a"},
        {signedPoint, "", "-1,5x2", "-1.52", "x"},
        // A lone decimal mark or sign begins a number; an exponent's sign is the exponent's.
        {point, "", ".5", ".5", nullptr},
        {comma, "", ".5", ",5", nullptr},
        {signedPoint, "", "-.5", "-.5", nullptr},
        {point, "", "1e-3", "1e-3", nullptr},
        {point, "", "5.", "5.", nullptr},
        // A point or a comma types the box's own separator, whichever it is.
        {arabic, "", ".5", "\u066B5", nullptr},
        {arabic, "", ",5", "\u066B5", nullptr},
        {arabic, "0\u066B1", "0.05", "0\u066B05", nullptr},
        {arabic, "", "1e-3", "1e-3", nullptr},
        {arabic, "0\u066B1", "1.5.", "0\u066B1", "."},
        // A sign, a mark or an exponent the box does not take refuses the number whole: the box
        // keeps what it held, and what follows never joins the digits before.
        {FilterIntegerKey, "7", "12-3", "7", "-3"},
        {FilterIntegerKey, "7", ".5", "7", ".5"},
        {FilterIntegerKey, "7", "1e-3", "7", "e-3"},
        {FilterSignedIntegerKey, "7", "-1.5", "7", ".5"},
        {point, "0.1", "-.5", "0.1", "-.5"},
        {point, "0.1", "0.5.2", "0.1", ".2"},
        {point, "0.1", "e5", "0.1", "e5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.typed);
        QLineEdit box;
        InstallKeyFilter(box, c.filter);
        box.setText(c.start);
        box.selectAll();
        QToolTip::showText(QPoint(0, 0), "none");
        QTest::keyClicks(&box, c.typed);
        EXPECT_EQ(box.text(), c.text);
        EXPECT_EQ(QToolTip::text(), c.tip ? RefusedKeyText(QString::fromLatin1(c.tip)) : QString("none"));
    }

    // A key that types nothing ends the refusal; what is typed then is a new number.
    QLineEdit box;
    InstallKeyFilter(box, FilterIntegerKey);
    box.setText("7");
    box.selectAll();
    QTest::keyClicks(&box, ".5");
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClicks(&box, "5");
    EXPECT_EQ(box.text(), "75");

    // While the box does not take a number, the filter alone applies.
    QLineEdit word;
    InstallKeyFilter(
        word, [](int key) { return key == 'a' ? int('A') : key; }, [] { return false; });
    QTest::keyClicks(&word, "abc");
    EXPECT_EQ(word.text(), "Abc");
}

TEST(TextBoxesTest, KeysThatTypeNothingPass)
{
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

// A text given by code is taken at once; one typed or pasted waits for its commit (Enter, the box
// left for another control, a press on its spinner, the window's commit), which settles it once:
// the focus coming back after a message of the commit, or a second commit, runs nothing again.
TEST(TextBoxesTest, ANumberBoxSettlesATypedTextOnceAtItsCommit)
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* spinner = new QScrollBar(&window);
    other->move(0, 40);
    spinner->move(200, 0);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    InstallKeyFilter(*box, FilterIntegerKey);
    CommitBeforeUse(*box, *spinner);
    QStringList changes;
    int commits = 0;
    OnNumberChange(*box, [&] {
        changes << box->text();
        // As a message box would: the focus goes to another window and comes back.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(box, &out);
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(box, &in);
        EXPECT_FALSE(CommitNumberBox(*box));
    });
    OnNumberCommit(*box, [&] { ++commits; });

    box->setText("5");
    EXPECT_EQ(changes, QStringList{"5"});
    EXPECT_EQ(commits, 0);

    const struct {
        const char* typed;
        std::function<void()> commit;
    } ways[] = {
        {"12", [&] { QTest::keyClick(box, Qt::Key_Return); }},
        {"13", [&] { other->setFocus(Qt::TabFocusReason); }},
        {"14", [&] { QTest::mouseClick(spinner, Qt::LeftButton); }},
        {"15", [&] { CommitNumberBoxes(window); }},
    };
    QStringList expected{"5"};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.typed);
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClicks(box, way.typed);
        EXPECT_EQ(changes, expected);
        way.commit();
        expected << way.typed;
        EXPECT_EQ(changes, expected);
        EXPECT_FALSE(CommitNumberBox(*box));
    }
    EXPECT_EQ(commits, 4);
    // Left without a typed text, the box commits nothing.
    box->setFocus(Qt::MouseFocusReason);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(commits, 4);
    EXPECT_TRUE(IsNumberBox(*box));
    EXPECT_FALSE(IsNumberBox(*other));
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
    const std::string beyondDouble(400, '9');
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
        {beyondDouble.c_str(), 0, 100, "99", 1},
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
