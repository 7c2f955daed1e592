// The compilers and interpreters of the program check come only with the test set-up: a user who
// builds and starts the program never gets them.
#include "modelcheck/Toolchain.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Gives the script's whole text, or a null string when it cannot be opened, so a missing script
// looks like one without any words.
QString script(const char* name)
{
    QFile file(QStringLiteral(SOLVENAR_SOURCE_DIR "/scripts/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The packages a set-up script would install: the words of its packages=( ... ) list.
QSet<QString> packages(const QString& text)
{
    // The class [^)] also matches line breaks, so a list written over several lines is captured
    // whole; it ends at the first closing parenthesis, even one inside a comment.
    static const QRegularExpression list(QStringLiteral("packages=\\(([^)]*)\\)"));
    QSet<QString> names;
    const QString words = list.match(text).captured(1);
    // Cuts each line at its # before splitting, so "gfortran fp-compiler # Fortran" gives two
    // names and no word of the comment.
    for (const QString& line : words.split(u'\n'))
        for (const QString& word : line.section(u'#', 0, 0).split(u' ', Qt::SkipEmptyParts))
            names.insert(word.trimmed());
    return names;
}

TEST(ProgramCheckToolchains, OnlyTheTestSetUpInstallsThem)
{
    const QSet<QString> checks = packages(script("setup-checks"));
    for (const char* toolchain : {"default-jdk-headless", "mono-mcs", "mono-runtime", "gfortran", "fp-compiler",
                                  "python3", "r-base-core", "octave", "libreoffice-calc-nogui"})
        EXPECT_TRUE(checks.contains(QString::fromLatin1(toolchain))) << toolchain;

    const QSet<QString> setup = packages(script("setup"));
    // An empty set intersects nothing, so without this check an unread or unmatched list would
    // pass the next expectation.
    ASSERT_FALSE(setup.isEmpty());
    EXPECT_FALSE(setup.intersects(checks)) << "scripts/setup installs a toolchain of the check";
    for (const char* name : {"setup", "run", "build"})
        EXPECT_FALSE(script(name).contains(QStringLiteral("setup-checks"))) << name;

    // The line break in the second pattern keeps scripts/setup-checks from matching it. If the
    // checks are never set up, the first indexOf is -1 and the comparison fails.
    const QString test = script("test");
    EXPECT_GT(test.indexOf(QStringLiteral("scripts/setup-checks")), test.indexOf(QStringLiteral("scripts/setup\n")));
}

// Sets CI for the life of the object, and restores it.
class CiVariable {
public:
    // Keeps the value and whether there was one, since an empty CI and an unset CI must be
    // restored differently.
    explicit CiVariable(const char* value) : saved_(qgetenv("CI")), had_(qEnvironmentVariableIsSet("CI"))
    {
        value != nullptr ? qputenv("CI", value) : qunsetenv("CI");
    }
    ~CiVariable() { had_ ? qputenv("CI", saved_) : qunsetenv("CI"); }

private:
    QByteArray saved_;
    bool had_;
};

TEST(ProgramCheckToolchains, AMissingToolchainFailsUnderCiAndSkipsElsewhere)
{
    using modelcheck::ToolchainVerdict;
    const QString missing = modelcheck::missingTool(QStringLiteral("no-such-compiler-here"), QStringLiteral("nosuch"));
    ASSERT_EQ(missing, QStringLiteral("no-such-compiler-here is not installed (Debian package nosuch)"));
    // Only a missing tool that is packaged, with CI "true", fails; CI "false" counts as unset, and
    // an empty text means that the tool was found.
    const struct {
        const char* ci;
        QString missing;
        bool packaged;
        ToolchainVerdict verdict;
    } cases[] = {
        {nullptr, missing, true, ToolchainVerdict::Skip}, {"false", missing, true, ToolchainVerdict::Skip},
        {"true", missing, true, ToolchainVerdict::Fail},  {"true", missing, false, ToolchainVerdict::Skip},
        {"true", QString(), true, ToolchainVerdict::Run}, {nullptr, QString(), true, ToolchainVerdict::Run},
    };
    for (const auto& c : cases) {
        // Lives for one round, so each case starts from the CI of the test's caller.
        const CiVariable ci(c.ci);
        EXPECT_EQ(modelcheck::toolchainVerdict(c.missing, c.packaged), c.verdict)
            << (c.ci ? c.ci : "(unset)") << " " << c.missing.toStdString() << " " << c.packaged;
    }
}

// A function of its own, because EXPECT_FATAL_FAILURE cannot use local variables of the test and a
// fatal failure returns from the function it occurs in.
void checkWithoutCompiler()
{
    MODELCHECK_REQUIRE_TOOLCHAIN(
        "Fortran", modelcheck::missingTool(QStringLiteral("no-such-compiler-here"), QStringLiteral("nosuch")), true);
}

TEST(ProgramCheckToolchains, UnderCiTheFailureNamesTheMissingTool)
{
    const CiVariable ci("true");
    EXPECT_FATAL_FAILURE(checkWithoutCompiler(), "Fortran: no-such-compiler-here is not installed");
}

}  // namespace
