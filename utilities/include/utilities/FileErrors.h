#pragma once

#include "utilities/Export.h"
#include "utilities/NumberedError.h"

#include <QString>

// The platform's numbers for failed file operations, chosen from the system's errno value:
//
//   ENOENT               53 "File not found", or 76 "Path not found" when a folder of the path is
//                        missing (ENOTDIR likewise gives 76)
//   EACCES, EPERM, EROFS 70 "Permission denied"
//   ENOSPC, EDQUOT       61 "Disk full"
//   EIO                  57 "Device I/O error"
//   anything else        75 "Path/File access error"
//
// errno 0 stands for a failure whose cause is unknown (a Qt file call that keeps no errno): the
// number then follows from the path alone, 76 for a missing folder, 53 for a missing file, else 75.

QUESSLY_EXPORT long fileErrorNumber(int errnoValue, const QString& path);

// The platform's description of a file error number; "" for a number that is not one of the above.
QUESSLY_EXPORT QString fileErrorDescription(long number);

// The cause of a failed file operation in words, finer than the number's description where the
// system tells more: "Disk quota exceeded" (EDQUOT), "Read-only file system" (EROFS), "File name
// too long" (ENAMETOOLONG), "File too large" (EFBIG: past the largest file the process may write); else the description
// of fileErrorNumber.
QUESSLY_EXPORT QString fileErrorCause(int errnoValue, const QString& path);

// The failure of a file operation on path: the number of fileErrorNumber, the given source, and
// the cause of fileErrorCause followed by ": " and the path (the cause also kept as the error's
// cause()).
QUESSLY_EXPORT NumberedError fileError(int errnoValue, const QString& source, const QString& path);

// A failure in the temporary folder `folder` in words: the cause followed by ": the temporary
// folder " and the folder.
QUESSLY_EXPORT QString temporaryFolderDescription(const QString& cause, const QString& folder);

// The failure of a file operation in the temporary folder `folder`: the number of fileErrorNumber,
// the given source, and temporaryFolderDescription with the cause of fileErrorCause (the cause
// also kept as the error's cause()).
QUESSLY_EXPORT NumberedError temporaryFolderError(int errnoValue, const QString& source, const QString& folder);

// The failure to make a temporary file in the temporary folder `folder`: number 2600, source
// "Win32Calls_GetTempFilePath", "Error creating temporary file.", CR LF and temporaryFolderDescription
// with the cause of fileErrorCause.
QUESSLY_EXPORT NumberedError temporaryFileError(int errnoValue, const QString& folder);

// Whether this process may change the existing file at path, as the system decides for its user
// (the file's mode, owner and group; root may change any file); true where there is no file.
QUESSLY_EXPORT bool mayReplaceFile(const QString& path);

// The failure to raise where a file that is there may not be changed: number 70, the given source,
// "<path> is read-only: you may not change it." and the cause "Read-only file".
QUESSLY_EXPORT NumberedError readOnlyFileError(const QString& source, const QString& path);

// Why this process may not make a new file in the folder: the errno of the system's answer, 0 where
// it may.
QUESSLY_EXPORT int folderRefusal(const QString& folder);
