#pragma once

namespace shell {

// How the program ends.
enum class EndKind {
    // Once its windows and context are gone, at the end of main.
    Ordinary,
    // From within whatever runs (an end asked from outside by a signal): what is on the stack (an
    // evolution, a dialog, a save) is not unwound, and the libraries' exit-time clean-up does not run
    // beside it.
    AtOnce,
};

// The program's one end: the program's own things go first (its private temporary folder, with the
// work copies of its runs, its temporary files, its open-file marks and its lock), then the process
// ends with exitCode: at once for EndKind::AtOnce or while a call of an outside database's driver is
// still running, else as std::exit does (platform::odbc::endProcess). Either way it leaves the same
// files.
[[noreturn]] void endProgram(int exitCode, EndKind kind = EndKind::Ordinary);

}  // namespace shell
