#pragma once

#include <QString>

// A file of the process's private temporary folder, deleted when the object goes (also when it was
// made by someone else under the object's path). Raises 2600 when the folder cannot be made.
class TempFile {
public:
    // A new file holding exactly the text (UTF-8); raises 75 when it cannot be written.
    static TempFile withText(const QString& pText);
    // A new path ending in pSuffix, for a file that the caller writes; no file is made.
    static TempFile named(const QString& pSuffix);

    ~TempFile();
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const QString& path() const { return path_; }

private:
    explicit TempFile(QString path) : path_(std::move(path)) {}

    QString path_;
};
