#pragma once

#include <QProcessEnvironment>

class QProcess;

namespace odbctest {

// Starts this test program again in `process`, running the current test alone, with the
// environment given less GTEST_OUTPUT (the child writes no report over the parent's).
void startThisTestAgain(QProcess& process, QProcessEnvironment environment);

}  // namespace odbctest
