#include "utilities/FileErrors.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

bool folderMissing(const QString& path)
{
    return !path.isEmpty() && !QFileInfo(path).absoluteDir().exists();
}

}  // namespace

long fileErrorNumber(int errnoValue, const QString& path)
{
    switch (errnoValue) {
    case 0:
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

NumberedError fileError(int errnoValue, const QString& source, const QString& path)
{
    const long number = fileErrorNumber(errnoValue, path);
    return NumberedError(number, source, fileErrorDescription(number) + QStringLiteral(": ") + path);
}
