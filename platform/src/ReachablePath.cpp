#include "ReachablePath.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The database library's longest path, its closing zero included.
constexpr qsizetype kLibraryPathBytes = 512;

}  // namespace

ReachablePath::ReachablePath(const QString& path) : path_(QFileInfo(path).absoluteFilePath())
{
    const QFileInfo info(path);
    if (QFile::encodeName(info.absoluteFilePath()).size() < kLibraryPathBytes)
        return;
    folder_ = ::open(QFile::encodeName(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ >= 0)
        path_ = QStringLiteral("/proc/self/fd/%1/%2").arg(folder_).arg(info.fileName());
}

ReachablePath::~ReachablePath()
{
    // Only looked through: closing it has no write error to report.
    if (folder_ >= 0)
        static_cast<void>(::close(folder_));
}

}  // namespace platform
