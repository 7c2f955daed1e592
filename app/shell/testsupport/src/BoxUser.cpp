/*
 * Answers real message boxes from a polling timer, so that a test can run code that blocks in a
 * modal box. Each poll looks at the active modal widget, notes a box it has not met, and once the
 * reading time is over uses the next queued answer as a click or a key press. The timer needs a
 * running event loop, which the modal box supplies while it blocks.
 */
#include "shelltest/BoxUser.h"

#include "shell/WidgetPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace shelltest {

BoxUser::BoxUser(std::chrono::milliseconds pReading) : reading_(pReading)
{
    look_.setInterval(10);
    connect(&look_, &QTimer::timeout, this, &BoxUser::look);
    look_.start();
}

BoxUser& BoxUser::answer(shell::MsgAnswer pAnswer)
{
    answers_.push_back(Answer{pAnswer});
    return *this;
}

BoxUser& BoxUser::press(Qt::Key pKey, Qt::KeyboardModifiers pModifiers)
{
    answers_.push_back(Answer{std::nullopt, pKey, pModifiers});
    return *this;
}

void BoxUser::look()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    if (box != box_) {
        box_ = box;
        shown_ = std::chrono::steady_clock::now();
        seen_.append(box->text());
        QTest::mouseRelease(box, Qt::LeftButton);
        if (onBox_)
            onBox_(seen_.size());
        return;
    }
    if (std::chrono::steady_clock::now() - shown_ >= reading_)
        click(*box);
}

void BoxUser::click(QMessageBox& pBox)
{
    // Forgotten before acting, so that the next box counts as new even if it is the same object
    // shown again.
    box_.clear();
    QAbstractButton* button = nullptr;
    if (!answers_.empty()) {
        const Answer next = answers_.front();
        answers_.pop_front();
        if (!next.button) {
            QWidget* focus = pBox.focusWidget();
            QTest::keyClick(focus != nullptr ? focus : &pBox, next.key, next.modifiers);
            // The same box, should the key leave it open (or close it a moment later), is no
            // new one: it is read again, then answered by the next answer or its way out.
            box_ = &pBox;
            shown_ = std::chrono::steady_clock::now();
            return;
        }
        button = pBox.button(shell::messageButtonOf(*next.button));
    }
    // With no answer queued, or one whose button the box lacks, the first of No, Cancel and OK
    // that it has is clicked: a Yes/No box gets No.
    for (const QMessageBox::StandardButton wayOut : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
        if (button == nullptr)
            button = pBox.button(wayOut);
    if (button != nullptr)
        QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace shelltest
