#pragma once

#include <QtGlobal>

// Run by hand, without CTest's environment, a suite finds the program folder of its own build
// (folder) unless SOLVENAR_HOME names another.
inline void useProgramFolderUnlessSet(const char* folder)
{
    if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
        qputenv("SOLVENAR_HOME", folder);
}
