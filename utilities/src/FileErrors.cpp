/*
 * Turns the errno of a failed file operation into the numbered errors that callers report. The
 * number is chosen first, partly by looking at the disk, and the words follow from it unless the
 * errno has more exact ones. The functions that build a NumberedError join those words with the
 * path and, for most, keep the words alone as the cause.
 */
#include "utilities/FileErrors.h"

#include "platform/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace {

bool folderMissing(const QString& path)
{
    // A relative path is resolved against the current folder; an empty one has no folder that
    // could be missing.
    return !path.isEmpty() && !QFileInfo(path).absoluteDir().exists();
}

}  // namespace

long fileErrorNumber(int errnoValue, const QString& path)
{
    switch (errnoValue) {
    case 0:
        // Without an errno the disk decides: 76 for a missing folder, 75 when something stands at
        // the path, otherwise 53.
        if (folderMissing(path))
            return 76;
        return QFileInfo::exists(path) ? 75 : 53;
    case ENOENT:
        return folderMissing(path) ? 76 : 53;
    case ENOTDIR:
        return 76;
    case EACCES:
    case EPERM:
    case EROFS:
        return 70;
    case ENOSPC:
    case EDQUOT:
        return 61;
    case EIO:
        return 57;
    default:
        return 75;
    }
}

QString fileErrorDescription(long number)
{
    switch (number) {
    case 53:
        return QStringLiteral("File not found");
    case 57:
        return QStringLiteral("Device I/O error");
    case 61:
        return QStringLiteral("Disk full");
    case 70:
        return QStringLiteral("Permission denied");
    case 75:
        return QStringLiteral("Path/File access error");
    case 76:
        return QStringLiteral("Path not found");
    default:
        return {};
    }
}

QString fileErrorCause(int errnoValue, const QString& path)
{
    // These causes share a number with others, so their own words are kept: EROFS gives number 70
    // but reads "Read-only file system", not "Permission denied".
    switch (errnoValue) {
    case EDQUOT:
        return QStringLiteral("Disk quota exceeded");
    case EROFS:
        return QStringLiteral("Read-only file system");
    case ENAMETOOLONG:
        return QStringLiteral("File name too long");
    case EFBIG:
        return QStringLiteral("File too large");
    default:
        return fileErrorDescription(fileErrorNumber(errnoValue, path));
    }
}

NumberedError fileError(int errnoValue, const QString& source, const QString& path)
{
    const QString cause = fileErrorCause(errnoValue, path);
    // A full disk at /x/a.txt gives 61 with "Disk full: /x/a.txt" and the cause "Disk full".
    return NumberedError(fileErrorNumber(errnoValue, path), source, cause + QStringLiteral(": ") + path, cause);
}

QString temporaryFolderDescription(const QString& cause, const QString& folder)
{
    return cause + QStringLiteral(": the temporary folder ") + folder;
}

NumberedError temporaryFolderError(int errnoValue, const QString& source, const QString& folder)
{
    // A name in the folder: a missing folder is told as a path not found.
    const QString inside = folder + QStringLiteral("/.");
    const QString cause = fileErrorCause(errnoValue, inside);
    return NumberedError(fileErrorNumber(errnoValue, inside), source, temporaryFolderDescription(cause, folder), cause);
}

NumberedError temporaryFileError(int errnoValue, const QString& folder)
{
    // Only the description of the inner error is used, so its empty source never shows.
    return NumberedError(2600, QStringLiteral("Win32Calls_GetTempFilePath"),
                         QStringLiteral("Error creating temporary file.\r\n") +
                             temporaryFolderError(errnoValue, QString(), folder).description());
}

bool mayReplaceFile(const QString& path)
{
    // The qualifier matters: without it the function would call itself.
    return platform::mayReplaceFile(path);
}

NumberedError readOnlyFileError(const QString& source, const QString& path)
{
    return NumberedError(70, source, path + QStringLiteral(" is read-only: you may not change it."),
                         QStringLiteral("Read-only file"));
}

int folderRefusal(const QString& folder)
{
    // Making an entry in a folder needs both write and search permission; 0 means that neither is
    // refused.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0 ? 0 : errno;
}
