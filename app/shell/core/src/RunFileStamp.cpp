/*
 * Fingerprints a run file by size, time, device, inode and SHA-256, so that a save can tell
 * whether its target changed since the stamp was taken.
 */
#include "shell/core/RunFileStamp.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

namespace shell {

RunFileStamp RunFileStamp::of(const QString& pPath)
{
    RunFileStamp stamp;
    struct stat info {};
    if (::stat(QFile::encodeName(pPath).constData(), &info) != 0)
        return stamp;
    QFile file(pPath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return stamp;
    stamp.exists = true;
    stamp.size = info.st_size;
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.hash = hash.result();
    return stamp;
}

bool RunFileStamp::sameAs(const RunFileStamp& pNow) const
{
    if (!pNow.exists)
        return true;
    if (!exists)
        return false;
    // Equal metadata settles it without the hash; a file rewritten or touched with the same bytes
    // differs here but still matches by hash.
    if (size == pNow.size && modified == pNow.modified && device == pNow.device && inode == pNow.inode)
        return true;
    return hash == pNow.hash;
}

}  // namespace shell
