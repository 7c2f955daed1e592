#include "PrivateTempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString processTag()
{
    return QStringLiteral("QEL") + QString::number(QCoreApplication::applicationPid());
}

}  // namespace

PrivateTempFolder::PrivateTempFolder()
    : dir_(QDir(QDir::tempPath()).filePath(processTag() + QStringLiteral("-XXXXXX")))
{
}

PrivateTempFolder& PrivateTempFolder::ofProcess()
{
    static PrivateTempFolder folder;
    return folder;
}

QString PrivateTempFolder::path() const
{
    return dir_.isValid() ? dir_.path() : QString();
}

QString PrivateTempFolder::newFilePath()
{
    const QDir dir(dir_.path());
    for (;;) {
        const QString serial = QString::number(++serial_, 16).toUpper().rightJustified(4, u'0');
        const QString path = dir.filePath(processTag() + serial + QStringLiteral(".tmp"));
        if (!QFileInfo::exists(path))
            return path;
    }
}
