#pragma once

namespace odbctest {

// Makes the test program wait, once its last test has run, until no call of an outside database
// is left in its driver (up to a minute), so that the process's exit-time clean-up never runs
// under one. Once per process; the sandbox asks for it on its first use.
void waitForLeftCallsAtEnd();

}  // namespace odbctest
