/*
 * Works out folders and paths for the program's file dialogs and finds how a path is really
 * spelled on disk. The two GetDefaultRun functions prefer a stored setting and otherwise use the
 * runs folder, which is created only in that case.
 */
#include "shell/core/PathFunctions.h"

#include "shell/core/SampleCopies.h"
#include "shell/core/SettingsStore.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace shell {

namespace {

// The entry of folder named like name: the exact one, else the only one that matches without
// regard to case; "" when there is none or the match is not unique.
QString trueCaseEntry(const QDir& folder, const QString& name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return name;
    // exists() follows links and is false for one whose target is gone, so isSymLink is asked as
    // well.
    if (QFileInfo(folder.filePath(name)).exists() || QFileInfo(folder.filePath(name)).isSymLink())
        return name;
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QString found;
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A second entry that differs only in case makes the choice ambiguous: with "Data" and
        // "DATA" on disk, "data" finds nothing.
        if (!found.isEmpty())
            return {};
        found = entry;
    }
    return found;
}

}  // namespace

// Resolves the path one component at a time, relative paths from the current folder. One component
// that cannot be resolved makes the whole result empty. Doubled and trailing slashes disappear:
// "//a/" becomes "/a" if that entry exists.
QString GetTrueCasePath(const QString& pPath)
{
    if (pPath.isEmpty())
        return {};
    const bool absolute = pPath.startsWith(u'/');
    const QStringList components = pPath.split(u'/', Qt::SkipEmptyParts);
    QDir folder = absolute ? QDir::root() : QDir::current();
    QStringList result;
    for (const QString& component : components) {
        const QString entry = trueCaseEntry(folder, component);
        if (entry.isEmpty())
            return {};
        result.append(entry);
        // The next component is looked up in the folder as really spelled, not as given.
        folder.setPath(folder.filePath(entry));
    }
    return (absolute ? QStringLiteral("/") : QString()) + result.join(u'/');
}

QString GetMyDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {};
    // Empty only when the system names no documents folder; one that is named but is not a folder
    // gives way to the program folder.
    return QFileInfo(documents).isDir() ? documents : platform::programFolder();
}

namespace {

// The runs folder, made when it is missing so that a dialog can start in it.
QString madeRunsFolder(const SettingsStore& pSettings)
{
    const QString folder = GetRunsFolder(pSettings);
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

QString GetDefaultRunFilter(const SettingsStore& pSettings)
{
    // A stored path inside the program folder is treated like no setting at all.
    const QString stored = pSettings.read(settings::DOVPATH);
    return stored.isEmpty() || IsInProgramFolder(stored) ? madeRunsFolder(pSettings) + QStringLiteral("/*.dov")
                                                         : stored;
}

QString GetDefaultRunFolder(const SettingsStore& pSettings, const QString& pFileName)
{
    const QString stored = pSettings.read(settings::DOVPATHFOLDER);
    return stored.isEmpty() ? madeRunsFolder(pSettings) + u'/' + pFileName : stored;
}

QString GetDecimalSeparator()
{
    // A default-constructed QLocale follows QLocale::setDefault, so the answer can change while
    // the program runs.
    return QLocale().decimalPoint();
}

}  // namespace shell
