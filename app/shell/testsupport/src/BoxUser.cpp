#include "shelltest/BoxUser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace shelltest {

namespace {

QMessageBox::StandardButton buttonOf(shell::MsgAnswer answer)
{
    switch (answer) {
    case shell::MsgAnswer::OK:
        return QMessageBox::Ok;
    case shell::MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case shell::MsgAnswer::Yes:
        return QMessageBox::Yes;
    case shell::MsgAnswer::No:
        return QMessageBox::No;
    case shell::MsgAnswer::Retry:
        return QMessageBox::Retry;
    case shell::MsgAnswer::Abort:
        return QMessageBox::Abort;
    case shell::MsgAnswer::Ignore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::NoButton;
}

}  // namespace

BoxUser::BoxUser(std::chrono::milliseconds pReading) : reading_(pReading)
{
    look_.setInterval(10);
    connect(&look_, &QTimer::timeout, this, &BoxUser::look);
    look_.start();
}

BoxUser& BoxUser::answer(shell::MsgAnswer pAnswer)
{
    answers_.push_back(pAnswer);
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
    box_.clear();
    QAbstractButton* button = nullptr;
    if (!answers_.empty()) {
        button = pBox.button(buttonOf(answers_.front()));
        answers_.pop_front();
    }
    for (const QMessageBox::StandardButton wayOut : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
        if (button == nullptr)
            button = pBox.button(wayOut);
    if (button != nullptr)
        QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace shelltest
