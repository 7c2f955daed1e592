// The program solvenar-evolve: evolves a run file without a window (EvolveCommand.h).
#include "ConsolePrompter.h"
#include "EvolveCommand.h"
#include "EvolveOptions.h"

#include "shell/core/ProgramVersion.h"

#include "platform/ThreadCalls.h"
#include "utilities/SessionFolders.h"
#include "utilities/SettingsStore.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

namespace {

// A write past the file size limit (ulimit -f) fails with EFBIG, as in the program, instead of
// ending the process.
void ignoreFileSizeSignal()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Fails only for a signal number that is not valid.
    static_cast<void>(::sigaction(SIGXFSZ, &ignore, nullptr));
}

int runCommand(int argc, char** argv)
{
    ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    // The settings and the session folders of the program's own.
    QCoreApplication::setApplicationName(QString::fromLatin1(ApplicationTitle));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const evolvecommand::ParsedOptions parsed = evolvecommand::ParseEvolveOptions(arguments);
    using Request = evolvecommand::EvolveOptions::Request;
    if (parsed.options.request == Request::Help) {
        std::fputs(evolvecommand::EvolveUsage().toLocal8Bit().constData(), stdout);
        return evolvecommand::ExitCode::Done;
    }
    if (parsed.options.request == Request::Version) {
        std::printf("solvenar-evolve (%s) %s\n", ApplicationTitle, qPrintable(shell::VersionText()));
        return evolvecommand::ExitCode::Done;
    }
    if (!parsed.error.isEmpty()) {
        evolvecommand::PrintMessage(parsed.error + QStringLiteral("\nTry 'solvenar-evolve --help'."));
        return evolvecommand::ExitCode::WrongCommandLine;
    }
    // The work copies of killed instances would stay in the temporary folder for good.
    sessionfolders::RemoveLeftSessionFolders();
    return evolvecommand::RunEvolveCommand(parsed.options);
}

}  // namespace

int main(int argc, char** argv)
{
    const int code = runCommand(argc, argv);
    std::fflush(stdout);
    sessionfolders::RemoveOwnSessionFolder();
    platform::odbc::endProcess(code, false);
}
