#pragma once

#include "utilities/Export.h"
#include "utilities/NumberedError.h"

#include <QString>
#include <QStringList>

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

// The same for a file the user chose, which may not be the file of an open run (isOpenRunFile): such
// a path raises openRunOutputError before anything is written, and the file stays as it is.
QUESSLY_EXPORT void writeOutputFile(const QString& source, const QString& path, const QStringList& openRunFiles,
                                    const std::function<void(QIODevice&)>& fill);

// Whether path leads, through any link, to one of openRunFiles (the files of this program's open runs
// and their work files), or to a run file that another running instance of the program has open
// (sessionfolders::IsOpenInAnotherSession).
QUESSLY_EXPORT bool isOpenRunFile(const QString& path, const QStringList& openRunFiles);

// The words with which an output onto the file of an open run is refused.
inline const QString OpenRunOutputRefusal =
    QStringLiteral("The output file must be different from the file of an open run.");

// The refusal of an output onto the file of an open run: number 75, the given source and
// OpenRunOutputRefusal.
QUESSLY_EXPORT NumberedError openRunOutputError(const QString& source);
