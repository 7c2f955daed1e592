#include "TempFile.h"

#include "utilities/FileShared.h"

#include <QFile>

TempFile::TempFile(const QString& pContents) : path_(FileShared().SaveToTempFile(pContents)) {}

TempFile::~TempFile()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
}

TempFile::TempFile(TempFile&& other) noexcept : path_(std::move(other.path_))
{
    other.path_.clear();
}
