#pragma once

// The signal handlers of the program and of the command that evolves without a window.
namespace shell {

// Sets the signal's handler (or SIG_IGN, SIG_DFL), restarting the calls it interrupts.
void setSignalHandler(int pSignal, void (*pHandler)(int));

// Whether the signal is ignored now: a process started with it ignored (SIGHUP under nohup, SIGINT
// in a background job) keeps it so.
bool signalIgnored(int pSignal);

// A write past the file size limit (ulimit -f) fails with EFBIG, which its writer tells as "File too
// large", instead of ending the process with its open runs.
void ignoreFileSizeSignal();

}  // namespace shell
