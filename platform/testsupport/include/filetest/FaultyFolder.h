#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder whose file system fails in a way that a test cannot make otherwise: the current test
// runs again, alone, in a process that preloads a library which makes the calls on the files of
// the folder fail so.
namespace filetest {

class FaultyFolder {
public:
    enum class Fault {
        // A file system without locks: flock and fcntl's record locks fail, once with ENOLCK (an
        // NFS mount without its lock daemon) and once with EOPNOTSUPP.
        NoLocks,
        // A device that fails while it is written: the files whose names end in ".tmp" take their
        // first 8 KiB, and from the first write past that on every write to them fails with EIO;
        // other files (a journal beside) are written.
        FailingWrites,
    };

    explicit FaultyFolder(Fault fault);
    FaultyFolder(const FaultyFolder&) = delete;
    FaultyFolder& operator=(const FaultyFolder&) = delete;

    // Whether this process runs under that library: the test goes on here, in path().
    bool isThisProcess() const { return preloaded_; }
    // The faulty folder (in this process).
    QString path() const { return path_; }
    QString filePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    // Runs the current test again under the library, once for each of the fault's errors; a
    // failure there fails the test here.
    void rerunCurrentTest() const;

private:
    Fault fault_;
    bool preloaded_ = false;
    QTemporaryDir made_;
    QString path_;
};

}  // namespace filetest
