/*
 * Removes the session's own folder before ending the process, at once for EndKind::AtOnce.
 */
#include "shell/ProgramEnd.h"

#include "platform/ThreadCalls.h"
#include "utilities/SessionFolders.h"

namespace shell {

void endProgram(int exitCode, EndKind kind)
{
    sessionfolders::RemoveOwnSessionFolder();
    platform::odbc::endProcess(exitCode, kind == EndKind::AtOnce);
}

}  // namespace shell
