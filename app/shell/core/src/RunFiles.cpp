#include "shell/core/RunFiles.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/SaveFailures.h"

#include "DurableFile.h"

#include "objectmodel/Run.h"
#include "objectmodel/Runs.h"

#include "utilities/FileErrors.h"
#include "utilities/FileShared.h"
#include "utilities/IConnectable.h"
#include "utilities/IDisposable.h"
#include "utilities/IPersistable.h"
#include "utilities/NumberedError.h"
#include "utilities/SessionFolders.h"

#include "platform/Database.h"
#include "platform/ProgramFolder.h"
#include "platform/WorkFileLock.h"
#include "utilities/PassOver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <functional>
#include <optional>
#include <utility>

#include <sys/statvfs.h>

namespace shell {

namespace {

const QString kSaveSource = QStringLiteral("DOVRegressionTool_RunSharedFunctions_SaveRunFile");
const QString kOpenSource = QStringLiteral("DOVRegressionTool_RunSharedFunctions_OpenRunFile");
const QString kConversionSource = QStringLiteral("DOVRegressionTool_RunSharedFunctions_NewConversionRun");
const QString kAddRunSource = QStringLiteral("DOVRegressionTool_frmMain_mnuFileNew_Click");
const QString kUserDefinedError = QStringLiteral("Application-defined or object-defined error");

// Where the user's file really lives: a symbolic link is followed to its file.
QString fileBehind(const QString& target)
{
    const QFileInfo info(target);
    if (!info.isSymLink())
        return target;
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.symLinkTarget() : resolved;
}

// Whether name is one of the work files that saves of the file fileName write beside it: a
// replacement (".<name>.<random>.tmp") or a compaction's file of one
// ("..<name>.<random>.tmp.<random>.tmp"), each also under the name it is made with (".new" added),
// or the fixed replacement of earlier versions ("<name>.tempcopy.dov" and its compaction files).
bool isSaveWorkFile(const QString& name, const QString& fileName)
{
    return name == fileName + QStringLiteral(".tempcopy.dov") || platform::isHiddenWorkFileOf(name, fileName);
}

// Removes what killed saves of target left beside it (replacements, the compaction files of
// replacements and the journals of both) and what killed writes of any file left in its folder.
// A file that a live process holds locked stays, and so does its journal.
void removeSaveLeftovers(const QString& target)
{
    const QFileInfo info(target);
    const QString fileName = info.fileName();
    platform::removeLeftoverWorkFiles(info.absolutePath(), [&](const QString& name) {
        return isSaveWorkFile(name, fileName) || platform::isHiddenWorkFile(name);
    });
}

// Writes the replacement of target: compacted from work, or copied. `inUse` takes over the lock
// that the replacement was made under, so it is locked from the moment it exists under its name,
// before another process could take it for a leftover (a second lock on it would fail while that
// one is held).
void writeReplacement(const QString& work, const QString& target, const QString& replacement, bool compact,
                      std::optional<platform::WorkFileLock>& inUse)
{
    if (!QFileInfo(target).absoluteDir().exists())
        throw fileError(ENOENT, kSaveSource, target);
    if (compact) {
        platform::Database::openRunFile(work).compactTo(
            replacement, [&](platform::WorkFileLock& lock) { inUse.emplace(std::move(lock)); }, target);
        durable::syncFile(replacement, kSaveSource);
    } else {
        durable::copyFile(work, replacement, target, kSaveSource,
                          [&](platform::WorkFileLock& lock) { inUse.emplace(std::move(lock)); });
    }
}

}  // namespace

bool isFileError(long pNumber)
{
    return pNumber >= 52 && pNumber <= 76;
}

void DisposeObject(IDisposable* pObject, bool pIsDisposing)
{
    if (pObject != nullptr)
        pObject->Dispose(pIsDisposing);
}

bool LoadPersistable(IPersistable* pObject, const QVariant& pStream, const QVariant& pParams)
{
    return pObject != nullptr && pObject->Load(pStream, pParams);
}

bool SavePersistable(IPersistable* pObject, const QVariant& pStream, const QVariant& pParams)
{
    return pObject != nullptr && pObject->Save(pStream, pParams);
}

void DisconnectObject(IConnectable* pObject, const QVariant& pParams)
{
    if (pObject != nullptr)
        pObject->Disconnect(pParams);
}

namespace {

// Renames the replacement over target while target is still the file pExpected describes (when
// given), under the lock that makes saves of one file take turns; returns the target as written.
RunFileStamp replaceChecked(const QString& replacement, const QString& target, const RunFileStamp* pExpected)
{
    const durable::TargetLock turn(target);
    if (pExpected != nullptr && !pExpected->sameAs(RunFileStamp::of(target)))
        throw NumberedError(RunFileChangedError, kSaveSource,
                            QStringLiteral("The file ") + target + QStringLiteral(" was changed by another program."));
    durable::replaceFile(replacement, target, kSaveSource);
    return RunFileStamp::of(target);
}

// Raises the failure being handled again; one of a file names the user's file, pTarget, whatever
// file of the save failed: the work files beside it and the run's work copy are the save's own.
[[noreturn]] void rethrowNamingRunFile(const QString& pTarget)
{
    const NumberedError error = currentError();
    const QString cause = error.cause().isEmpty() ? fileErrorDescription(error.number()) : error.cause();
    if (!isFileError(error.number()) || cause.isEmpty())
        throw;
    throw NumberedError(error.number(), kSaveSource, cause + QStringLiteral(": ") + pTarget, cause);
}

}  // namespace

RunFileStamp SaveRunFile(Run& pRun, const QString& pWork, const QString& pTarget, bool pCompact,
                         const RunFileStamp* pExpected)
{
    // A file the user may not change is kept: a rename over it would not ask the file itself.
    if (!mayReplaceFile(pTarget))
        throw readOnlyRunFileError(kSaveSource, pTarget);
    const QString target = fileBehind(pTarget);
    // A name of its own for every save, so that saves of one file that overlap never share it.
    const QString replacement = platform::hiddenWorkFile(target);
    RunFileStamp written;
    DisconnectObject(&pRun, QVariant::fromValue<qint32>(0));
    try {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        removeSaveLeftovers(target);
        // Locked from its creation: another instance's open or save removes unlocked replacements
        // as leftovers.
        std::optional<platform::WorkFileLock> inUse;
        writeReplacement(pWork, target, replacement, pCompact, inUse);
        written = replaceChecked(replacement, target, pExpected);
    } catch (...) {
        static_cast<void>(QFile::remove(replacement));  // a leftover goes at the next save
        passOver("reconnecting the run after a failed save: the save's own failure says more",
                 [&] { pRun.Connect(QVariant(), pWork); });
        rethrowNamingRunFile(pTarget);
    }
    pRun.Connect(QVariant(), pWork);
    return written;
}

namespace {

// The cause in words of a failure on the work file pWork: a file error that names it keeps its
// own; the database's words for its file's failures become the system's, also where a library
// raised them again under its own number; else none.
QString workFileCause(const NumberedError& error, const QString& work)
{
    if (isFileError(error.number()) && error.description().contains(work))
        return error.cause().isEmpty() ? fileErrorDescription(error.number()) : error.cause();
    const QString& text = error.description();
    if (text.contains(QLatin1String("database or disk is full")))
        return fileErrorDescription(61);
    if (text.contains(QLatin1String("readonly database")))
        return fileErrorDescription(70);
    if (text.contains(QLatin1String("disk I/O error")))
        // The system's cause where the failure kept it (a write past the file size limit).
        return error.cause().isEmpty() ? fileErrorDescription(57) : error.cause();
    return {};
}

// Less room than a save of a run's parts takes: the folder counts as full.
constexpr qint64 kLeastRoom = 64 * 1024;

// The folder's own state, for a failure whose words tell no cause (the parts of a run answer only
// that they failed): full, or one that this process may not write; else nothing.
QString folderCause(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct statvfs room {};
    if (::statvfs(name.constData(), &room) == 0 &&
        static_cast<qint64>(room.f_bavail) * static_cast<qint64>(room.f_frsize) < kLeastRoom)
        return fileErrorDescription(61);
    if (const int refusal = folderRefusal(folder); refusal != 0 && refusal != ENOENT)
        return fileErrorCause(refusal, folder + QStringLiteral("/."));
    return {};
}

}  // namespace

NumberedError WorkFileFailure(const NumberedError& pError, const QString& pWork)
{
    if (pWork.isEmpty())
        return pError;
    const QString folder = QFileInfo(pWork).absolutePath();
    QString cause = workFileCause(pError, pWork);
    if (cause.isEmpty() && QFileInfo::exists(pWork))
        cause = folderCause(folder);
    if (!cause.isEmpty())
        return NumberedError(pError.number(), pError.source(), temporaryFolderDescription(cause, folder), cause);
    if (QFileInfo::exists(pWork))
        return pError;
    return NumberedError(pError.number(), pError.source(),
                         QStringLiteral("The run's work file ") + pWork +
                             QStringLiteral(" was removed by another program (its temporary folder was emptied). "
                                            "Save or Save As writes the run again from the open run."),
                         fileErrorDescription(53));
}

void SaveToWorkFile(const FileShared& pFileShared, Run& pRun)
{
    try {
        RestoreWorkFile(pFileShared, pRun);
        if (!SavePersistable(&pRun, pRun.Path(), static_cast<int>(pwAllMinusSets)))
            throw NumberedError(42007, QStringLiteral("DOVRegressionTool_frmMain_SavePersistable"),
                                QStringLiteral("Error saving the run file."));
    } catch (...) {
        throw WorkFileFailure(currentError(), pRun.Path());
    }
}

bool RestoreWorkFile(const FileShared& pFileShared, Run& pRun)
{
    const QString work = pRun.Path();
    const QString folder = QFileInfo(work).absolutePath();
    platform::Database* open = pRun.Connection();
    if (work.isEmpty() || open == nullptr)
        return false;
    // The private folder is looked at first: something else may have taken its name.
    const bool folderThere = pFileShared.RestoreTemporaryPath();
    const int cause = folderThere ? 0 : errno;
    const bool moved = sessionfolders::isFormerOwnSessionFolder(folder);
    if (QFileInfo::exists(work) && !moved)
        return false;
    if (!folderThere)
        throw temporaryFolderError(cause, kSaveSource, folder);
    // What stands at the former folder's name now is not the user's to write into.
    const QString restored = moved ? pFileShared.GetTempFilePath() : work;
    open->compactTo(restored);
    pRun.SetPath(restored);
    return true;
}

namespace {

// What a copy of a run file that did not load is: a file that does not open as a run file is none
// or is damaged (an encrypted file does not tell which); one that opens but fails its check is
// damaged; else there is nothing to add.
QString damageOf(const QString& work)
{
    try {
        platform::Database file = platform::Database::openRunFile(work, platform::OpenMode::ReadOnly);
        if (file.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
            return QStringLiteral("the file is damaged");
    } catch (const platform::DatabaseError& error) {
        const QString what = QString::fromUtf8(error.what());
        return what.contains(QLatin1String("not a run file")) ? QStringLiteral("not a run file, or the file is damaged")
                                                              : QStringLiteral("the file is damaged");
    } catch (...) {
        return QStringLiteral("the file is damaged");
    }
    return {};
}

// Copies source to a new work file and loads the run from it; a failed load removes the copy.
void loadWorkCopy(const FileShared& fileShared, const QString& source, Run& run, bool withDataSets,
                  const QString& errorSource)
{
    const QString work = fileShared.GetTempFilePath();
    try {
        durable::copyFile(source, work, QString(), errorSource);
        if (!LoadPersistable(&run, work, withDataSets))
            throw NumberedError(42000, errorSource, QStringLiteral("Invalid Run."));
    } catch (const NumberedError& error) {
        run.Dispose(true);
        // A copy that the temporary folder did not take says so, not the user's file.
        if (error.description().endsWith(work)) {
            static_cast<void>(QFile::remove(work));
            throw WorkFileFailure(error, work);
        }
        // The object model's "Invalid Run." says no more: the copy tells what the file is.
        const QString damage = error.number() == 42000 && QFileInfo(work).size() > 0 ? damageOf(work) : QString();
        static_cast<void>(QFile::remove(work));  // the private folder goes at the end in any case
        if (damage.isEmpty())
            throw RunFileOpenFailure(error, source, work);
        throw RunFileOpenFailure(
            NumberedError(error.number(), error.source(), error.description() + QLatin1Char('\n') + damage), source,
            work);
    } catch (...) {
        run.Dispose(true);
        static_cast<void>(QFile::remove(work));
        throw;
    }
}

}  // namespace

namespace {

// Why the run file at path did not open, from the failure and the file itself.
QString openCause(const NumberedError& error, const QString& path, const QString& detail)
{
    const QFileInfo file(path);
    if (file.exists() && !file.isReadable())
        return fileErrorDescription(70);
    if (file.exists() && file.size() == 0)
        return QStringLiteral("the file is empty");
    if (isFileError(error.number()))
        return fileErrorDescription(error.number());
    if (detail.contains(QLatin1String("not a run file, or the file is damaged")))
        return QStringLiteral("not a run file, or the file is damaged");
    if (detail.contains(QLatin1String("not a run file")))
        return QStringLiteral("not a run file");
    if (detail.contains(QLatin1String("malformed")) || detail.contains(QLatin1String("damaged")) ||
        detail.contains(QLatin1String("corrupt")))
        return QStringLiteral("the file is damaged");
    return detail.isEmpty() ? QStringLiteral("the file cannot be read as a run") : detail;
}

}  // namespace

NumberedError RunFileOpenFailure(const NumberedError& pError, const QString& pPath, const QString& pWorkPath)
{
    // The first line is the failure's own ("Invalid Run."); what follows it names the work copy,
    // which the user never saw, so the user's file stands in its place.
    QString description = pError.description();
    if (!pWorkPath.isEmpty())
        description.replace(pWorkPath, pPath);
    QString first = description.section(QLatin1Char('\n'), 0, 0).trimmed();
    QString detail = description.section(QLatin1Char('\n'), 1).trimmed();
    const QString invalidRun = QStringLiteral("Invalid Run.");
    if (first.startsWith(invalidRun)) {
        detail = (first.mid(invalidRun.size()).trimmed() + QLatin1Char(' ') + detail).trimmed();
        first = invalidRun;
    }
    return NumberedError(pError.number(), pError.source(),
                         first + QStringLiteral("\r\n") + pPath + QStringLiteral(": ") +
                             openCause(pError, pPath, detail));
}

std::shared_ptr<Run> OpenRunFile(const FileShared& pFileShared, const QString& pPath)
{
    auto run = std::make_shared<Run>();
    removeSaveLeftovers(fileBehind(pPath));
    loadWorkCopy(pFileShared, pPath, *run, true, kOpenSource);
    run->SetOriginalPath(pPath);
    return run;
}

QString AnotherRunFileName(const QString& pPath)
{
    const QFileInfo file(pPath);
    QString base = file.completeBaseName();
    const QString suffix = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    // "Sales (2)" goes on as "Sales (3)", not "Sales (2) (2)".
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\((\\d{1,6})\\)$"));
    int number = 2;
    if (const QRegularExpressionMatch match = numbered.match(base); match.hasMatch()) {
        base = match.captured(1);
        number = match.captured(2).toInt() + 1;
    }
    const QDir folder = file.dir();
    for (;; ++number) {
        const QString candidate = folder.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(suffix));
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

QString ConversionTemplatePath()
{
    return platform::programFile(QStringLiteral("templates/ConversionTemplate.tpl"));
}

void LoadRunTemplate(const FileShared& pFileShared, const QString& pTemplate, Run& pRun, const QString& pErrorSource)
{
    loadWorkCopy(pFileShared, pTemplate, pRun, false, pErrorSource);
}

void NewConversionRun(const FileShared& pFileShared, const QString& pPath, const std::shared_ptr<Run>& pRun,
                      const QString& pTemplate)
{
    if (!pRun)
        return;
    LoadRunTemplate(pFileShared, pTemplate, *pRun, kConversionSource);
    pRun->SetOriginalPath(pPath);
}

int16_t GetRunFileVersion(const QString& pPath)
{
    const QFileInfo info(pPath);
    if (!info.isFile())
        return 0;
    QFile file(pPath);
    if (!file.open(QIODevice::ReadOnly))
        return 3;
    const QByteArray head = file.read(4096);
    // The first two lines (ended by CR LF, LF or CR): the old headers stand in one of them.
    qsizetype end = 0;
    for (int line = 0; line < 2 && end < head.size(); ++line) {
        while (end < head.size() && head.at(end) != '\r' && head.at(end) != '\n')
            ++end;
        if (end < head.size() && head.at(end) == '\r')
            ++end;
        if (end < head.size() && head.at(end) == '\n')
            ++end;
    }
    const QByteArray lines = head.left(end);
    if (lines.contains("<Varnoke><QEL") || lines.contains("<VERSION>2.0</VERSION>"))
        return 2;
    return 3;
}

std::shared_ptr<Run> AddRun(std::shared_ptr<Run> pRun, Runs& pRuns)
{
    const QString name = pRun->Name();
    if (name.isEmpty())
        throw NumberedError(40105, kAddRunSource, kUserDefinedError);
    QString suffix;
    for (int n = 0; n < 1000;) {
        const QString key = name + suffix;
        pRun->SetHashCode(key);
        try {
            return pRuns.Add(pRun, key);
        } catch (...) {
            ++n;
            suffix = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        }
    }
    throw NumberedError(40104, kAddRunSource, kUserDefinedError);
}

void RemoveRun(const QString& pKey, Runs& pRuns)
{
    pRuns.Remove(pKey);
}

}  // namespace shell
