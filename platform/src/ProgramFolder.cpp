#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace platform {

QString programFolder()
{
    const QByteArray home = qgetenv("SOLVENAR_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(home));

    // The binary that holds this function: the executable or the library it is linked into.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&programFolder), &info) != 0 && info.dli_fname != nullptr)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QDir::currentPath();
}

QString programFile(const QString& name)
{
    return QDir(programFolder()).filePath(name);
}

}  // namespace platform
