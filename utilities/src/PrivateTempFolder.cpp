#include "PrivateTempFolder.h"

#include "utilities/SessionFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

QString processTag()
{
    return QStringLiteral("QEL") + QString::number(QCoreApplication::applicationPid());
}

}  // namespace

PrivateTempFolder::PrivateTempFolder()
    : dir_(QDir(sessionfolders::SystemTempPath()).filePath(processTag() + QStringLiteral("-XXXXXX")))
{
    if (!dir_.isValid()) {
        failure_ = errno != 0 ? errno : EACCES;
        return;
    }
    lock();
}

void PrivateTempFolder::lock()
{
    // Locked before it takes its name, so that no other process sees the folder with a free lock.
    const QString lock = dir_.filePath(sessionLockName());
    const QString unnamed = lock + QStringLiteral(".new");
    QFile file(unnamed);
    if (file.open(QIODevice::WriteOnly)) {
        file.close();
        lock_.emplace(unnamed);
        // Fails only when the new folder is gone; then there is nothing left to mark.
        static_cast<void>(QFile::rename(unnamed, lock));
    }
}

PrivateTempFolder& PrivateTempFolder::ofProcess()
{
    static PrivateTempFolder folder;
    return folder;
}

QString PrivateTempFolder::path() const
{
    return isValid() ? dir_.path() : QString();
}

bool PrivateTempFolder::restore()
{
    if (!isValid())
        return false;
    if (QFileInfo(dir_.path()).isDir())
        return true;
    const std::lock_guard<std::mutex> only(restoring_);
    if (QFileInfo(dir_.path()).isDir())
        return true;
    if (!QDir().mkdir(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    lock_.reset();
    lock();
    return true;
}

void PrivateTempFolder::remove()
{
    if (!dir_.isValid() || removed_.exchange(true))
        return;
    // A file left that cannot be removed keeps the folder; with its lock free, the next start
    // sweeps it.
    static_cast<void>(dir_.remove());
    dir_.setAutoRemove(false);
    lock_.reset();
}

QString PrivateTempFolder::newFilePath()
{
    const QDir dir(dir_.path());
    for (;;) {
        const QString serial = QString::number(++serial_, 16).toUpper().rightJustified(4, u'0');
        const QString path = dir.filePath(processTag() + serial + QStringLiteral(".tmp"));
        if (!QFileInfo::exists(path))
            return path;
    }
}
