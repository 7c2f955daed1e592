/*
 * Supplies print and copy actions that raise error 438, for panels that offer none of their own,
 * and builds the error for a failed restore, which is returned rather than thrown, so the caller
 * must throw it.
 */
#include "shell/IPanel.h"

namespace shell {

void IPanel::PrintContents(QPagedPaintDevice& /*pPrinter*/)
{
    throw NumberedError(438, QStringLiteral("DOVRegressionTool_IPanel_PrintContents"),
                        QStringLiteral("Object doesn't support this property or method"));
}

void IPanel::CopyToClipBoard()
{
    throw NumberedError(438, QStringLiteral("DOVRegressionTool_IPanel_CopyToClipBoard"),
                        QStringLiteral("Object doesn't support this property or method"));
}

NumberedError RestoreFailed(const QString& pSource, const QString& pDescription)
{
    return NumberedError(RestoreFailedNumber, pSource, pDescription);
}

}  // namespace shell
