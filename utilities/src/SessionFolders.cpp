#include "utilities/SessionFolders.h"

#include "PrivateTempFolder.h"

#include "platform/WorkFileLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <QtDebug>

#include <cerrno>
#include <mutex>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sessionfolders {

namespace {

// "QEL<pid>-XXXXXX" folders of the temporary folder but this process's own, with their pids.
struct SessionFolder {
    QString path;
    qint64 pid;
};

std::vector<SessionFolder> otherSessionFolders()
{
    static const QRegularExpression name(QStringLiteral("^QEL(\\d+)-[^/]{6}$"));
    const QString own = PrivateTempFolder::ofProcess().path();
    const QDir temp(SystemTempPath());
    std::vector<SessionFolder> folders;
    for (const QFileInfo& entry :
         temp.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (match.hasMatch() && entry.absoluteFilePath() != own)
            folders.push_back({entry.absoluteFilePath(), match.captured(1).toLongLong()});
    }
    return folders;
}

// Whether the entry at path is a folder itself (not a link to one) that the user owns, with its
// mode in `mode`: only such folders are the user's to sweep; another user may have put any name
// into a shared folder.
bool ownFolder(const QString& path, mode_t* mode = nullptr)
{
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || !S_ISDIR(entry.st_mode) ||
        entry.st_uid != ::geteuid())
        return false;
    if (mode != nullptr)
        *mode = entry.st_mode & 07777;
    return true;
}

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Whether the folder's program still runs: its lock is held; a folder without a lock file (of a
// program just starting, or of an earlier version) goes by its process id.
bool isLive(const SessionFolder& folder)
{
    const QString lock = QDir(folder.path).filePath(PrivateTempFolder::sessionLockName());
    if (QFileInfo::exists(lock))
        return platform::isLockedWorkFile(lock);
    return processRuns(folder.pid);
}

// The name that marks the file at path as open: the same for every spelling of its path.
QString markPrefix(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? info.absoluteFilePath() : canonical).toUtf8();
    return QStringLiteral("open-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) + QLatin1Char('-');
}

}  // namespace

QString SystemTempPath()
{
    const QString path = QDir::tempPath();
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return path;
    // Qt gives no path for a TMPDIR that names no folder: the warning names TMPDIR's, once for
    // each such folder however often the temporary folder is asked for.
    static std::mutex mutex;
    static QString warned;
    const QString missing = qEnvironmentVariable("TMPDIR");
    const std::lock_guard lock(mutex);
    if (missing != warned) {
        warned = missing;
        qWarning("The temporary folder %s does not exist; /tmp is used instead.", qUtf8Printable(missing));
    }
    return QStringLiteral("/tmp");
}

bool isPrivateFolder(const QString& path)
{
    mode_t mode = 0;
    return ownFolder(path, &mode) && mode == S_IRWXU;
}

int RemoveLeftSessionFolders()
{
    int removed = 0;
    for (const SessionFolder& folder : otherSessionFolders()) {
        if (ownFolder(folder.path) && !isLive(folder) && QDir(folder.path).removeRecursively())
            ++removed;
    }
    return removed;
}

bool isFormerOwnSessionFolder(const QString& folder)
{
    return PrivateTempFolder::ofProcess().wasAt(folder);
}

void RemoveOwnSessionFolder()
{
    PrivateTempFolder::ofProcess().remove();
}

OpenFileMark::OpenFileMark(const QString& pPath)
{
    const QString folder = PrivateTempFolder::ofProcess().path();
    if (folder.isEmpty())
        return;
    const QString mark = QDir(folder).filePath(markPrefix(pPath) + QUuid::createUuid().toString(QUuid::Id128));
    QFile file(mark);
    if (file.open(QIODevice::WriteOnly))
        markPath_ = mark;
}

OpenFileMark::~OpenFileMark()
{
    if (!markPath_.isEmpty())
        QFile::remove(markPath_);
}

bool IsOpenInAnotherSession(const QString& pPath)
{
    const QString pattern = markPrefix(pPath) + QLatin1Char('*');
    for (const SessionFolder& folder : otherSessionFolders()) {
        if (!QDir(folder.path).entryList({pattern}, QDir::Files).isEmpty() && isLive(folder))
            return true;
    }
    return false;
}

}  // namespace sessionfolders
