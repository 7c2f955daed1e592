/*
 * Puts the program's questions on screen as modal Qt dialogs and turns their results back into the
 * program's own types. The four Show methods each hold a Prompting object while the dialog runs,
 * which ends the mouse press under way and sets the arrow pointer. Messages go through buttonsOf
 * and iconOf on the way in and answerOf on the way out. The message, file and print dialogs are
 * placed over the window that owner() finds, while ShowModal runs a dialog its caller has built.
 */
#include "shell/WidgetPrompter.h"

#include "PressWatch.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace shell {

namespace {

// The switch has no default, so a compiler can warn when a new enumerator is left out. The return
// after it serves values outside the enumeration, so a box has at least one button.
QMessageBox::StandardButtons buttonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK:
        return QMessageBox::Ok;
    case MsgButtons::OKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Only answers that fit the buttons shown come back: Escape in a Yes/No box gives No, as there is
// no Cancel to return. The Cancel button has no case of its own and reaches Cancel through the
// default, for OKCancel, YesNoCancel and RetryCancel alike.
MsgAnswer answerOf(int button, MsgButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return MsgAnswer::OK;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Abort:
        return MsgAnswer::Abort;
    case QMessageBox::Ignore:
        return MsgAnswer::Ignore;
    default:
        // Escape or the close box: the box's own way out.
        return buttons == MsgButtons::OK                 ? MsgAnswer::OK
               : buttons == MsgButtons::YesNo            ? MsgAnswer::No
               : buttons == MsgButtons::AbortRetryIgnore ? MsgAnswer::Abort
                                                         : MsgAnswer::Cancel;
    }
}

// The active window, or else the program's main window.
QWidget* owner()
{
    // The active window may itself be a dialog, and a prompt raised from it then lies over it.
    // With no visible main window either, the result is null and the prompt has no parent.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<QMainWindow*>(window) != nullptr)
            return window;
    return nullptr;
}

// While a prompt is up: the press under way ended, and the normal pointer, also inside a command
// that shows the wait cursor.
class Prompting {
public:
    explicit Prompting(PressWatch& pPress)
    {
        pPress.endPress();
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    // Override cursors form a stack: this removes only the arrow, and a command's wait cursor
    // shows again. It runs on exceptions too.
    ~Prompting() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away one set by someone else.
    Prompting(const Prompting&) = delete;
    Prompting& operator=(const Prompting&) = delete;
};

}  // namespace

// Used for the default button; an answer outside the enumeration gives NoButton.
QMessageBox::StandardButton messageButtonOf(MsgAnswer pAnswer)
{
    switch (pAnswer) {
    case MsgAnswer::OK:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    case MsgAnswer::Retry:
        return QMessageBox::Retry;
    case MsgAnswer::Abort:
        return QMessageBox::Abort;
    case MsgAnswer::Ignore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::NoButton;
}

WidgetPrompter::WidgetPrompter() : pressWatch_(std::make_unique<PressWatch>()) {}

// Defined where PressWatch.h is included, because unique_ptr needs the complete type to delete it.
WidgetPrompter::~WidgetPrompter() = default;

MsgAnswer WidgetPrompter::ShowMessage(const MessageBoxRequest& pRequest)
{
    // Declared before the box, so the pointer is restored only after the box is gone.
    const Prompting prompting(*pressWatch_);
    QMessageBox box(iconOf(pRequest.icon), pRequest.title,
                    QString(pRequest.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    buttonsOf(pRequest.buttons), owner());
    // Prompts quote run names, paths and file contents: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    // Has an effect only if the answer's button is among those shown; without a wish Qt picks the
    // default.
    if (pRequest.defaultAnswer)
        box.setDefaultButton(messageButtonOf(*pRequest.defaultAnswer));
    return answerOf(box.exec(), pRequest.buttons);
}

std::optional<QString> WidgetPrompter::ShowFileDialog(const FileDialogRequest& pRequest)
{
    const Prompting prompting(*pressWatch_);
    QFileDialog dialog(owner(), pRequest.title);
    dialog.setNameFilters(nameFiltersOf(pRequest.filter));
    dialog.setDefaultSuffix(pRequest.defaultSuffix);
    const bool save = pRequest.mode == FileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A file to be saved need not exist yet, and neither need one to be opened when mustExist is
    // false.
    dialog.setFileMode(save || !pRequest.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, save && !pRequest.confirmOverwrite);

    // The start name: a folder and a file name, or a folder and a pattern.
    const QFileInfo start(pRequest.fileName);
    if (!pRequest.fileName.isEmpty()) {
        if (start.isDir()) {
            dialog.setDirectory(start.absoluteFilePath());
        } else {
            if (start.absoluteDir().exists())
                dialog.setDirectory(start.absolutePath());
            if (!start.fileName().contains(u'*') && !start.fileName().contains(u'?'))
                dialog.selectFile(start.fileName());
        }
    }
    // Cancelling gives no value, which keeps it apart from a chosen path; only the first file
    // selected is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

int WidgetPrompter::ShowModal(QDialog& pDialog)
{
    const Prompting prompting(*pressWatch_);
    // The dialog remains the caller's, and its result code is passed on unchanged.
    return pDialog.exec();
}

bool WidgetPrompter::ShowPrintDialog(QPrinter& pPrinter)
{
    const Prompting prompting(*pressWatch_);
    QPrintDialog dialog(&pPrinter, owner());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The dialog works on the caller's printer directly, so after true pPrinter carries the
    // choices made.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace shell
