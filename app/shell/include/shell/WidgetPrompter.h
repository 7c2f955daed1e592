#pragma once

#include "shell/core/Prompter.h"

namespace shell {

// The program's prompter: real message boxes and file dialogs, owned by the active window.
class WidgetPrompter final : public Prompter {
public:
    MsgAnswer ShowMessage(const MessageBoxRequest& pRequest) override;
    std::optional<QString> ShowFileDialog(const FileDialogRequest& pRequest) override;
    int ShowModal(QDialog& pDialog) override;
    bool ShowPrintDialog(QPrinter& pPrinter) override;
};

}  // namespace shell
