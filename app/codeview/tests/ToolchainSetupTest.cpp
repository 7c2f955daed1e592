// The compilers and interpreters of the program check come only with the test set-up: a user who
// builds and starts the program never gets them.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace {

QString script(const char* name)
{
    QFile file(QStringLiteral(SOLVENAR_SOURCE_DIR "/scripts/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The packages a set-up script would install: the words of its packages=( ... ) list.
QSet<QString> packages(const QString& text)
{
    static const QRegularExpression list(QStringLiteral("packages=\\(([^)]*)\\)"));
    QSet<QString> names;
    const QString words = list.match(text).captured(1);
    for (const QString& line : words.split(u'\n'))
        for (const QString& word : line.section(u'#', 0, 0).split(u' ', Qt::SkipEmptyParts))
            names.insert(word.trimmed());
    return names;
}

TEST(ProgramCheckToolchains, OnlyTheTestSetUpInstallsThem)
{
    const QSet<QString> checks = packages(script("setup-checks"));
    for (const char* toolchain : {"default-jdk-headless", "mono-mcs", "mono-runtime", "gfortran", "fp-compiler", "python3",
                                  "r-base-core", "octave", "libreoffice-calc-nogui"})
        EXPECT_TRUE(checks.contains(QString::fromLatin1(toolchain))) << toolchain;

    const QSet<QString> setup = packages(script("setup"));
    ASSERT_FALSE(setup.isEmpty());
    EXPECT_FALSE(setup.intersects(checks)) << "scripts/setup installs a toolchain of the check";
    for (const char* name : {"setup", "run", "build"})
        EXPECT_FALSE(script(name).contains(QStringLiteral("setup-checks"))) << name;

    const QString test = script("test");
    EXPECT_GT(test.indexOf(QStringLiteral("scripts/setup-checks")), test.indexOf(QStringLiteral("scripts/setup\n")));
}

}  // namespace
