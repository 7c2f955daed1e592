#pragma once

#include <QString>

#include <functional>

// Advisory locks on the work files that a save writes beside the user's file, so that a later
// open or save can tell the leftovers of a killed process (unlocked) from the files of a live one.
namespace platform {

// Holds an exclusive advisory lock on an existing file until destroyed; the lock stays with the
// file across renames and ends with the process, however it ends.
class WorkFileLock {
public:
    // Holds no lock.
    WorkFileLock() = default;
    explicit WorkFileLock(const QString& path);
    ~WorkFileLock();
    WorkFileLock(const WorkFileLock&) = delete;
    WorkFileLock& operator=(const WorkFileLock&) = delete;
    // The lock moves with its descriptor: a second lock on the same file would fail while this
    // one is held, even in the same process.
    WorkFileLock(WorkFileLock&& other) noexcept;
    WorkFileLock& operator=(WorkFileLock&& other) noexcept;

    // Whether the file is held: locked, or, made by createLockedWorkFile on a file system without
    // locks, open without a lock (locked() false).
    bool held() const { return fd_ >= 0; }
    bool locked() const { return locked_; }
    // The held file's descriptor, open for reading and writing where createLockedWorkFile made it;
    // -1 where none is held. A duplicate of it keeps the lock until both are closed.
    int descriptor() const { return fd_; }
    // Gives the locked file the group and permission bits of original, as the free function below.
    void keepPermissionsOf(const QString& original) const;

private:
    friend WorkFileLock createLockedWorkFile(const QString& path, bool ownerOnly);
    friend bool removeUnlockedWorkFile(const QString& path);

    int fd_ = -1;
    bool locked_ = false;
};

// Creates path as a new, empty file that is locked from the moment it has that name: it is made
// and locked under the name path + ".new", and then renamed. It has the permissions the umask
// leaves or, ownerOnly, none but its owner's until the caller gives it others (keepPermissionsOf
// once it is written). The lock is not held (`held()` false) when the file could not be made; errno
// then says why. On a file system without locks (flock answers ENOLCK or EOPNOTSUPP) the file is
// made and held without a lock (`locked()` false): no sweep removes it, for none can lock it.
WorkFileLock createLockedWorkFile(const QString& path, bool ownerOnly = false);

// Whether the file system of the existing file at path has no locks: a lock on the file answers
// ENOLCK or EOPNOTSUPP (an NFS mount without its lock daemon, some FUSE file systems). False where
// the file does not open.
bool refusesLocks(const QString& path);

// Gives the open file fd the group and then the permission bits of the file original; nothing when
// original does not exist. Where this process may not give that group, the file keeps its own and
// gets no group bits: those of original are meant for other users. A file system without
// permissions refuses them, which is no failure.
void keepPermissionsOf(int fd, const QString& original);

// True when some open file, of this process or another, holds a WorkFileLock on path.
bool isLockedWorkFile(const QString& path);

// Removes the work file path when no process holds a WorkFileLock on it, holding one itself while
// it does, so that a file locked just after a look at it is never removed. True when removed.
bool removeUnlockedWorkFile(const QString& path);

// A hidden file of a name of its own beside target, for new contents to be written before they are
// renamed over target (a compaction, a save): ".<target's name>.<uuid>.tmp", with SQLite's
// "-journal" or the ".new" of createLockedWorkFile beside it. A target's name too long for that
// within the file system's 255 bytes is cut (at a whole character), also for a hidden work file of
// a hidden work file, so that a run file of any name can be written this way.
QString hiddenWorkFile(const QString& target);

// Whether the file name `name` is a hidden work file of the file named fileName, or one of such a
// file ("..<fileName>.<uuid>.tmp.<uuid>.tmp"), as hiddenWorkFile makes them, or under its ".new".
bool isHiddenWorkFileOf(const QString& name, const QString& fileName);

// Whether the file name `name` has the form of any hidden work file that hiddenWorkFile makes,
// ".<a name>.<32 hexadecimal digits>.tmp", or that form under its ".new".
bool isHiddenWorkFile(const QString& name);

// Removes from folder the files whose names isWorkFile takes for work files and that no process
// holds locked (removeUnlockedWorkFile), and the SQLite journals ("-journal") of such files whose
// file is not locked. A file that will not go stays, for a later sweep.
void removeLeftoverWorkFiles(const QString& folder, const std::function<bool(const QString&)>& isWorkFile);

}  // namespace platform
