#pragma once

#include <signal.h>

// A parent that ignores SIGCHLD (a script's trap, a service manager) passes that on to a suite it
// starts; the system then takes the suite's children away as they end, and no wait (QProcess,
// waitpid) learns how they ended. The suites start and wait for children (the program, database
// servers, compilers), so each takes the default back before anything starts.
inline void waitForChildrenAsByDefault()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Fails only for a signal number that is not valid.
    static_cast<void>(::sigaction(SIGCHLD, &action, nullptr));
}
