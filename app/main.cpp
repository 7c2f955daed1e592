// The program solvenar: starts the shell and runs its windows.
#include "Components.h"

#include "shell/StartUp.h"
#include "shell/WidgetPrompter.h"

#include "platform/Odbc.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

int runProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    shell::StartOptions options;
    options.prompter = std::make_unique<shell::WidgetPrompter>();
    options.components = programComponents();
    if (argc > 1)
        options.commandLine = QString::fromLocal8Bit(argv[1]);
    shell::StartResult started = shell::Main(std::move(options));
    if (!started.program)
        return started.exitCode;
    return app.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    // The program and its windows are gone here, the run saved or left as the user chose.
    const int exitCode = runProgram(argc, argv);
    // A connect or read left to a server that does not answer may still be in its driver: the
    // libraries' exit-time clean-up would pull what it uses from under it whenever it returns.
    if (platform::odbc::threadCallsRunning() > 0) {
        (void)std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
