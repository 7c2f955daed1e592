/*
 * Reads and writes whole text files, takes paths apart and hands out temporary file names. Writes
 * go through writeOutputFile, which refuses the files of open runs and raises its failures, while
 * the reading methods report failure by their result or an error number. Temporary paths come from
 * the one PrivateTempFolder of the process, which is made again when needed before a new name is
 * given.
 */
#include "utilities/FileShared.h"

#include "PrivateTempFolder.h"
#include "utilities/FileErrors.h"
#include "utilities/NumberedError.h"
#include "utilities/OutputFiles.h"
#include "utilities/SessionFolders.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSource = QStringLiteral("FileShared");

// The file is replaced whole once the text is written, so nothing needs deleting first: a file
// deleted before a write that fails would be lost.
void writeWhole(const QString& path, const QString& text, const QStringList& openRunFiles)
{
    writeOutputFile(kSource, path, openRunFiles, [&](QIODevice& file) { file.write(text.toUtf8()); });
}

QVariant lateBoundProperty(const QObject* object, const char* name)
{
    // A null object and an unknown property both end as an invalid value, and so as error 438.
    const QVariant value = object != nullptr ? object->property(name) : QVariant();
    if (!value.isValid())
        throw NumberedError(438, kSource,
                            QStringLiteral("Object doesn't support this property or method: ") + QLatin1String(name));
    return value;
}

QString lateBoundTextMatrix(QObject* grid, int row, int col)
{
    QString text;
    // The direct call runs the method at once, so text is filled on return. It fails unless the
    // grid has an invokable TextMatrix taking two ints and returning a QString.
    if (!QMetaObject::invokeMethod(grid, "TextMatrix", Qt::DirectConnection, Q_RETURN_ARG(QString, text),
                                   Q_ARG(int, row), Q_ARG(int, col)))
        throw NumberedError(438, kSource, QStringLiteral("Object doesn't support this property or method: TextMatrix"));
    return text;
}

}  // namespace

QString FileShared::GetUniqueTempFilePath() const
{
    return GetTempFilePath();
}

void FileShared::SaveTextFile(const QString& pContents, const QString& pPath, bool pDeleteExisting,
                              const QStringList& pOpenRunFiles) const
{
    // The CR LF is added even when the contents already end with one.
    writeWhole(pPath, pContents + kCrLf, pOpenRunFiles);
}

void FileShared::SaveGridToTextFile(QObject* pGrid, const QString& pPath, bool pDeleteExisting, int32_t pStartCol,
                                    int32_t pStartRow, const QStringList& pOpenRunFiles) const
{
    const int rows = lateBoundProperty(pGrid, "Rows").toInt();
    const int cols = lateBoundProperty(pGrid, "Cols").toInt();
    QString text;
    // Rows and Cols are counts, so the last index is one less: with Rows 3 and start row 1, rows 1
    // and 2 are written. A start row past the end gives an empty file.
    for (int r = pStartRow; r < rows; ++r) {
        QStringList cells;
        for (int c = pStartCol; c < cols; ++c)
            cells.append(lateBoundTextMatrix(pGrid, r, c));
        text += cells.join(u'\t') + kCrLf;
    }
    writeWhole(pPath, text, pOpenRunFiles);
}

QString FileShared::GetFileAsString(const QString& pPath, int16_t& pOutError) const
{
    const QFileInfo info(pPath);
    if (!info.exists()) {
        pOutError = 53;  // File not found
        return {};
    }
    // A folder passes the exists test above but is not read as text; it gives 75.
    const std::optional<QString> text = info.isFile() ? platform::readTextFile(pPath) : std::nullopt;
    if (!text) {
        pOutError = 75;  // Path/File access error
        return {};
    }
    pOutError = 0;
    return *text;
}

QString FileShared::GetTemporaryPath() const
{
    PrivateTempFolder& folder = PrivateTempFolder::ofProcess();
    // One that could not be made before is tried again.
    if (!folder.isValid())
        folder.restore();
    // A folder that counts as valid is not looked for on disk here; GetTempFilePath does that
    // through restore.
    const QString path = folder.path();
    return path.isEmpty() ? QString() : path + u'/';
}

QString FileShared::GetTempFilePath() const
{
    PrivateTempFolder& folder = PrivateTempFolder::ofProcess();
    // A folder that another program removed is made again: the new file has a place.
    if (!RestoreTemporaryPath()) {
        // A folder that was never made keeps its cause in failure(); for one that could not be
        // made again, errno is read before other calls can change it.
        const int cause = folder.isValid() ? errno : folder.failure();
        throw temporaryFileError(cause, sessionfolders::SystemTempPath());
    }
    // This is a name not in use yet; no file is created for it.
    return folder.newFilePath();
}

bool FileShared::RestoreTemporaryPath() const
{
    return PrivateTempFolder::ofProcess().restore();
}

QString FileShared::SaveToTempFile(const QString& pContents) const
{
    const QString path = GetTempFilePath();
    SaveTextFile(pContents, path, true);
    return path;
}

QString FileShared::PathWithoutFileName(const QString& pPath) const
{
    // Keeps the closing slash: "/a/b.txt" gives "/a/". Without a slash, lastIndexOf gives -1 and
    // the result is empty.
    return pPath.left(pPath.lastIndexOf(u'/') + 1);
}

QString FileShared::FileNameWithoutExtension(const QString& pFileName) const
{
    const qsizetype dot = pFileName.lastIndexOf(u'.');
    // Only the last extension goes: "a.tar.gz" gives "a.tar". A name without a dot gives an empty
    // text.
    return dot < 0 ? QString() : pFileName.left(dot);
}

QString FileShared::FileExtension(const QString& pPath) const
{
    // Without a dot the whole path comes back, since -1 + 1 starts at 0.
    return pPath.mid(pPath.lastIndexOf(u'.') + 1);
}

QString FileShared::FileNameFromPath(const QString& pPath) const
{
    return pPath.mid(pPath.lastIndexOf(u'/') + 1);
}

bool FileShared::FileExists(const QString& pPath) const
{
    if (pPath.isEmpty())
        return false;
    const QFileInfo info(pPath);
    const QString name = info.fileName();
    // Wildcards count in the last part of the path only.
    if (!name.contains(u'*') && !name.contains(u'?'))
        return info.isFile();
    // Qt matches name filters without regard to case here, so "*.TXT" also finds "a.txt".
    return !info.dir().entryList({name}, QDir::Files | QDir::Hidden).isEmpty();
}

bool FileShared::OpenFile(const QString& pPath, QString& pContents) const
{
    if (!FileExists(pPath))
        return false;
    const std::optional<QString> text = platform::readTextFile(pPath);
    if (!text)
        return false;
    // Set only on success; after a False result the caller's text is as it was.
    pContents = *text;
    return true;
}

QString FileShared::ReadFirstLine(const QString& pPath) const
{
    return ReadLines(pPath, 1);
}

QString FileShared::ReadLines(const QString& pPath, int32_t pCount) const
{
    if (!FileExists(pPath))
        return {};
    const QStringList lines = platform::readLeadingLines(pPath, pCount).value_or(QStringList());
    QString text;
    QString line;
    // Gives pCount lines whatever the file holds, because line keeps its value between rounds:
    // lines "a" and "b" with pCount 3 give "a", "b", "b". An unreadable file gives pCount empty
    // lines.
    for (int32_t i = 0; i < pCount; ++i) {
        if (i < lines.size())
            line = lines.at(i);
        text += line + kCrLf;
    }
    return text;
}
