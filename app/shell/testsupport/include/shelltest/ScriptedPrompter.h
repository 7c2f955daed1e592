#pragma once

#include "shell/core/Prompter.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace shelltest {

// One prompt that the program showed.
struct Prompt {
    enum class Kind { Message, FileDialog, Modal, PrintDialog };
    Kind kind = Kind::Message;
    shell::MessageBoxRequest message;
    shell::FileDialogRequest file;
    // The modal dialog's objectName.
    QString dialog;
};

// A prompter that answers from a script and records every prompt. Answers are queued per kind
// and used in order. A prompt with no queued answer fails the running test (it never blocks) and
// gets the way out: Cancel, No or OK for a message box, a cancelled file dialog, a rejected modal
// dialog. An answer that is not one of the box's buttons fails the test too, and so do answers
// left unused when the prompter goes.
class ScriptedPrompter final : public shell::Prompter {
public:
    ~ScriptedPrompter() override;

    // The next message box is answered so; pWhileShown, when given, runs first, as something the
    // user does while the box is up.
    ScriptedPrompter& answer(shell::MsgAnswer pAnswer, std::function<void()> pWhileShown = {});
    // The next file dialog chooses the path.
    ScriptedPrompter& chooseFile(const QString& pPath);
    // The next file dialog is cancelled.
    ScriptedPrompter& cancelFile();
    // The next modal dialog is handed to pAct, whose result stands for the dialog's (the dialog is
    // not shown); pAct may fill the dialog's controls and call its accept().
    ScriptedPrompter& onModal(std::function<int(QDialog&)> pAct);
    // The next printer dialog prints into the PDF file pPath, pCopies copies, in pOrientation.
    ScriptedPrompter& printToPdf(const QString& pPath, int pCopies, QPageLayout::Orientation pOrientation);
    // The next printer dialog is cancelled.
    ScriptedPrompter& cancelPrint();

    // While pReal is set, every message box is recorded and then shown by pReal: a real box that the
    // test answers as a user does (BoxUser); null goes back to the scripted answers.
    ScriptedPrompter& showMessagesBy(shell::Prompter* pReal)
    {
        realMessages_ = pReal;
        return *this;
    }

    const std::vector<Prompt>& prompts() const { return prompts_; }
    // The texts of the message boxes shown, in order.
    QStringList messages() const;
    // Forgets the prompts shown so far (queued answers stay).
    void clearPrompts() { prompts_.clear(); }
    // Forgets the message answers not used yet: one queued for a message that may or may not come.
    void dropMessageAnswers() { messageAnswers_.clear(); }
    // Answers not used yet.
    std::size_t pendingAnswers() const
    {
        return messageAnswers_.size() + fileAnswers_.size() + modalActions_.size() + printAnswers_.size();
    }

    shell::MsgAnswer ShowMessage(const shell::MessageBoxRequest& pRequest) override;
    std::optional<QString> ShowFileDialog(const shell::FileDialogRequest& pRequest) override;
    int ShowModal(QDialog& pDialog) override;
    bool ShowPrintDialog(QPrinter& pPrinter) override;

private:
    shell::Prompter* realMessages_ = nullptr;
    std::vector<Prompt> prompts_;
    std::deque<std::pair<shell::MsgAnswer, std::function<void()>>> messageAnswers_;
    std::deque<std::optional<QString>> fileAnswers_;
    std::deque<std::function<int(QDialog&)>> modalActions_;
    std::deque<std::function<bool(QPrinter&)>> printAnswers_;
};

// Hands every prompt to another prompter that the test keeps, for code that takes a prompter over.
class ForwardingPrompter final : public shell::Prompter {
public:
    explicit ForwardingPrompter(shell::Prompter& pTarget) : target_(pTarget) {}

    shell::MsgAnswer ShowMessage(const shell::MessageBoxRequest& pRequest) override
    {
        return target_.ShowMessage(pRequest);
    }
    std::optional<QString> ShowFileDialog(const shell::FileDialogRequest& pRequest) override
    {
        return target_.ShowFileDialog(pRequest);
    }
    int ShowModal(QDialog& pDialog) override { return target_.ShowModal(pDialog); }
    bool ShowPrintDialog(QPrinter& pPrinter) override { return target_.ShowPrintDialog(pPrinter); }

private:
    shell::Prompter& target_;
};

}  // namespace shelltest
