#include "DurableFile.h"

#include "platform/WorkFileLock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The hook of a copy runs once the new file exists and before a byte of it is written, so that a
// lock taken there covers the whole copy; the copy is whole and stays locked while the lock lives.
TEST(DurableFileTest, ACopyIsLockedBeforeItsFirstByte)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.dov");
    const QString target = dir.filePath("source.dov.tempcopy.dov");
    QByteArray bytes(300 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    QFile out(source);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    std::optional<platform::WorkFileLock> lock;
    qint64 sizeAtHook = -1;
    shell::durable::copyFile(source, target, source, QStringLiteral("test"), [&](platform::WorkFileLock& held) {
        sizeAtHook = QFileInfo(target).size();
        lock.emplace(std::move(held));
    });
    EXPECT_EQ(sizeAtHook, 0);
    ASSERT_TRUE(lock && lock->held());
    EXPECT_TRUE(platform::isLockedWorkFile(target));
    EXPECT_EQ(contents(target), bytes);
    lock.reset();
    EXPECT_FALSE(platform::isLockedWorkFile(target));
}
