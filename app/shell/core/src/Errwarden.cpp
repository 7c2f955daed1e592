/*
 * Writes an error to stderr and then shows it in a message box, reporting it as handled. A
 * cancellation is handled too, but silently.
 */
#include "shell/core/Errwarden.h"

#include "shell/core/Prompter.h"

#include "utilities/NumberedError.h"

#include <cstdio>

namespace shell {

bool Errwarden::ReportError(const NumberedError& pError, const QString& pSource, int32_t /*pValue*/)
{
    if (pError.number() == CancelErrorNumber)
        return true;
    // Source and description go in through one arg call, so a "%1" inside the source is not taken
    // for a placeholder.
    const QByteArray line = QStringLiteral("Solvenar 3.0 error %1 in %2: %3\n")
                                .arg(pError.number())
                                .arg(pSource, pError.description())
                                .toLocal8Bit();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    const QString text =
        pError.description().isEmpty() ? QStringLiteral("Error %1.").arg(pError.number()) : pError.description();
    MsgBox(prompter_, text, MsgButtons::OK, MsgIcon::Critical);
    return true;
}

}  // namespace shell
