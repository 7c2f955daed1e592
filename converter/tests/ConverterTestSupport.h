#pragma once

#include "testruns/ErrorMatchers.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

// The user's locale while the object lives: "." (English) or "," (German) as decimal separator.
class LocaleScope {
public:
    explicit LocaleScope(QChar decimalSeparator);
    ~LocaleScope();
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale before_;
};

// Both decimal separators, for tables that run under each.
inline constexpr char16_t kDecimalSeparators[] = {u'.', u','};

// A folder of the test's own with files written into it.
class TestFolder {
public:
    QString write(const QString& name, const QByteArray& bytes) const;
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

QByteArray readBytes(const QString& path);

// The names of the files in the process's private temporary folder.
QStringList privateTempFiles();

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
