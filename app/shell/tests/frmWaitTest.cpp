/*
 * Drives the wait forms as a long loop would: show, count up, notice a cancel, close. The tests
 * find the controls by object name, so renaming a control in the form breaks them. Progress is
 * read from the bar and its label, while cancelling is read from the two flags that a loop would
 * poll.
 */
#include "shell/frmWait.h"

#include "TestText.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// Dereferences the lookup unchecked, so the form must own a progress bar of this name.
QProgressBar& bar(frmWait& form)
{
    return *form.findChild<QProgressBar*>("pBar");
}

QString label(frmWait& form)
{
    return form.findChild<QLabel*>("lblValue")->text();
}

}  // namespace

TEST(frmWaitTest, CountsUpToItsMaximumAndShowsTheCountBeforeTheText)
{
    std::unique_ptr<frmWait> form;
    ShowWaitForm(form, 0, 5, "Testing", " processed samples.", nullptr);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Testing");
    EXPECT_TRUE(form->KeepRunning);
    EXPECT_FALSE(form->Cancelled);
    // Init starts the bar at 1, not 0, so four increments reach the maximum: 1 + 4 = 5.
    form->Init();
    EXPECT_EQ(bar(*form).value(), 1);
    for (int i = 0; i < 4; ++i)
        form->Increment();
    EXPECT_EQ(bar(*form).value(), 5);
    EXPECT_EQ(label(*form), "5 processed samples.");

    // At the maximum nothing moves, but events still run: that is how Cancel reaches the loop.
    bool ran = false;
    // A zero timer fires only once events are processed, which here can happen only inside
    // Increment.
    QTimer::singleShot(0, [&] { ran = true; });
    form->Increment();
    EXPECT_TRUE(ran);
    EXPECT_EQ(bar(*form).value(), 5);

    form->Reset();
    EXPECT_EQ(bar(*form).value(), 1);
    CloseWaitForm(form);
    EXPECT_FALSE(form);
    // Closing again with the pointer already empty must do nothing.
    CloseWaitForm(form);
}

TEST(frmWaitTest, AMaximumOfZeroIsOne)
{
    frmWait form;
    // Zero is raised to 1, which keeps the bar's range from being empty.
    form.SetMaxValue(0);
    EXPECT_EQ(bar(form).maximum(), 1);
    EXPECT_EQ(form.windowTitle(), " ");
    EXPECT_EQ(form.findChild<QPushButton*>("cmdStop")->text(), "&Cancel");
}

TEST(frmWaitTest, CancelAndEscapeStopTheLoop)
{
    const struct {
        const char* name;
        std::function<void(frmWait&)> stop;
    } cases[] = {
        {"click", [](frmWait& form) { QTest::mouseClick(form.findChild<QPushButton*>("cmdStop"), Qt::LeftButton); }},
        {"Escape on Cancel",
         [](frmWait& form) { QTest::keyClick(form.findChild<QPushButton*>("cmdStop"), Qt::Key_Escape); }},
        {"window closed", [](frmWait& form) { form.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<frmWait> form;
        ShowWaitForm(form, 0, 10, "Wait", "", nullptr);
        c.stop(*form);
        EXPECT_TRUE(form->Cancelled);
        EXPECT_FALSE(form->KeepRunning);
        // Even closing the window only sets the flags; the form stays up until CloseWaitForm takes
        // it down.
        EXPECT_TRUE(form->isVisible());
        CloseWaitForm(form);
    }
}

TEST(frmWaitTest, TheBoxWithoutStop)
{
    frmWaitNoStop form;
    EXPECT_EQ(form.windowTitle(), "Solvenar 3.0");
    EXPECT_EQ(form.lblMessage()->objectName(), "lblMessage");
    EXPECT_EQ(form.lblMessage()->text(), "Creating new Run. Please wait...");
    // With no button at all, this form offers no Cancel to click.
    EXPECT_TRUE(form.findChildren<QPushButton*>().isEmpty());
}
