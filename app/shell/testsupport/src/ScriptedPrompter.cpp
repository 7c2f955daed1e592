/*
 * Answers message boxes and file, modal and printer dialogs from queues that a test fills
 * beforehand. Each kind has its own queue, taken from the front, so the order between kinds is not
 * checked; prompts_ keeps that order for the test to read. A request is recorded first and
 * answered next. With an empty queue the test is marked as failed and a refusal is returned, so
 * the code under test can go on. The scripting methods return the object itself, for chaining.
 */
#include "shelltest/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPrinter>

#include <algorithm>

namespace shelltest {

namespace {

using shell::MsgAnswer;
using shell::MsgButtons;

// The order matters: wayOut takes the last entry, so the refusing button has to stay at the end.
std::vector<MsgAnswer> answersOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK:
        return {MsgAnswer::OK};
    case MsgButtons::OKCancel:
        return {MsgAnswer::OK, MsgAnswer::Cancel};
    case MsgButtons::YesNo:
        return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::YesNoCancel:
        return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::RetryCancel:
        return {MsgAnswer::Retry, MsgAnswer::Cancel};
    case MsgButtons::AbortRetryIgnore:
        return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
    }
    return {MsgAnswer::OK};
}

// The answer of a box closed without a choice: the last button, which is the way out.
MsgAnswer wayOut(MsgButtons buttons)
{
    // The last button here is Ignore, which would let the work carry on, so Abort is named
    // outright.
    if (buttons == MsgButtons::AbortRetryIgnore)
        return MsgAnswer::Abort;
    return answersOf(buttons).back();
}

}  // namespace

ScriptedPrompter::~ScriptedPrompter()
{
    // Checked only here, since until now a later prompt could still have used up the answers.
    EXPECT_EQ(pendingAnswers(), 0u) << "scripted answers were never asked for";
}

ScriptedPrompter& ScriptedPrompter::answer(MsgAnswer pAnswer, std::function<void()> pWhileShown)
{
    messageAnswers_.emplace_back(pAnswer, std::move(pWhileShown));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::chooseFile(const QString& pPath)
{
    fileAnswers_.emplace_back(pPath);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::cancelFile()
{
    fileAnswers_.emplace_back(std::nullopt);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::onModal(std::function<int(QDialog&)> pAct)
{
    modalActions_.push_back(std::move(pAct));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::printToPdf(const QString& pPath, int pCopies, QPageLayout::Orientation pOrientation)
{
    // Captured by value, because the action runs at a later print dialog, when the arguments of
    // this call are gone.
    printAnswers_.push_back([=](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pPath);
        printer.setCopyCount(pCopies);
        printer.setPageOrientation(pOrientation);
        return true;
    });
    return *this;
}

ScriptedPrompter& ScriptedPrompter::cancelPrint()
{
    printAnswers_.push_back([](QPrinter&) { return false; });
    return *this;
}

QStringList ScriptedPrompter::messages() const
{
    QStringList texts;
    for (const Prompt& prompt : prompts_)
        if (prompt.kind == Prompt::Kind::Message)
            texts.append(prompt.message.text);
    return texts;
}

MsgAnswer ScriptedPrompter::ShowMessage(const shell::MessageBoxRequest& pRequest)
{
    Prompt prompt;
    prompt.message = pRequest;
    prompts_.push_back(prompt);
    // A box passed on to the real prompter uses up no scripted answer.
    if (realMessages_ != nullptr)
        return realMessages_->ShowMessage(pRequest);
    if (messageAnswers_.empty()) {
        ADD_FAILURE() << "unexpected message box: " << pRequest.text.toStdString();
        return wayOut(pRequest.buttons);
    }
    const auto [answer, whileShown] = std::move(messageAnswers_.front());
    messageAnswers_.pop_front();
    // Runs before the caller gets its answer, as if the box were still up. Its entry has already
    // left the queue, so a box raised from inside takes the next one.
    if (whileShown)
        whileShown();
    // Yes scripted for an OKCancel box fails the test and comes back as Cancel, so the caller
    // never gets an answer the box does not offer.
    const std::vector<MsgAnswer> offered = answersOf(pRequest.buttons);
    if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
        ADD_FAILURE() << "the scripted answer is not a button of the box: " << pRequest.text.toStdString();
        return wayOut(pRequest.buttons);
    }
    return answer;
}

std::optional<QString> ScriptedPrompter::ShowFileDialog(const shell::FileDialogRequest& pRequest)
{
    Prompt prompt;
    prompt.kind = Prompt::Kind::FileDialog;
    prompt.file = pRequest;
    prompts_.push_back(prompt);
    if (fileAnswers_.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << pRequest.title.toStdString();
        return std::nullopt;
    }
    // An entry without a path is a scripted cancel; it returns the same as an empty queue but
    // marks no failure.
    const std::optional<QString> answer = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    return answer;
}

int ScriptedPrompter::ShowModal(QDialog& pDialog)
{
    Prompt prompt;
    prompt.kind = Prompt::Kind::Modal;
    prompt.dialog = pDialog.objectName();
    prompts_.push_back(prompt);
    if (modalActions_.empty()) {
        ADD_FAILURE() << "unexpected modal dialog: " << pDialog.objectName().toStdString();
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a dialog opened from within it gets the next action.
    const std::function<int(QDialog&)> act = std::move(modalActions_.front());
    modalActions_.pop_front();
    return act(pDialog);
}

bool ScriptedPrompter::ShowPrintDialog(QPrinter& pPrinter)
{
    Prompt prompt;
    prompt.kind = Prompt::Kind::PrintDialog;
    prompts_.push_back(prompt);
    if (printAnswers_.empty()) {
        ADD_FAILURE() << "unexpected printer dialog";
        return false;
    }
    const std::function<bool(QPrinter&)> act = std::move(printAnswers_.front());
    printAnswers_.pop_front();
    return act(pPrinter);
}

}  // namespace shelltest
