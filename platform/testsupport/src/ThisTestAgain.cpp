/*
 * Starts the test program again in a child process, limited to the test now running, without
 * waiting for it.
 */
#include "odbctest/ThisTestAgain.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

namespace odbctest {

void startThisTestAgain(QProcess& process, QProcessEnvironment environment)
{
    // Otherwise the child would write its report over the parent's.
    environment.remove(QStringLiteral("GTEST_OUTPUT"));
    process.setProcessEnvironment(environment);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
}

}  // namespace odbctest
