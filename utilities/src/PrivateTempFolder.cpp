#include "PrivateTempFolder.h"

#include "utilities/SessionFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>

#include <sys/stat.h>

namespace {

QString processTag()
{
    return QStringLiteral("QEL") + QString::number(QCoreApplication::applicationPid());
}

// A new folder's name in the folder `in`: the process tag and a random part.
QString folderTemplate(const QString& in)
{
    return QDir(in).filePath(processTag() + QStringLiteral("-XXXXXX"));
}

// Whether nothing at all, not even a link that leads nowhere, stands at path.
bool nothingAt(const QString& path)
{
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) != 0 && errno == ENOENT;
}

// Gives the new folder at path the mode 0700 whatever bits the umask took: restore knows the
// folder as the program's by that mode (sessionfolders::isPrivateFolder).
void openToUserAlone(const QString& path)
{
    static_cast<void>(::chmod(QFile::encodeName(path).constData(), S_IRWXU));
}

}  // namespace

PrivateTempFolder::PrivateTempFolder() : dir_(folderTemplate(sessionfolders::SystemTempPath()))
{
    if (!dir_.isValid()) {
        failure_ = errno != 0 ? errno : EACCES;
        return;
    }
    openToUserAlone(dir_.path());
    lock();
}

bool PrivateTempFolder::makeFirst()
{
    QTemporaryDir made(folderTemplate(sessionfolders::SystemTempPath()));
    if (!made.isValid()) {
        failure_ = errno != 0 ? errno : EACCES;
        return false;
    }
    failure_ = 0;
    dir_ = std::move(made);
    openToUserAlone(dir_.path());
    lock();
    return true;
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

bool PrivateTempFolder::isValid() const
{
    const std::lock_guard<std::mutex> guard(mutex_);
    return dir_.isValid() && !removed_;
}

int PrivateTempFolder::failure() const
{
    const std::lock_guard<std::mutex> guard(mutex_);
    return failure_;
}

QString PrivateTempFolder::path() const
{
    const std::lock_guard<std::mutex> guard(mutex_);
    return dir_.isValid() && !removed_ ? dir_.path() : QString();
}

bool PrivateTempFolder::wasAt(const QString& path) const
{
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const std::lock_guard<std::mutex> guard(mutex_);
    return former_.contains(cleaned);
}

QString PrivateTempFolder::currentPath() const
{
    const std::lock_guard<std::mutex> guard(mutex_);
    return dir_.path();
}

bool PrivateTempFolder::restore()
{
    const std::lock_guard<std::mutex> guard(mutex_);
    if (removed_)
        return false;
    // Not made at the start (the system's temporary folder was not to be written then): tried again.
    if (!dir_.isValid())
        return makeFirst();
    if (!sessionfolders::isPrivateFolder(dir_.path()))
        return makeAgain();
    // A folder of the user's own made at its name again holds no lock of this process yet.
    if (!platform::isLockedWorkFile(dir_.filePath(sessionLockName()))) {
        lock_.reset();
        lock();
    }
    return true;
}

bool PrivateTempFolder::makeAgain()
{
    const QString path = dir_.path();
    const QByteArray name = QFile::encodeName(path);
    if (nothingAt(path)) {
        if (::mkdir(name.constData(), S_IRWXU) == 0) {
            openToUserAlone(path);
            lock_.reset();
            lock();
            return true;
        }
        // Another process took the name first: a new name is made. Any other failure is told by
        // errno: a new name would fail alike.
        if (errno != EEXIST)
            return false;
    }
    QTemporaryDir fresh(folderTemplate(QFileInfo(path).absolutePath()));
    if (!fresh.isValid()) {
        failure_ = errno != 0 ? errno : EACCES;
        return false;
    }
    // What stands at the former name is another's: it is never removed from here.
    dir_.setAutoRemove(false);
    former_ << path;
    dir_ = std::move(fresh);
    openToUserAlone(dir_.path());
    lock_.reset();
    lock();
    return true;
}

void PrivateTempFolder::remove()
{
    const std::lock_guard<std::mutex> guard(mutex_);
    if (!dir_.isValid() || removed_)
        return;
    removed_ = true;
    // A file left that cannot be removed keeps the folder; with its lock free, the next start
    // sweeps it.
    static_cast<void>(dir_.remove());
    dir_.setAutoRemove(false);
    lock_.reset();
}

QString PrivateTempFolder::newFilePath()
{
    const QDir dir(currentPath());
    for (;;) {
        const QString serial = QString::number(++serial_, 16).toUpper().rightJustified(4, u'0');
        const QString path = dir.filePath(processTag() + serial + QStringLiteral(".tmp"));
        if (!QFileInfo::exists(path))
            return path;
    }
}
