/*
 * Compares files by device and inode instead of by path text, so different spellings and hard
 * links of one file count as the same.
 */
#include "platform/SameFile.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace platform {

namespace {

using Identity = std::pair<dev_t, ino_t>;

// The device and inode of the file the path leads to; none where there is no such file.
std::optional<Identity> identityOfPath(const QString& path, Links links = Links::Follow)
{
    struct stat info {};
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    // With lstat a final symbolic link is identified by its own inode, not its target's.
    if ((links == Links::Follow ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return std::nullopt;
    return std::make_pair(info.st_dev, info.st_ino);
}

}  // namespace

bool sameFile(const QString& a, const QString& b)
{
    const auto first = identityOfPath(a);
    // Two empty optionals compare equal, so without testing the first, two missing files would
    // pass as the same.
    return first && first == identityOfPath(b);
}

bool isOneOfFiles(const QString& path, const QStringList& files)
{
    const auto target = identityOfPath(path);
    return target && std::any_of(files.cbegin(), files.cend(),
                                 [&](const QString& file) { return identityOfPath(file) == target; });
}

bool namesOpenFile(const QString& path, int fd, Links links)
{
    struct stat held {};
    if (::fstat(fd, &held) != 0)
        return false;
    // An empty optional never equals a pair: a path that cannot be examined gives false.
    return identityOfPath(path, links) == std::make_pair(held.st_dev, held.st_ino);
}

}  // namespace platform
