#include "EngineLibrary.h"

#include "platform/ProgramFolder.h"

#include <QFile>

#include <dlfcn.h>

namespace objectmodel {

void* engineExport(const QString& libraryFile, const char* name)
{
    const QByteArray path = QFile::encodeName(platform::programFile(libraryFile));
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);  // the reference taken at the first call keeps the library loaded
    else
        handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}

}  // namespace objectmodel
