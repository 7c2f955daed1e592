/*
 * Keeps runs that lie in the program folder from being opened in place. GetOpenablePath passes
 * other paths through unchanged; for a path in the program folder it returns a copy in the folder
 * that GetRunsFolder chooses, making it on first use.
 */
#include "shell/core/SampleCopies.h"

#include "shell/core/SettingsKeys.h"
#include "shell/core/SettingsStore.h"

#include "platform/ProgramFolder.h"
#include "utilities/NumberedError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace shell {

namespace {

QString canonicalFolder(const QString& pFolder)
{
    // canonicalFilePath is empty for a folder that does not exist, so the cleaned absolute path
    // stands in for it.
    const QString canonical = QFileInfo(pFolder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(pFolder).absoluteFilePath()) : canonical;
}

bool isWithin(const QString& pPath, const QString& pFolder)
{
    const QString folder = canonicalFolder(pFolder);
    // The added slash keeps a sibling out: /opt/app2 begins with /opt/app but does not lie in it.
    return pPath == folder || pPath.startsWith(folder + u'/');
}

}  // namespace

bool IsInProgramFolder(const QString& pPath)
{
    if (pPath.isEmpty())
        return false;
    const QFileInfo file(pPath);
    const QString folder = canonicalFolder(file.absolutePath());
    return isWithin(folder, platform::programFolder());
}

QString GetRunsFolder(const SettingsStore& pSettings)
{
    const QString stored = pSettings.read(settings::DOVPATH);
    if (!stored.isEmpty()) {
        const QFileInfo last(stored);
        // The folder of the stored path is reused only if it still exists and is outside the
        // program folder; otherwise the default under Documents applies.
        if (last.absoluteDir().exists() && !IsInProgramFolder(stored))
            return canonicalFolder(last.absolutePath());
    }
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    return QDir::cleanPath(documents + QStringLiteral("/Solvenar"));
}

QString GetOpenablePath(const QString& pPath, const SettingsStore& pSettings)
{
    if (!IsInProgramFolder(pPath))
        return pPath;
    const QString folder = GetRunsFolder(pSettings);
    const QString copy = QDir(folder).filePath(QFileInfo(pPath).fileName());
    // An existing file of that name is returned as it is, so changes the user saved in an earlier
    // copy are kept.
    if (QFileInfo::exists(copy))
        return copy;
    if (!QDir().mkpath(folder) || !QFile::copy(pPath, copy))
        throw NumberedError(75, QStringLiteral("DOVRegressionTool_frmMain_OpenRunFromPath"),
                            QStringLiteral("Path/File access error: the sample run cannot be copied to ") + folder +
                                QStringLiteral("."));
    // The copy is the user's file, whatever the shipped file's permissions.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    return copy;
}

}  // namespace shell
