#include "shelltest/SmallFileSystem.h"

#include <QFile>

#include <sys/mount.h>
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

}  // namespace

SmallFileSystem::SmallFileSystem(qint64 bytes) : on_(dir_.path())
{
    mount(bytes);
}

SmallFileSystem::SmallFileSystem(const QString& on, qint64 bytes) : on_(on)
{
    mount(bytes);
}

void SmallFileSystem::mount(qint64 bytes)
{
    if (on_.isEmpty()) {
        whyNot_ = QStringLiteral("no folder to mount on");
        return;
    }
    if (::geteuid() != 0) {
        whyNot_ = QStringLiteral("a small file system needs root to be mounted");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=1777";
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
    if (!filler.open(QIODevice::Append))
        return;
    const std::vector<char> block(4096, 'f');
    // Blocks, then single bytes, until the file system takes no more.
    while (filler.write(block.data(), static_cast<qint64>(block.size())) == static_cast<qint64>(block.size()) &&
           filler.flush()) {}
    filler.close();
    QFile rest(fillerPath(path()));
    if (!rest.open(QIODevice::Append | QIODevice::Unbuffered))
        return;
    while (rest.write("f", 1) == 1) {}
}

void SmallFileSystem::giveRoomBack()
{
    QFile::remove(fillerPath(path()));
}

}  // namespace shelltest
