#include "shell/core/SaveFailures.h"

#include "utilities/FileErrors.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {

const QString kTryAgain = QStringLiteral("\r\n\r\nDo you want to try again?");

// What failed, in the words of the failure's cause where it has them; a folder that the user may
// not write is named as such.
QString failedSave(const NumberedError& error, const QString& runFile)
{
    QString cause = error.cause().isEmpty() ? fileErrorDescription(error.number()) : error.cause();
    if (cause.isEmpty())
        cause = error.description();
    if (cause == fileErrorDescription(70)) {
        const QFileInfo file(runFile);
        const QString folder = file.absolutePath();
        if (file.absoluteDir().exists() && !mayReplaceFile(folder))
            return folder + QStringLiteral(" is read-only: you may not save ") + file.fileName() +
                   QStringLiteral(" in it.");
    }
    return runFile + QStringLiteral(": ") + cause;
}

// The causes that the drive sentence names: a full disk and a drive that fails or is not there.
bool isDriveFailure(long number)
{
    return number == 57 || number == 61 || number == 68 || number == 71;
}

}  // namespace

NumberedError readOnlyRunFileError(const QString& pSource, const QString& pPath)
{
    const NumberedError readOnly = readOnlyFileError(pSource, pPath);
    return NumberedError(readOnly.number(), readOnly.source(),
                         readOnly.description() + QStringLiteral(" Save the run under another name with Save As."),
                         readOnly.cause());
}

bool isReadOnlyFileError(const NumberedError& pError)
{
    const NumberedError readOnly = readOnlyFileError(QString(), QString());
    return pError.number() == readOnly.number() && pError.cause() == readOnly.cause();
}

SaveRetryQuestion saveRetryQuestion(const NumberedError& pError, const QString& pRunFile)
{
    if (isReadOnlyFileError(pError)) {
        // Another file that the save writes (the settings) is named as it is; only the run's own
        // file is saved around.
        if (pError.description() != readOnlyRunFileError(QString(), pRunFile).description())
            return {pError.description() + kTryAgain, false};
        return {pError.description() + kTryAgain +
                    QStringLiteral("\r\nYes tries again, No saves the run as another file, Cancel saves nothing."),
                true};
    }
    QString text = failedSave(pError, pRunFile);
    if (isDriveFailure(pError.number()))
        text +=
            QStringLiteral("\r\nYou are trying to save this Run to an invalid drive or a drive without enough space.");
    return {text + kTryAgain, false};
}

}  // namespace shell
