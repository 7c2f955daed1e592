#pragma once

#include "shell/core/Prompter.h"

namespace evolvecommand {

// The prompter of a program without windows: a message goes to standard error, a question gets
// its safe answer (No, or Cancel where it is offered), and no dialog is shown.
class ConsolePrompter final : public shell::Prompter {
public:
    shell::MsgAnswer ShowMessage(const shell::MessageBoxRequest& pRequest) override;
    std::optional<QString> ShowFileDialog(const shell::FileDialogRequest&) override { return std::nullopt; }
    int ShowModal(QDialog&) override { return 0; }
    bool ShowPrintDialog(QPrinter&) override { return false; }
};

// Writes the message to standard error after the program's name, its CR LF line breaks as line
// breaks.
void PrintMessage(const QString& pText);

}  // namespace evolvecommand
