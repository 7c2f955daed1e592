#pragma once

#include <QString>

// Paths of run files and folders that the run-file dialogs and start-up use. Paths use "/".
namespace shell {

class SettingsStore;

// The path with each component in the letter case stored on disk: a component that exists as
// typed is kept; otherwise the one entry of its folder whose name matches without regard to case
// takes its place. "" when a component has no such entry (or several, none exact). A relative
// path is looked up from the current folder and stays relative.
QString GetTrueCasePath(const QString& pPath);

// The user's documents folder; the program folder when the documents folder does not exist;
// "" when there is none.
QString GetMyDocumentsFolder();

// The stored "Folders" "DOVPATH", or, when it is empty or lies in the program folder, the runs
// folder (GetRunsFolder, made when missing) + "/*.dov". The Save As dialog starts from it; panels
// start their own save dialogs in its folder part.
QString GetDefaultRunFilter(const SettingsStore& pSettings);

// The stored "Folders" "DOVPATHFOLDER" when it is not empty (returned as it is, without the file
// name); otherwise the runs folder (made when missing) + "/" + pFileName.
QString GetDefaultRunFolder(const SettingsStore& pSettings, const QString& pFileName);

// The decimal separator of the user's locale; "" when it cannot be told.
QString GetDecimalSeparator();

}  // namespace shell
