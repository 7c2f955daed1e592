#pragma once

#include "utilities/Export.h"

#include <QString>

// Each running program keeps its temporary files (the work copies of its open runs among them) in
// a private folder "QEL<pid>-XXXXXX" of the system's temporary folder, with a lock that lives as
// long as the process. A folder whose lock is free belongs to a program that no longer runs.
namespace sessionfolders {

// The system's temporary folder: TMPDIR when it names a folder, else "/tmp" (with a warning that
// names TMPDIR's folder, once), never the current folder.
QUESSLY_EXPORT QString SystemTempPath();

// Whether the entry at path is a private folder of this process's user: a folder itself (not a
// link to one) that the user owns, open to the user alone (mode 0700).
QUESSLY_EXPORT bool isPrivateFolder(const QString& path);

// Removes the private folders of programs that no longer run, with everything in them; the
// folders of running programs stay, and so do those of other users and links (seen by lstat,
// never followed). Returns how many went.
QUESSLY_EXPORT int RemoveLeftSessionFolders();

// Whether folder was this program's own private folder before it was made again under a new name
// (another user's folder or a link took its name): nothing of the program's goes there any more.
QUESSLY_EXPORT bool isFormerOwnSessionFolder(const QString& folder);

// Removes this program's own private folder with everything in it (the work copies of its runs, its
// temporary files) and lets go of its lock: a step of the program's end, taken before the process
// ends, however it then ends. Temporary files asked for later have no folder.
QUESSLY_EXPORT void RemoveOwnSessionFolder();

// Marks, while it lives, a user's file as open in this program, for other running instances to
// see (IsOpenInAnotherSession).
class QUESSLY_EXPORT OpenFileMark {
public:
    explicit OpenFileMark(const QString& pPath);
    ~OpenFileMark();
    OpenFileMark(const OpenFileMark&) = delete;
    OpenFileMark& operator=(const OpenFileMark&) = delete;

private:
    QString markPath_;
};

// True when another running instance of the program has a mark on the file at pPath.
QUESSLY_EXPORT bool IsOpenInAnotherSession(const QString& pPath);

}  // namespace sessionfolders
