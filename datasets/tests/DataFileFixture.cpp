/*
 * Gives each test a temporary folder for its data files and a known default locale, with helpers
 * that build sample lines and catch a numbered error.
 */
#include "DataFileFixture.h"

#include <QFile>

void DataFileFixture::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    useLocale(QLocale::English, QLocale::UnitedStates);
}

void DataFileFixture::TearDown()
{
    // The default locale belongs to the whole process, so a locale chosen by one test would
    // otherwise reach the next.
    QLocale::setDefault(QLocale::c());
}

QString DataFileFixture::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

QByteArray DataFileFixture::readFile(const QString& path) const
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString DataFileFixture::path(const QString& name) const
{
    return dir_.filePath(name);
}

void DataFileFixture::useLocale(QLocale::Language language, QLocale::Territory territory)
{
    QLocale::setDefault(QLocale(language, territory));
}

QByteArray numberedLines(int count)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += QByteArray::number(i) + " 2 3\r\n";
    return bytes;
}

NumberedError raised(const std::function<void()>& call)
{
    try {
        call();
    } catch (const NumberedError& e) {
        return e;
    }
    // Reached only when `call` returns normally; error number 0 then lets the caller's own check
    // go on.
    ADD_FAILURE() << "no error raised";
    return NumberedError(0, "", "");
}
