#pragma once

#include "shell/core/Prompter.h"

#include <QMessageBox>

#include <memory>

namespace shell {

class PressWatch;

// The button of a message box that gives the answer.
QMessageBox::StandardButton messageButtonOf(MsgAnswer pAnswer);

// The program's prompter: real message boxes and file dialogs, owned by the active window. A
// prompt that opens during a mouse press ends the press first, so that one click on a spinner is
// one step, whatever it asks.
class WidgetPrompter final : public Prompter {
public:
    WidgetPrompter();
    ~WidgetPrompter() override;
    WidgetPrompter(const WidgetPrompter&) = delete;
    WidgetPrompter& operator=(const WidgetPrompter&) = delete;

    MsgAnswer ShowMessage(const MessageBoxRequest& pRequest) override;
    std::optional<QString> ShowFileDialog(const FileDialogRequest& pRequest) override;
    int ShowModal(QDialog& pDialog) override;
    bool ShowPrintDialog(QPrinter& pPrinter) override;

private:
    std::unique_ptr<PressWatch> pressWatch_;
};

}  // namespace shell
