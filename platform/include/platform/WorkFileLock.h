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
    // The lock moves with its descriptor: a second lock on the same file would fail while this
    // one is held, even in the same process.
    WorkFileLock(WorkFileLock&& other) noexcept;
    WorkFileLock& operator=(WorkFileLock&& other) noexcept;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Creates path as a new, empty file (with the permissions the umask leaves) that is locked from the
// moment it has that name: it is made and locked under a name of its own, which no search for
// leftovers takes, and then renamed. The lock is not held (`held()` false) when the file could not
// be made.
WorkFileLock createLockedWorkFile(const QString& path);

// True when some open file, of this process or another, holds a WorkFileLock on path.
bool isLockedWorkFile(const QString& path);

// A hidden file of a name of its own beside target, for new contents to be written before they are
// renamed over target (a compaction, a save): ".<target's name>.<uuid>.tmp", with SQLite's
// "-journal" beside it while a database is written.
QString hiddenWorkFile(const QString& target);

}  // namespace platform
