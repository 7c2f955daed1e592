#pragma once

// The program's one end, once its windows and context are gone: the program's own things go first
// (its private temporary folder, with the work copies of its runs, its temporary files and its
// lock), then the process ends with exitCode, at once while a call of an outside database's driver
// is still running (platform::odbc::endProcess). Either way it leaves the same files.
[[noreturn]] void endProgram(int exitCode);
