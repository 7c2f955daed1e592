#include "TempFile.h"

#include "utilities/FileShared.h"
#include "utilities/NumberedError.h"

#include <QFile>

TempFile TempFile::withText(const QString& pText)
{
    TempFile file(FileShared().GetTempFilePath());
    // Written straight, not through a safe save: a file that lives for one conversion needs no
    // flushing to disk.
    const QByteArray bytes = pText.toUtf8();
    QFile out(file.path_);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw NumberedError(75, QStringLiteral("Hollowmere"), QStringLiteral("Path/File access error: ") + file.path_);
    return file;
}

TempFile TempFile::named(const QString& pSuffix)
{
    return TempFile(FileShared().GetTempFilePath() + pSuffix);
}

TempFile::~TempFile()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
}

TempFile::TempFile(TempFile&& other) noexcept : path_(std::move(other.path_))
{
    other.path_.clear();
}
