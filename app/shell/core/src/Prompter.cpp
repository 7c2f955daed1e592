/*
 * Puts message boxes and dialogs to the user through a Prompter. ChooseFile and ChoosePrinter
 * report a cancelled dialog by throwing the same numbered error, so their callers have to catch
 * it.
 */
#include "shell/core/Prompter.h"

#include "utilities/NumberedError.h"
#include "utilities/SettingsStore.h"

namespace shell {

MsgAnswer MsgBox(Prompter& pPrompter, const QString& pText, MsgButtons pButtons, MsgIcon pIcon, const QString& pTitle,
                 std::optional<MsgAnswer> pDefault)
{
    return pPrompter.ShowMessage(MessageBoxRequest{
        pText, pButtons, pIcon, pTitle.isEmpty() ? QString::fromLatin1(ApplicationTitle) : pTitle, pDefault});
}

namespace {

[[noreturn]] void raiseCancel()
{
    throw NumberedError(CancelErrorNumber, QStringLiteral("CommonDialog"), QStringLiteral("Cancel was selected."));
}

}  // namespace

QString ChooseFile(Prompter& pPrompter, const FileDialogRequest& pRequest)
{
    const std::optional<QString> chosen = pPrompter.ShowFileDialog(pRequest);
    // A dialog that returns an empty name counts as cancelled too.
    if (!chosen || chosen->isEmpty())
        raiseCancel();
    return *chosen;
}

void ChoosePrinter(Prompter& pPrompter, QPrinter& pPrinter)
{
    if (!pPrompter.ShowPrintDialog(pPrinter))
        raiseCancel();
}

QStringList nameFiltersOf(const QString& pFilter)
{
    const QStringList parts = pFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts.at(i);
        const QString patterns = QString(parts.at(i + 1)).replace(u';', u' ');
        filters.append(description.contains(u'(') ? description : description + QStringLiteral(" (") + patterns + u')');
    }
    return filters;
}

}  // namespace shell
