/*
 * Keeps one read-only connection for each path and compares the file's stat data at every request,
 * so that a changed file gets a new connection. A returned reference lasts until close(), or until
 * open() for the same path finds the file changed.
 */
#include "runreaders/RunFileConnections.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

RunFileConnections::FileState RunFileConnections::stateOf(const QString& path)
{
    struct stat info {};
    // A failed stat gives the all-zero state instead of an error.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
            static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
            static_cast<long long>(info.st_mtim.tv_nsec)};
}

Database& RunFileConnections::open(const QString& path)
{
    const FileState state = stateOf(path);
    const auto found = open_.find(path);
    if (found != open_.end()) {
        if (found->second.state == state)
            return found->second.db;
        // Erased before the new open, so that a failed open leaves no stale connection behind.
        open_.erase(found);
    }
    Database db = Database::openRunFile(path, OpenMode::ReadOnly);
    // Opening may have rolled back an unfinished save: the state is the one after the open.
    return open_.insert_or_assign(path, Connection{std::move(db), stateOf(path)}).first->second.db;
}

void RunFileConnections::close()
{
    open_.clear();
}

}  // namespace platform
