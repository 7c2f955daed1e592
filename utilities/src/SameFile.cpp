#include "utilities/SameFile.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The device and inode of the file the path leads to; none where there is no such file.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QString& path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::make_pair(info.st_dev, info.st_ino);
}

}  // namespace

bool sameFile(const QString& a, const QString& b)
{
    const auto first = fileIdentity(a);
    return first && first == fileIdentity(b);
}

bool isOneOfFiles(const QString& path, const QStringList& files)
{
    const auto target = fileIdentity(path);
    return target &&
           std::any_of(files.cbegin(), files.cend(), [&](const QString& file) { return fileIdentity(file) == target; });
}
