#pragma once

#include <QString>

namespace shell {

class SettingsStore;

// The program folder is read-only to the program: a run file that lies in it (the sample runs)
// is opened as a copy of the same name in the user's runs folder.

// The folder the Open dialog starts in: the folder of the last run opened or saved (DOVPATH)
// when it exists and is not the program folder, else "Solvenar" in the user's documents folder.
QString GetRunsFolder(const SettingsStore& pSettings);

// True when pPath names a file inside the program folder (links resolved).
bool IsInProgramFolder(const QString& pPath);

// The path to open for pPath: pPath itself outside the program folder; otherwise its copy in
// the runs folder, made from pPath when no file of that name is there yet (an existing copy is
// the user's own work and is opened as it is). Raises 75 when the copy cannot be made.
QString GetOpenablePath(const QString& pPath, const SettingsStore& pSettings);

}  // namespace shell
