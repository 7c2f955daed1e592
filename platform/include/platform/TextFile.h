#pragma once

#include <QString>
#include <QStringList>

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace platform {

// Decodes bytes read from a text file: UTF-16 where they start with its byte-order mark (little
// or big endian), else UTF-8, or Windows-1252 when the bytes are not valid UTF-8; a leading
// byte-order mark is dropped.
QString decodeText(const QByteArray& bytes);

// Reads a whole text file with decodeText; nullopt when it cannot be read.
std::optional<QString> readTextFile(const QString& path);

// Splits text at CR LF, LF or CR. A final line end does not start another line.
QStringList splitLines(const QString& text);

// The first `count` lines of a text file (fewer when the file has fewer), decoded as decodeText,
// without their line ends; the file is read no further than they reach. nullopt when the file
// cannot be opened for reading.
std::optional<QStringList> readLeadingLines(const QString& path, int count);

// Writes text as UTF-8, replacing the file whole or not at all (OutputFile); returns false on failure.
bool writeTextFile(const QString& path, const QString& text);

// Reads a text file one line at a time, never the whole file: lines end at CR LF, LF or CR, a
// final line end starts no other line; lines are decoded as decodeText decodes the whole file.
class TextLineReader {
public:
    // False when the file cannot be opened for reading.
    bool open(const QString& path);
    // The next line without its end; nullopt after the last one. A read failure throws
    // std::runtime_error.
    std::optional<QString> next();
    void close();

private:
    bool fill();
    QFile file_;
    // UTF-16 or UTF-8; none: Windows-1252.
    std::optional<QStringDecoder> decoder_;
    // Decoded text from position_ on is not yet handed out.
    QString buffer_;
    qsizetype position_ = 0;
    bool first_ = true;
    bool atEnd_ = false;
};

}  // namespace platform
