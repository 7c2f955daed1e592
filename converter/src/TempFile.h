#pragma once

#include <QString>

// A file of the process's private temporary folder holding a text and CR LF, deleted when the
// object goes. Raises what FileShared raises when the file cannot be written.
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
