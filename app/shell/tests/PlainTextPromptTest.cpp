/*
 * Checks that a run name containing markup is shown as typed, both in a message box and in a label
 * bound to a run parameter. Each test passes the name through the shell's own code, then reads
 * back the widget's text format and text, and saves a picture of the widget.
 */
#include "shell/ControlBinding.h"
#include "shell/WidgetPrompter.h"

#include "objectmodel/Dictionary.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// A run name from someone else's file that looks like markup.
const QString kRunName = QStringLiteral("<b>x</b><img src=x>");

void saveShot(QWidget& widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    widget.grab().save(QStringLiteral(SCREENSHOT_DIR "/") + name);
}

}  // namespace

TEST(PlainTextPromptTest, APromptShowsAMarkupRunNameLiterally)
{
    const QString text = QStringLiteral("Do you want to save the run %1 ?").arg(kRunName);
    // Starts as a value the test does not expect, so the check below fails if the timer finds no
    // visible box.
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    // ShowMessage blocks until the box is answered, so the timer is set first and fires inside the
    // box's own event loop. Closing the box there with No is what lets the call return.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                format = box->textFormat();
                shown = box->text();
                saveShot(*box, QStringLiteral("plain-text-prompt.png"));
                box->done(QMessageBox::No);
            }
    });
    WidgetPrompter prompter;
    EXPECT_EQ(prompter.ShowMessage({text, MsgButtons::YesNoCancel, MsgIcon::Question, QStringLiteral("Solvenar 3.0")}),
              MsgAnswer::No);
    // text() returns the string as it was set in either format, so only the format shows that the
    // tags are not rendered.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}

TEST(PlainTextPromptTest, ABoundLabelShowsAMarkupValueLiterally)
{
    Dictionary parameters;
    parameters.Init(20, 5);
    parameters.Add(::Key{QStringLiteral("run_gen"), QStringLiteral("RunName")}, {kRunName, vbString});
    QWidget panel;
    auto* label = new QLabel(&panel);
    SetBinding(*label, QStringLiteral("run_gen"), QStringLiteral("RunName"), QStringLiteral("8"));
    LoadControls(parameters, QList<QWidget*>{label});
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), kRunName);
    // The label is in no layout and is never shown, so it is sized to its text before the picture
    // is taken.
    label->adjustSize();
    saveShot(*label, QStringLiteral("plain-text-label.png"));
}
