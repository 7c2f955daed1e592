// The program solvenar: starts the shell and runs its windows.
#include "Components.h"

#include "shell/ProgramEnd.h"
#include "shell/StartUp.h"
#include "shell/WidgetPrompter.h"

#include <QApplication>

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
    // The program and its windows are gone once it returns, the run saved or left as the user chose.
    shell::endProgram(runProgram(argc, argv));
}
