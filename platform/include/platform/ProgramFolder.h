#pragma once

#include <QString>

namespace platform {

// The folder that holds the executables, libraries and program files (app.xml, templates.xml...).
// SOLVENAR_HOME overrides it; otherwise it is the folder of the binary file (executable or shared
// library) that contains this code.
QString programFolder();

// Absolute path of a file in the program folder.
QString programFile(const QString& name);

}  // namespace platform
