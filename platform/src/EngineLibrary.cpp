/*
 * Opens shared libraries by the path programFile gives and looks up their symbols. The first
 * successful open keeps its reference, so later calls return a handle that callers must not close.
 */
#include "platform/EngineLibrary.h"

#include "platform/ProgramFolder.h"

#include <QFile>

#include <dlfcn.h>

namespace platform {

namespace {

void takeLoaderMessage(QString* error)
{
    const char* message = dlerror();
    if (error != nullptr)
        *error = message != nullptr ? QString::fromLocal8Bit(message) : QString();
}

}  // namespace

void* engineLibrary(const QString& libraryFile, QString* error)
{
    const QByteArray path = QFile::encodeName(programFile(libraryFile));
    // RTLD_NOLOAD gives a handle only if the library is already loaded, but still adds a
    // reference.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);  // the reference taken at the first call keeps the library loaded
        return handle;
    }
    handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        takeLoaderMessage(error);
    return handle;
}

void* engineSymbol(void* library, const char* name, QString* error)
{
    // Clears any older message, so a null library reports an empty error.
    dlerror();
    void* symbol = library != nullptr ? dlsym(library, name) : nullptr;
    if (symbol == nullptr)
        takeLoaderMessage(error);
    return symbol;
}

void* engineExport(const QString& libraryFile, const char* name)
{
    return engineSymbol(engineLibrary(libraryFile), name);
}

}  // namespace platform
