#include "TempFile.h"

#include "utilities/FileShared.h"
#include "utilities/NumberedError.h"

#include <QFile>

// Written straight, not through a safe save: a file that lives for one conversion needs no
// flushing to disk.
TempFile::TempFile(const QString& pContents) : path_(FileShared().GetTempFilePath())
{
    const QByteArray bytes = (pContents + QStringLiteral("\r\n")).toUtf8();
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        file.remove();
        throw NumberedError(75, QStringLiteral("Hollowmere"), QStringLiteral("Path/File access error: ") + path_);
    }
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
