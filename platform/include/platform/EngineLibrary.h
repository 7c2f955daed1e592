#pragma once

#include <QString>

// The engine libraries of the program folder, each loaded by its absolute path (RTLD_NOW |
// RTLD_LOCAL, never a search path) at the first call and kept loaded for the life of the process;
// later calls find it loaded.
namespace platform {

// The library's handle; null when it cannot be loaded, with the loader's message in *error.
void* engineLibrary(const QString& libraryFile, QString* error = nullptr);

// An export of a library that engineLibrary answered; null when it has none, with the loader's
// message in *error.
void* engineSymbol(void* library, const char* name, QString* error = nullptr);

// An export of the library, loading it first; null when the library or the export is missing.
void* engineExport(const QString& libraryFile, const char* name);

template <typename Function>
Function engineFunction(const QString& libraryFile, const char* name)
{
    return reinterpret_cast<Function>(engineExport(libraryFile, name));
}

}  // namespace platform
