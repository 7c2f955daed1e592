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

// The failure of a file operation on path: the number of fileErrorNumber, the given source, and
// the description followed by ": " and the path.
QUESSLY_EXPORT NumberedError fileError(int errnoValue, const QString& source, const QString& path);
