#pragma once

#include <QString>

// An export of an engine library of the program folder, bound by name. The library is loaded by
// its absolute path at the first call (RTLD_NOW | RTLD_LOCAL) and stays loaded for the life of the
// process; later calls find it loaded. Null when the library or the export cannot be found.
namespace objectmodel {

void* engineExport(const QString& libraryFile, const char* name);

template <typename Function>
Function engineFunction(const QString& libraryFile, const char* name)
{
    return reinterpret_cast<Function>(engineExport(libraryFile, name));
}

}  // namespace objectmodel
