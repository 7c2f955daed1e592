#pragma once

#include "platform/WorkFileLock.h"

#include <QString>

#include <functional>

// File steps that leave nothing half written: copies and replacements reach the disk before they
// count. Failures raise the platform's file errors (utilities/FileErrors.h) with the given source.
namespace shell::durable {

// A file descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes the one held, if any, and holds fd.
    void reset(int fd = -1);
    // Closes now and reports whether the close succeeded (a late write error shows here).
    bool close();

private:
    int fd_;
};

// Copies source to a new file at target (which must not exist) and flushes it to the disk. When
// the file permissionsFrom exists, the copy is its owner's alone while it is written and then
// takes that file's group and permission bits, none of the group's where this process may not give
// it that group (platform::keepPermissionsOf); else it has the permissions the umask leaves. With `created`, the
// new file is locked from the moment it exists (platform::createLockedWorkFile), and `created` is
// called with the lock before a byte is written; it moves the lock out to keep the file locked
// after the copy.
void copyFile(const QString& source, const QString& target, const QString& permissionsFrom, const QString& errorSource,
              const std::function<void(platform::WorkFileLock&)>& created = {});

// Flushes an existing file to the disk.
void syncFile(const QString& path, const QString& errorSource);

// An exclusive advisory lock on the file at path (none while there is none), held until
// destroyed. Saves take it around their last check of the target and the rename over it, so that
// two saves of one file, of this process or of others, take turns: the later one sees the file the
// earlier one wrote.
class TargetLock {
public:
    explicit TargetLock(const QString& path);
    TargetLock(const TargetLock&) = delete;
    TargetLock& operator=(const TargetLock&) = delete;

private:
    Descriptor fd_;
};

// Renames from over to in one step and flushes the folder, so the new name survives a crash.
void replaceFile(const QString& from, const QString& to, const QString& errorSource);

}  // namespace shell::durable
