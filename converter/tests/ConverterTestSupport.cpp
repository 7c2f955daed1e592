/*
 * Backs the converter's tests with a scoped switch of the default locale, small files written to a
 * folder and read back, and a listing of the private temporary files.
 */
#include "ConverterTestSupport.h"

#include "utilities/FileShared.h"

#include <QDir>
#include <QFile>

LocaleScope::LocaleScope(QChar decimalSeparator) : before_(QLocale())
{
    QLocale::setDefault(decimalSeparator == u',' ? QLocale(QLocale::German, QLocale::Germany)
                                                 : QLocale(QLocale::English, QLocale::UnitedStates));
}

LocaleScope::~LocaleScope()
{
    // Scopes must end in the reverse order of their creation, as each puts back the default it
    // found.
    QLocale::setDefault(before_);
}

QString TestFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString file = dir_.filePath(name);
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(bytes);
    return file;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList privateTempFiles()
{
    return QDir(FileShared().GetTemporaryPath()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}
