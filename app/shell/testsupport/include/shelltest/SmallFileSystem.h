#pragma once

#include <QString>
#include <QTemporaryDir>

// A file system of its own for a test that needs a full disk: a tmpfs of a given size mounted on a
// new folder, unmounted when the object goes. Mounting needs root; where it cannot be done,
// whyNot() says why, for the test to skip with.
namespace shelltest {

class SmallFileSystem {
public:
    explicit SmallFileSystem(qint64 bytes = 1 << 20);
    // Mounted on the existing folder `on`, whose files it hides until it goes.
    SmallFileSystem(const QString& on, qint64 bytes);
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

private:
    void mount(qint64 bytes);

    QTemporaryDir dir_;
    QString on_;
    bool mounted_ = false;
    QString whyNot_;
};

}  // namespace shelltest
