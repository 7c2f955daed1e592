#pragma once

#include <QString>
#include <QTemporaryDir>

// A file system of its own for a test that needs a full disk: a tmpfs of a given size, and of a
// given number of files where a test needs a file system without a free inode, mounted on a new
// folder, unmounted when the object goes. Mounting needs root; where it cannot be done, whyNot()
// says why, for the test to skip with.
namespace shelltest {

class SmallFileSystem {
public:
    explicit SmallFileSystem(qint64 bytes = 1 << 20);
    // Mounted on the existing folder `on`, whose files it hides until it goes.
    SmallFileSystem(const QString& on, qint64 bytes);
    // Of at most `inodes` files and folders, its own root folder among them.
    SmallFileSystem(qint64 bytes, qint64 inodes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return mounted_; }
    QString whyNot() const { return whyNot_; }
    // The mounted folder.
    QString path() const { return on_; }
    QString filePath(const QString& name) const { return on_ + QLatin1Char('/') + name; }

    // Fills the file system with a file of its own until no byte more fits.
    void fill();
    // Removes that file: the room is back.
    void giveRoomBack();
    // Makes empty files of its own until no file more fits, then removes `spare` of them: that many
    // files can still be made.
    void useUpInodes(int spare = 0);
    // Removes those files.
    void giveInodesBack();

private:
    void mount(qint64 bytes, qint64 inodes = 0);

    QTemporaryDir dir_;
    QString on_;
    bool mounted_ = false;
    QString whyNot_;
};

}  // namespace shelltest
