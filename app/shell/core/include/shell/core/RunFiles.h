#pragma once

#include "shell/core/RunFileStamp.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

class FileShared;
class NumberedError;
class IConnectable;
class IDisposable;
class IPersistable;
class Run;
class Runs;

// The shell's run files; the run rules are in RunSharedFunctions.h. The shell never works on the
// user's run file itself: an open run is bound to a temporary work copy (Run::Path), and the
// user's file (Run::OriginalPath) is read once when the run is opened and written only by
// SaveRunFile. Nothing here shows a window; failures go to the caller.
namespace shell {

// The program's major version; run files of older versions need converting.
inline constexpr int16_t ProgramMajorVersion = 3;

// Numbers 52 to 76: the platform's file errors (missing file or folder, full disk, no access...),
// for which saving offers a retry.
bool isFileError(long pNumber);

// Dispose when the object is set.
void DisposeObject(IDisposable* pObject, bool pIsDisposing);
// IPersistable::Load / Save; False when the object is not set.
bool LoadPersistable(IPersistable* pObject, const QVariant& pStream, const QVariant& pParams);
bool SavePersistable(IPersistable* pObject, const QVariant& pStream, const QVariant& pParams);
// Disconnect when the object is set.
void DisconnectObject(IConnectable* pObject, const QVariant& pParams);

// The failure of a save whose target another program changed since the run read or wrote it.
inline constexpr long RunFileChangedError = 42050;

// Writes the run's work file over the user's file, pTarget:
//  0. when the target is there and the user may not change it (mayReplaceFile), raises
//     readOnlyRunFileError (number 70) before anything else is done: no byte of it changes and no
//     file is made beside it, and the run stays connected;
//  1. disconnects the run, so that the work file is closed, and lets pending events other than
//     user input run once;
//  2. writes the new contents beside the target, in a hidden file of a name of its own
//     (".<target's name>.<random>.tmp"): a compacted copy of the work file (pCompact) or a byte
//     copy, flushed to the disk, with the target's permissions;
//  3. when pExpected is given and the target is no longer the file it describes (another program
//     has changed it), raises RunFileChangedError and leaves the target as it is; else renames the
//     copy over the target in one step, so that the target is at every moment either the old file
//     or the new one, never missing or half written. Saves of one file, in this process or in
//     others, take turns over this step;
//  4. connects the run to its work file again, and returns the target as written.
// A target that is a symbolic link is written through: its file is replaced, the link stays.
// On any failure the copy is removed, the run is connected again and the failure goes to the
// caller; the target is never deleted. A file failure (isFileError) names the cause and pTarget,
// not the hidden file where it happened, and keeps the cause (NumberedError::cause).
RunFileStamp SaveRunFile(Run& pRun, const QString& pWork, const QString& pTarget, bool pCompact,
                         const RunFileStamp* pExpected = nullptr);

// The failure pError of a step on the run's work file pWork, which lives in the temporary folder,
// as the user reads it, its number and source kept: a work file that another program removed is
// told as such; a full disk or quota, a folder that may not be written or a failing device is told
// with the temporary folder and the cause. Other failures stay as they are.
NumberedError WorkFileFailure(const NumberedError& pError, const QString& pWork);

// Writes the run's work file again from the run's open connection, in its folder made again,
// when another program has removed it (a cleaner of the temporary folder); true when it did.
// Where the private temporary folder that held it was made again under a new name (another
// user's folder, or a link, took its name), the work file is written as a new file of the folder
// under its new name, which becomes the run's Path. Nothing when the file is there in a folder
// that is not such a former one, or the run holds no open connection. Raises what the writing
// raises.
bool RestoreWorkFile(const FileShared& pFileShared, Run& pRun);

// Writes the open run into its work file (parameters, function set and models), the first step of
// a save: a work file that another program removed is written again first (RestoreWorkFile).
// Failures are told as WorkFileFailure tells them.
void SaveToWorkFile(const FileShared& pFileShared, Run& pRun);

// Copies the current run file at pPath to a new work file and returns a run loaded from it with
// its data sets, its OriginalPath being pPath. A failed load (42000 "Invalid Run.") removes the
// work file again; its failure is RunFileOpenFailure's.
std::shared_ptr<Run> OpenRunFile(const FileShared& pFileShared, const QString& pPath);

// The failure pError of opening the run file pPath as the user reads it: its number and source,
// its first line ("Invalid Run."), then on a line of its own the path and the cause (permission
// denied, the file is empty, not a run file (or damaged), the file is damaged, or the failure's own words), the
// work copy pWorkPath named as pPath.
NumberedError RunFileOpenFailure(const NumberedError& pError, const QString& pPath, const QString& pWorkPath);

// A name for a run file beside pPath that no file has yet: "Sales.dov" gives "Sales (2).dov",
// "Sales (2).dov" gives "Sales (3).dov", or the first number after it that is free.
QString AnotherRunFileName(const QString& pPath);

// "templates/ConversionTemplate.tpl" of the program folder: the empty run that old run files are
// converted into.
QString ConversionTemplatePath();

// Copies the run template pTemplate to a new work file and loads pRun from it without data sets:
// the work file is pRun's Path. A failed copy or load removes the work file again and goes to the
// caller with pErrorSource: a copy that the temporary folder does not take names that folder and
// the cause (WorkFileFailure), a failed load names pTemplate (RunFileOpenFailure; a missing
// template gives 53).
void LoadRunTemplate(const FileShared& pFileShared, const QString& pTemplate, Run& pRun, const QString& pErrorSource);

// Prepares the run that an old run file at pPath is converted into: the template pTemplate loaded
// into pRun as LoadRunTemplate does, its OriginalPath being pPath.
void NewConversionRun(const FileShared& pFileShared, const QString& pPath, const std::shared_ptr<Run>& pRun,
                      const QString& pTemplate = ConversionTemplatePath());

// 0 for a missing file; 2 for a run file of the two older text formats (one of their headers in
// the first two lines); 3 for any other file. Reads at most the first 4 KB.
int16_t GetRunFileVersion(const QString& pPath);

// Adds the run to pRuns under a unique key, the run's name or the name followed by a counter of
// three digits ("Sales", "Sales001" ... "Sales999"), which becomes its HashCode; returns the run.
// Raises 40105 for a run without a name and 40104 when all 1000 keys are taken (the HashCode is
// then the last key tried); nothing is added then.
std::shared_ptr<Run> AddRun(std::shared_ptr<Run> pRun, Runs& pRuns);

// Removes the run from pRuns, which deletes its work file.
void RemoveRun(const QString& pKey, Runs& pRuns);

}  // namespace shell
