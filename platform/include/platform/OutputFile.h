#pragma once

#include "platform/WorkFileLock.h"

#include <QString>

#include <memory>

class QIODevice;

namespace platform {

// A file written whole or not at all. The content goes into a new file beside the target; commit()
// writes it to the disk, gives it the permission bits and group of the file it replaces, and
// renames it over the target. Before that, and after any failure, the target is as it was (an old
// file byte for byte, a new one never made), and the file beside is gone once this goes. The file
// beside is locked while it is written (WorkFileLock): the next write of the same target, and the
// sweep of a folder's run files, remove only the files beside of writers that died. On a file
// system without locks it is written unlocked, and no sweep removes it. A target
// that is a link is written through it; one that is no plain file (a device, a pipe) is written
// into as it is, for it cannot be replaced.
class OutputFile {
public:
    explicit OutputFile(const QString& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the file beside the target. False where the target is a file this process may not
    // change (readOnly(), the file untouched) or where the file beside cannot be made (error()).
    bool open();
    // Where the content goes, open for writing once open() succeeded. Writes reach the file in
    // blocks; the first failed write of a block keeps its cause for error() (and errno) and fails
    // every later write, and a failure found at commit() is kept alike.
    QIODevice& device();
    // Makes the content the target's; false on any failure, with error() set, the target untouched
    // and the file beside removed. False too after a failed write, without trying again.
    bool commit();

    // The system's error number (errno) of the first failure; 0 where there was none or where
    // the target was refused as read-only.
    int error() const;
    // Whether open() refused the target as a file this process may not change.
    bool readOnly() const;
    // The path given, which messages name.
    const QString& path() const;

private:
    class Device;
    bool fail(int error);
    void discard();

    QString path_;
    QString target_;
    QString beside_;
    WorkFileLock live_;
    std::unique_ptr<Device> device_;
    int error_ = 0;
    bool readOnly_ = false;
};

// Whether this process may change the file at path, as the system decides for its user (the file's
// mode, owner and group; root may change any file); true where there is no file.
bool mayReplaceFile(const QString& path);

}  // namespace platform
