#pragma once

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <ostream>

#include "utilities/NumberedError.h"

// A fresh temporary folder that also holds the settings store while the object lives.
class SettingsSandbox {
public:
    SettingsSandbox() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("config")); }

    QString filePath(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The number of the NumberedError that f raises; 0 when it raises none.
template <class F>
long errorNumberOf(F&& f)
{
    try {
        f();
    } catch (const NumberedError& e) {
        return e.number();
    }
    return 0;
}

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
