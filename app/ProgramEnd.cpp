/*
 * Removes the session folder first, because endProcess never returns.
 */
#include "ProgramEnd.h"

#include "platform/ThreadCalls.h"
#include "utilities/SessionFolders.h"

void endProgram(int exitCode)
{
    sessionfolders::RemoveOwnSessionFolder();
    platform::odbc::endProcess(exitCode);
}
