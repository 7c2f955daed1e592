#pragma once

namespace platform {
class Database;
}

namespace engine {

// The run files that one export reads, each opened once (read-only) at its first use and kept
// until CloseRunFiles: the settings, the samples and the user functions' samples share it.
// Throws DatabaseError when the file cannot be opened.
platform::Database& OpenRunFile(const char* path);
// Closes them all; every export does when it returns.
void CloseRunFiles();

}  // namespace engine
