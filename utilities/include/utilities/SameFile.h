#pragma once

#include "utilities/Export.h"

#include <QString>
#include <QStringList>

// Whether both paths lead to one existing file, through any links: the same device and inode, so
// that a symbolic link, a hard link and another spelling of the path all count.
QUESSLY_EXPORT bool sameFile(const QString& a, const QString& b);

// Whether path leads to one of files (sameFile).
QUESSLY_EXPORT bool isOneOfFiles(const QString& path, const QStringList& files);
