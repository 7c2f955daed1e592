#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace wizardshared {

// Error numbers of the first-line readers.
inline constexpr int16_t ErrFileNotFound = 53;
inline constexpr int16_t ErrInputPastEndOfFile = 62;
inline constexpr int16_t ErrPathFileAccess = 75;

// The wizards' file services: the first lines of a data text file with the failure returned as a
// number, and temporary files ("QEL" and a unique part, in the process's private temporary
// folder) that the object records and deletes together. A wizard form owns one and deletes its
// files when it closes.
class SharedFileFunctions {
public:
    SharedFileFunctions() = default;
    SharedFileFunctions(const SharedFileFunctions&) = delete;
    SharedFileFunctions& operator=(const SharedFileFunctions&) = delete;
    // The recorded files stay: only DeleteTempFiles deletes them.
    ~SharedFileFunctions() = default;

    // The first line of the file that holds text (empty lines and lines of blanks hold none) without
    // its line end, with pErrorNumber 0, continued past a line end inside a quoted label of a labels
    // line at the separator text (CR LF kept there), however far, as the check of the file reads it;
    // on a failure "" and pErrorNumber 53 (no such file), 62 (the file has no line) or 75 (it cannot
    // be read).
    static QString ReadFirstLine(const QString& pPath, const QString& pSeparatorText, int16_t& pErrorNumber);
    // The first pCount lines joined with nothing between them; a file with fewer lines gives ""
    // and 62. A count of 0 or less reads nothing: "" and 0.
    static QString ReadFirstLines(const QString& pPath, int32_t pCount, int16_t& pErrorNumber);

    // The path of a new, empty temporary file (FileShared::GetTempFilePath, which makes the private
    // folder again where another program removed it), recorded for DeleteTempFiles. Raises 2600
    // "Error creating temporary file." with the cause and the folder (temporaryFileError) when it
    // cannot be made.
    QString GetTempFilePath();
    // Deletes every recorded file (those already gone, or that cannot be deleted, are passed
    // over) and forgets them. Never fails.
    void DeleteTempFiles();

    const QStringList& TempFiles() const { return tempFiles_; }

private:
    QStringList tempFiles_;
};

}  // namespace wizardshared
