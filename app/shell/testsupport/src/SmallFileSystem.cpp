/*
 * Mounts a tmpfs and uses up its bytes or inodes with ordinary files. The constructors choose the
 * folder and leave the rest to mount, which sets either mounted_ or a reason, without throwing.
 * Call fill and useUpInodes only when isMounted is true, since they write to whatever folder on_
 * names.
 */
#include "shelltest/SmallFileSystem.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace shelltest {

namespace {

QString fillerPath(const QString& folder)
{
    return folder + QStringLiteral("/filler");
}

QString inodesFolder(const QString& folder)
{
    return folder + QStringLiteral("/inodes");
}

}  // namespace

// dir_ is declared before on_, so its path is ready here; it is also destroyed after the
// destructor's body has unmounted the folder.
SmallFileSystem::SmallFileSystem(qint64 bytes) : on_(dir_.path())
{
    mount(bytes);
}

SmallFileSystem::SmallFileSystem(const QString& on, qint64 bytes) : on_(on)
{
    mount(bytes);
}

SmallFileSystem::SmallFileSystem(qint64 bytes, qint64 inodes) : on_(dir_.path())
{
    mount(bytes, inodes);
}

void SmallFileSystem::mount(qint64 bytes, qint64 inodes)
{
    if (on_.isEmpty()) {
        whyNot_ = QStringLiteral("no folder to mount on");
        return;
    }
    if (::geteuid() != 0) {
        whyNot_ = QStringLiteral("a small file system needs root to be mounted");
        return;
    }
    QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=1777";
    // Without this option tmpfs applies its own default limit.
    if (inodes > 0)
        options += ",nr_inodes=" + QByteArray::number(inodes);
    if (::mount("tmpfs", QFile::encodeName(on_).constData(), "tmpfs", 0, options.constData()) != 0) {
        whyNot_ = QStringLiteral("no tmpfs can be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    mounted_ = true;
}

SmallFileSystem::~SmallFileSystem()
{
    // A test that failed may leave a file open in it: then it goes once that file is closed.
    if (mounted_ && ::umount2(QFile::encodeName(on_).constData(), 0) != 0)
        static_cast<void>(::umount2(QFile::encodeName(on_).constData(), MNT_DETACH));
}

void SmallFileSystem::fill()
{
    QFile filler(fillerPath(path()));
    // Appending lets a repeated call go on from the end of the file.
    if (!filler.open(QIODevice::Append))
        return;
    const std::vector<char> block(4096, 'f');
    // Blocks, then single bytes, until the file system takes no more.
    while (filler.write(block.data(), static_cast<qint64>(block.size())) == static_cast<qint64>(block.size()) &&
           filler.flush()) {}
    filler.close();
    QFile rest(fillerPath(path()));
    // Unbuffered, so that a result of 1 means the system really took the byte.
    if (!rest.open(QIODevice::Append | QIODevice::Unbuffered))
        return;
    while (rest.write("f", 1) == 1) {}
}

void SmallFileSystem::giveRoomBack()
{
    QFile::remove(fillerPath(path()));
}

void SmallFileSystem::useUpInodes(int spare)
{
    const QString folder = inodesFolder(path());
    // Fails if the folder is still there, so a second call before giveInodesBack does nothing. The
    // folder takes an inode itself: of 10, the root and this folder leave 8 for files, and a spare
    // of 2 keeps 6.
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
        return;
    std::vector<QByteArray> made;
    for (;;) {
        const QByteArray name = QFile::encodeName(folder + QStringLiteral("/%1").arg(made.size()));
        // O_EXCL makes sure that each success is a new file and so a used inode.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            break;
        static_cast<void>(::close(fd));  // empty: nothing to report
        made.push_back(name);
    }
    for (int left = 0; left < spare && !made.empty(); ++left) {
        static_cast<void>(::unlink(made.back().constData()));
        made.pop_back();
    }
}

void SmallFileSystem::giveInodesBack()
{
    QDir(inodesFolder(path())).removeRecursively();
}

}  // namespace shelltest
