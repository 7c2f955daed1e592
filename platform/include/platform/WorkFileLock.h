#pragma once

#include <QString>

// Advisory locks on the work files that a save writes beside the user's file, so that a later
// open or save can tell the leftovers of a killed process (unlocked) from the files of a live one.
namespace platform {

// Holds an exclusive advisory lock on an existing file until destroyed; the lock stays with the
// file across renames and ends with the process, however it ends.
class WorkFileLock {
public:
    explicit WorkFileLock(const QString& path);
    ~WorkFileLock();
    WorkFileLock(const WorkFileLock&) = delete;
    WorkFileLock& operator=(const WorkFileLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// True when some open file, of this process or another, holds a WorkFileLock on path.
bool isLockedWorkFile(const QString& path);

// A hidden file of a name of its own beside target, for new contents to be written before they are
// renamed over target (a compaction, a save): ".<target's name>.<uuid>.tmp", with SQLite's
// "-journal" beside it while a database is written.
QString hiddenWorkFile(const QString& target);

}  // namespace platform
