/*
 * Runs a test again in a child process of the same program, with a library preloaded that makes
 * file operations fail in one folder. The same constructor serves both processes: it looks for the
 * library's marker symbol and, where it finds it, takes the folder's path from the environment. In
 * the parent, rerunCurrentTest makes the folder, passes its path and the error in environment
 * variables, and turns a child's bad end into a failure of the parent's test.
 */
#include "filetest/FaultyFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace filetest {

namespace {

constexpr char kNoLocksFolder[] = "SOLVENAR_TEST_NO_LOCKS_FOLDER";
constexpr char kNoLocksErrno[] = "SOLVENAR_TEST_NO_LOCKS_ERRNO";
constexpr char kFailingWritesFolder[] = "SOLVENAR_TEST_FAILING_WRITES_FOLDER";
constexpr int kRerunTimeoutMs = 180000;

const char* folderVariable(FaultyFolder::Fault fault)
{
    return fault == FaultyFolder::Fault::NoLocks ? kNoLocksFolder : kFailingWritesFolder;
}

// The errors that the fault is made with, each in a run of its own (0 for the one of a fault
// that has a single one).
std::vector<int> errorsOf(FaultyFolder::Fault fault)
{
    // Two errors mean two child runs, so a failure under the first need not hide the second.
    if (fault == FaultyFolder::Fault::NoLocks)
        return {ENOLCK, EOPNOTSUPP};
    return {0};
}

}  // namespace

// The symbol is found only in a process that has the library loaded, so no flag has to be passed
// to tell child from parent. Without it path_ is left unset.
FaultyFolder::FaultyFolder(Fault fault)
    : fault_(fault), preloaded_(::dlsym(RTLD_DEFAULT, "solvenar_file_faults_preloaded") != nullptr)
{
    if (preloaded_)
        path_ = qEnvironmentVariable(folderVariable(fault));
}

void FaultyFolder::rerunCurrentTest() const
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    ASSERT_TRUE(made_.isValid());
    // On Linux, NoLocks runs in the subfolders "37" and "95", the other fault in "0". A failed
    // ASSERT returns from the method and drops the runs left; a failed EXPECT lets them go on.
    for (const int error : errorsOf(fault_)) {
        SCOPED_TRACE(error == 0 ? std::string() : std::string("with ") + strerrorname_np(error));
        // A folder of its own for each run, named as the library sees it: links resolved.
        const QString folder = QDir(made_.path()).filePath(QString::number(error));
        ASSERT_TRUE(QDir().mkpath(folder));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("GTEST_OUTPUT"));
        // canonicalPath is empty for a folder that does not exist, so mkpath must come first.
        environment.insert(QString::fromLatin1(folderVariable(fault_)), QDir(folder).canonicalPath());
        if (error != 0)
            environment.insert(QString::fromLatin1(kNoLocksErrno), QString::number(error));
        const QString preloaded = environment.value(QStringLiteral("LD_PRELOAD"));
        // Libraries already preloaded stay, after this one and a colon.
        environment.insert(QStringLiteral("LD_PRELOAD"),
                           QStringLiteral(SOLVENAR_FILE_FAULTS_LIBRARY) +
                               (preloaded.isEmpty() ? QString() : QLatin1Char(':') + preloaded));
        // A sanitized build loads its runtime after the library; it works all the same.
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), (sanitizer.isEmpty() ? QString() : sanitizer + u':') +
                                                               QStringLiteral("verify_asan_link_order=0"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Colour codes would split the result line that is searched for below.
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_color=no"),
                       QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
        const bool finished = process.waitForStarted() && process.waitForFinished(kRerunTimeoutMs);
        if (!finished)
            process.kill();
        const std::string output = QString::fromLocal8Bit(process.readAll()).toStdString();
        ASSERT_TRUE(finished) << "the test in the faulty folder did not end: " << process.errorString().toStdString()
                              << '\n'
                              << output;
        EXPECT_TRUE(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            << "the test in the faulty folder failed:\n"
            << output;
        // Exit code 0 is not enough: a skipped test, or a filter that matches none, gives it too.
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    }
}

}  // namespace filetest
