#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// Decodes bytes read from a text file: UTF-8 (a leading byte-order mark is dropped), or
// Windows-1252 when the bytes are not valid UTF-8.
QString decodeText(const QByteArray& bytes);

// Reads a whole text file with decodeText; nullopt when it cannot be read.
std::optional<QString> readTextFile(const QString& path);

// Splits text at CR LF, LF or CR. A final line end does not start another line.
QStringList splitLines(const QString& text);

// The first `count` lines of a text file (fewer when the file has fewer), decoded as decodeText,
// without their line ends; the file is read no further than they reach. nullopt when the file
// cannot be opened for reading.
std::optional<QStringList> readLeadingLines(const QString& path, int count);

// Writes text as UTF-8, replacing the file whole; returns false on failure.
bool writeTextFile(const QString& path, const QString& text);

}  // namespace platform
