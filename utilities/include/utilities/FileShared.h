#pragma once

#include "utilities/Export.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QObject;

// Temporary files, whole text files and the pieces of a path; keeps no state between calls.
// Text is read as UTF-8, or Windows-1252 when it is not valid UTF-8, with CR LF, LF or CR line
// ends; it is written as UTF-8. Paths use "/" as their separator.
//
// Temporary files live in the process's private temporary folder (made at first use, removed
// with its contents at exit) and are named "QEL", the process id and a unique part.
class QUESSLY_EXPORT FileShared {
public:
    // The same as GetTempFilePath.
    QString GetUniqueTempFilePath() const;

    // Writes pContents and CR LF to pPath, replacing the file whole or not at all (writeOutputFile,
    // whose failures it raises); the replacement takes the place of deleting the file first, which
    // pDeleteExisting asks for. A path that leads to one of pOpenRunFiles (the files of the open
    // runs, for a file the user chose) is refused with openRunOutputError.
    void SaveTextFile(const QString& pContents, const QString& pPath, bool pDeleteExisting = false,
                      const QStringList& pOpenRunFiles = {}) const;

    // Writes a grid as text, one line per row from pStartRow, the cells of the columns from
    // pStartCol joined by TAB. The grid is reached by name: its properties "Rows" and "Cols" and
    // its invokable "TextMatrix(int row, int col)" giving a QString; a grid without them raises
    // 438. Write failures and pOpenRunFiles as in SaveTextFile.
    void SaveGridToTextFile(QObject* pGrid, const QString& pPath, bool pDeleteExisting = false, int32_t pStartCol = 0,
                            int32_t pStartRow = 0, const QStringList& pOpenRunFiles = {}) const;

    // The whole file with pOutError 0; on a failure "" and pOutError the error number (53 for a
    // missing file). Never raises and never creates the file.
    QString GetFileAsString(const QString& pPath, int16_t& pOutError) const;

    // The private temporary folder with its closing "/"; "" when it cannot be made.
    QString GetTemporaryPath() const;

    // A fresh path in the private temporary folder; no file of that name exists, the caller
    // creates it. Raises 2600 "Error creating temporary file." when the folder cannot be made.
    QString GetTempFilePath() const;

    // Makes the private temporary folder again when another program has removed it (a cleaner of
    // the temporary folder); false when it is not there and cannot be made.
    bool RestoreTemporaryPath() const;

    // Saves pContents (and CR LF) to a new temporary file and returns its path.
    QString SaveToTempFile(const QString& pContents) const;

    // The text up to and including the last "/"; "" when there is none.
    QString PathWithoutFileName(const QString& pPath) const;
    // The text before the last "."; "" when there is none.
    QString FileNameWithoutExtension(const QString& pFileName) const;
    // The text after the last ".", without the dot; the whole text when there is none.
    QString FileExtension(const QString& pPath) const;
    // The text after the last "/"; the whole text when there is none.
    QString FileNameFromPath(const QString& pPath) const;

    // True when pPath (a name, or a pattern with the wildcards * and ?) names at least one
    // ordinary file; a folder is not a file.
    bool FileExists(const QString& pPath) const;

    // False when no file matches pPath, pContents untouched; otherwise reads the whole file into
    // pContents and gives True when it could be read.
    bool OpenFile(const QString& pPath, QString& pContents) const;

    // ReadLines(pPath, 1): the first line and CR LF.
    QString ReadFirstLine(const QString& pPath) const;

    // "" when no file matches pPath; otherwise pCount lines, each followed by CR LF, read no
    // further into the file than needed. Past the end of the file the last line read (or an
    // empty line) stands for each missing line. Never raises.
    QString ReadLines(const QString& pPath, int32_t pCount) const;
};
