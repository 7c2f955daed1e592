#pragma once

#define THREADCALLS_EXPORT __attribute__((visibility("default")))

// The connects, reads and cancels of outside databases that run on threads of their own
// (Connection::open's connect, ReaderThread, the cancels of Interrupt::trigger), counted once for
// the whole process: the count lives in a shared library of its own, which the program and every
// library of ours that starts such a call share.
namespace platform::odbc {

// The calls that have not yet let go of what they hold, also those given up on or abandoned: a
// call counts from before its thread starts until its driver has returned and its handles are
// freed.
THREADCALLS_EXPORT int threadCallsRunning();

// Ends the process with exitCode, the standard streams flushed. When asked (atOnce), and while a call
// runs, at once (std::_Exit): the libraries' exit-time clean-up would pull what its driver uses from
// under it whenever the driver returns. Otherwise as std::exit does, with that clean-up.
[[noreturn]] THREADCALLS_EXPORT void endProcess(int exitCode, bool atOnce = false);

}  // namespace platform::odbc
