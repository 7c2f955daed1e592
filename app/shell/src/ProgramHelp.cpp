/*
 * Shows a help topic from the help entry of the program folder, and puts up a critical message box
 * when the viewer reports that it could not.
 */
#include "shell/ProgramHelp.h"

#include "shell/core/Prompter.h"
#include "shell/help/HelpViewer.h"

#include "platform/ProgramFolder.h"
#include "utilities/SettingsStore.h"

namespace shell {

void ShowProgramHelp(Prompter& pPrompter, QWidget* pOwner, const QString& pTopic)
{
    if (!HelpViewer::ShowTopic(pOwner, platform::programFile(QStringLiteral("help")), pTopic))
        MsgBox(pPrompter, QStringLiteral("Help file not found."), MsgButtons::OK, MsgIcon::Critical,
               QString::fromLatin1(ApplicationTitle));
}

}  // namespace shell
