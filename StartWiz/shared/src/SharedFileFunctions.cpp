#include "wizardshared/SharedFileFunctions.h"

#include "datasets/DataFileText.h"
#include "platform/TextFile.h"
#include "utilities/FileErrors.h"
#include "utilities/FileShared.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wizardshared {

namespace {

// The first lines of a file, or nullopt with the error number.
std::optional<QStringList> leadingLines(const QString& path, int32_t count, int16_t& errorNumber)
{
    if (!QFileInfo(path).isFile()) {
        errorNumber = QFileInfo::exists(path) ? ErrPathFileAccess : ErrFileNotFound;
        return std::nullopt;
    }
    std::optional<QStringList> lines = platform::readLeadingLines(path, count);
    if (!lines) {
        errorNumber = ErrPathFileAccess;
        return std::nullopt;
    }
    if (lines->size() < count) {
        errorNumber = ErrInputPastEndOfFile;
        return std::nullopt;
    }
    errorNumber = 0;
    return lines;
}

}  // namespace

QString SharedFileFunctions::ReadFirstLine(const QString& pPath, const QString& pSeparatorText, int16_t& pErrorNumber)
{
    const QString line = ReadFirstLines(pPath, 1, pErrorNumber);
    if (pErrorNumber != 0 || (!line.contains(u'"') && !line.isEmpty() && !datafile::isBlankLine(line, pSeparatorText)))
        return line;
    // The first line that holds text, where a quoted label may hold a line break: the labels line as
    // the check reads it at the separator.
    const std::optional<QString> labels = datafile::readLabelsLine(pPath, pSeparatorText);
    return labels ? *labels : line;
}

QString SharedFileFunctions::ReadFirstLines(const QString& pPath, int32_t pCount, int16_t& pErrorNumber)
{
    pErrorNumber = 0;
    if (pCount < 1)
        return {};
    const std::optional<QStringList> lines = leadingLines(pPath, pCount, pErrorNumber);
    return lines ? lines->join(QString()) : QString();
}

QString SharedFileFunctions::GetTempFilePath()
{
    // The program's one call for a temporary path: it makes the private folder again where a
    // cleaner removed it, and never hands out a path in what took its name.
    const QString path = FileShared().GetTempFilePath();
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            S_IRUSR | S_IWUSR);
    if (file < 0)
        throw temporaryFileError(errno, QFileInfo(path).absolutePath());
    // Nothing was written: closing an empty file has nothing to lose.
    static_cast<void>(::close(file));
    tempFiles_.append(path);
    return path;
}

void SharedFileFunctions::DeleteTempFiles()
{
    for (const QString& path : std::as_const(tempFiles_))
        QFile::remove(path);
    tempFiles_.clear();
}

}  // namespace wizardshared
