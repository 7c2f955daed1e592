#pragma once

#include "utilities/FileShared.h"

#include <QDir>
#include <QStringList>

namespace shelltest {

// The work files in the process's private temporary folder ("QEL" + pid + serial + ".tmp"): the
// folder's lock and the marks of open files left out.
inline QStringList workFiles()
{
    return QDir(FileShared().GetTemporaryPath()).entryList({QStringLiteral("QEL*")}, QDir::Files);
}

}  // namespace shelltest
