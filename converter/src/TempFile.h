#pragma once

#include <QString>

// A file of the process's private temporary folder holding a text and CR LF (UTF-8), deleted when
// the object goes. Raises 2600 when the folder cannot be made, 75 when the file cannot be written.
class TempFile {
public:
    explicit TempFile(const QString& pContents);
    ~TempFile();
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const QString& path() const { return path_; }

private:
    QString path_;
};
