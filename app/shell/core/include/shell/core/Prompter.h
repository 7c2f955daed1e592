#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QPrinter;

// Every message box, file dialog and modal dialog of the program goes through one Prompter,
// owned by the shell (ShellContext::prompter) and handed to every form. The program shows real
// windows (shell::WidgetPrompter); tests answer from a script (shelltest::ScriptedPrompter), so no
// test ever blocks on a modal window.
namespace shell {

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgAnswer { OK, Cancel, Yes, No, Retry, Abort, Ignore };

// A message box. Text lines may be joined by CR LF, shown as line breaks.
struct MessageBoxRequest {
    QString text;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    // "Solvenar 3.0" unless a caller says otherwise.
    QString title;
    // The button that Return presses; none: the box's own choice.
    std::optional<MsgAnswer> defaultAnswer = std::nullopt;
};

enum class FileDialogMode { Open, Save };

// An open or save dialog.
struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString title;
    // Pairs of description and pattern joined by "|": "DOV files (*.dov)|*.dov".
    QString filter;
    // The starting file name: a full path, a folder + "/" + a pattern ("/home/me/*.dov"), or "".
    QString fileName;
    // Added to a chosen name that has no extension.
    QString defaultSuffix = QStringLiteral("dov");
    // Open: the chosen file must exist.
    bool mustExist = true;
    // Save: ask before an existing file is replaced.
    bool confirmOverwrite = true;
};

class Prompter {
public:
    virtual ~Prompter() = default;

    virtual MsgAnswer ShowMessage(const MessageBoxRequest& pRequest) = 0;
    // The chosen path, or nullopt when the user cancelled.
    virtual std::optional<QString> ShowFileDialog(const FileDialogRequest& pRequest) = 0;
    // Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int ShowModal(QDialog& pDialog) = 0;
    // The printer dialog: the user chooses the printer, the number of copies and the orientation,
    // which it leaves in pPrinter. False when the user cancelled.
    virtual bool ShowPrintDialog(QPrinter& pPrinter) = 0;
};

// A message box titled "Solvenar 3.0" unless pTitle is given; Return presses pDefault when given.
MsgAnswer MsgBox(Prompter& pPrompter, const QString& pText, MsgButtons pButtons = MsgButtons::OK,
                 MsgIcon pIcon = MsgIcon::None, const QString& pTitle = {},
                 std::optional<MsgAnswer> pDefault = std::nullopt);

// The file the user chose. Cancelling raises 32755 "Cancel was selected." (the common dialog's
// cancel error), which ends the calling command through its failure path.
QString ChooseFile(Prompter& pPrompter, const FileDialogRequest& pRequest);

// The printer dialog over pPrinter. Cancelling raises 32755 "Cancel was selected.".
void ChoosePrinter(Prompter& pPrompter, QPrinter& pPrinter);

// The cancel error's number.
inline constexpr long CancelErrorNumber = 32755;

// Qt name filters of a "|"-separated dialog filter: "DOV files (*.dov)|*.dov" gives
// "DOV files (*.dov)"; a description without its patterns gets them added in parentheses.
QStringList nameFiltersOf(const QString& pFilter);

}  // namespace shell
