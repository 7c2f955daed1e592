#pragma once

// What the fuzz targets share: a private folder of the process for the files they hand to the
// parsers, and the program folder (app.xml) that the parsers' run files are keyed through.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// Points SOLVENAR_HOME at the program folder of the fuzz build unless it is set.
void UseProgramFolder();

// A file in the process's folder (made at first use, removed at exit).
QString FilePath(const QString& name);

// Writes `size` bytes to `path`, replacing what was there.
void WriteFile(const QString& path, const uint8_t* data, size_t size);

QByteArray Bytes(const uint8_t* data, size_t size);

}  // namespace fuzzing
