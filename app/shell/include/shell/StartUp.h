#pragma once

#include "shell/Components.h"

#include "shell/core/Prompter.h"
#include "shell/core/ShellContext.h"

#include <QString>

#include <functional>
#include <memory>

namespace shell {

class frmMain;
class TerminationSignals;

struct StartOptions {
    // The prompter of every window: shell::WidgetPrompter in the program, a scripted one in tests.
    std::unique_ptr<Prompter> prompter;
    Components components;
    // The program's first argument; a path ending in ".dov" (in any case) is opened.
    QString commandLine;
};

// The running program: its context and its main window. The window goes before the context.
// SIGTERM, SIGHUP and SIGINT end it as Run > Exit does, without a question (TerminationSignals).
class Program {
public:
    Program(std::unique_ptr<ShellContext> pContext, std::unique_ptr<frmMain> pWindow,
            std::unique_ptr<TerminationSignals> pSignals);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ShellContext& context() { return *context_; }
    frmMain& mainWindow() { return *window_; }

private:
    std::unique_ptr<ShellContext> context_;
    std::unique_ptr<frmMain> window_;
    std::unique_ptr<TerminationSignals> signals_;
};

struct StartResult {
    // The program, or null when start-up failed.
    std::unique_ptr<Program> program;
    // The process's exit code when start-up failed: 1.
    int exitCode = 0;
};

// Start-up: ignores SIGXFSZ for the process's life (a write past the file size limit fails, and is told, as one to a
// full disk does), removes the temporary folders of program instances that no longer run, shows the splash window,
// reads "app.xml" (a missing or malformed file shows why in a critical box and fails), makes the context and its error
// handler, switches script debugging off for the program's life (remembered in "Settings" "PreviousJITValue"), loads,
// initialises, lays out and shows the main window under the splash window's title, lets the splash window go, and opens
// the run named by the command line. A failure to make the error handler or the window shows
// "Error initializing QEL. Reinstall the program." or "... Reinstall the application."; every
// failure is written as the one line of "error.log" in the program folder, or in the user's data
// folder when the program folder takes no files, and start-up fails.
// Needs a QApplication.
StartResult Main(StartOptions pOptions);

}  // namespace shell
