#pragma once

#include "platform/WorkFileLock.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <optional>

// A folder for the process's temporary files, open to its user alone, made inside the system's
// temporary folder and named "QEL", the process id and a random part. It holds a lock file for as
// long as the object lives (sessionLockName), and is removed with everything in it when the
// object goes, or before by remove.
class PrivateTempFolder {
public:
    PrivateTempFolder();

    // The folder of this process: made at first use, removed at the program's end
    // (sessionfolders::RemoveOwnSessionFolder) or at exit.
    static PrivateTempFolder& ofProcess();

    // The lock file in every such folder; its lock is free once the folder's process has ended.
    static QString sessionLockName() { return QStringLiteral("session.lock"); }

    bool isValid() const;
    // Why the folder could not be made: the system's errno, 0 when it was made.
    int failure() const;
    // Makes the folder, open to its user alone, and its lock file again when another program has
    // removed them (a cleaner of the temporary folder), or for the first time where it could not be
    // made before (the system's temporary folder made writable since); true when the folder is there. It is made
    // again under its name only where nothing stands there: anything else at the name (a link, a
    // folder of another user or open to others) is not this program's, and a new folder is made
    // beside it under a new name. The files that were in it stay lost.
    bool restore();
    // The folder's path, without a closing separator; empty when it could not be made or was
    // removed.
    QString path() const;
    // Whether path was the folder's before restore made it again under a new name: what stands
    // there now is not this program's.
    bool wasAt(const QString& path) const;
    // A path in the folder that no file has yet: "QEL", the process id, a hexadecimal serial
    // number and ".tmp".
    QString newFilePath();
    // Removes the folder with everything in it and lets go of its lock; the object is then no
    // longer valid. Once only.
    void remove();

private:
    // Makes the folder that could not be made before, in the system's temporary folder as it is now.
    bool makeFirst();
    // Makes the lock file and takes its lock.
    void lock();
    // Makes the folder again under its name or, where something else stands there, under a new one.
    bool makeAgain();
    // The folder's path as it is now, also once removed.
    QString currentPath() const;

    QTemporaryDir dir_;
    QStringList former_;  // the names that the folder left
    int failure_ = 0;
    std::optional<platform::WorkFileLock> lock_;
    std::atomic<quint32> serial_{0};
    bool removed_ = false;
    mutable std::mutex mutex_;  // the folder may be made again under a new name while others ask for it
};
