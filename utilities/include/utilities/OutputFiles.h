#pragma once

#include "utilities/Export.h"

#include <QString>

#include <functional>

class QIODevice;

// Writes the file at path whole or not at all (platform::OutputFile): fill writes the content
// into the device given, which leads to a new file beside the target, and the target is replaced
// only when all of it has reached the disk. A file this process may not change is kept and raises
// readOnlyFileError; any other failure keeps the target as it was, leaves nothing beside it and
// raises fileError with the system's cause and path. A failure that fill raises leaves nothing
// written and comes through unchanged, unless a write into the file failed before it: then the
// file's failure is raised.
QUESSLY_EXPORT void writeOutputFile(const QString& source, const QString& path,
                                    const std::function<void(QIODevice&)>& fill);
