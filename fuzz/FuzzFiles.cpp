/*
 * Turns raw fuzz input into files and byte arrays for the parsers; one temporary folder serves
 * every call, so equal names give equal paths.
 */
#include "FuzzFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace fuzzing {

void UseProgramFolder()
{
    // A variable that is set but empty counts as unset here, so it too gets the build's folder.
    if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
        qputenv("SOLVENAR_HOME", FUZZ_PROGRAM_FOLDER);
}

QString FilePath(const QString& name)
{
    static const std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    return folder->filePath(name);
}

void WriteFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace fuzzing
