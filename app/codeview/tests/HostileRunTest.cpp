// Runs that other people made: texts of their data and run files never become program code. The
// fixture run "hostile labels, constants" is also built and run by every language's check, which
// fails when a program creates the command marker in its working folder.
#include "modelcheck/FixtureRuns.h"
#include "modelcheck/ProgramCheck.h"
#include "modelcheck/Toolchain.h"

#include "codeview/Grammar.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "utilities/NumberedError.h"

#include "testruns/RunFixtures.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using modelcheck::CheckRun;

// A copy of the fixture run whose name starts with `name`, loaded, its first model current.
std::shared_ptr<::Run> fixtureRun(const QString& name, const QTemporaryDir& dir, const CheckRun** found)
{
    static const std::vector<CheckRun> runs = [] {
        QString error;
        return modelcheck::readReference(modelcheck::referenceFolder(), modelcheck::runCount(), &error);
    }();
    const auto run = std::find_if(runs.begin(), runs.end(), [&](const CheckRun& r) { return r.name.startsWith(name); });
    if (run == runs.end())
        return nullptr;
    const QString copy = dir.filePath(QStringLiteral("run.dov"));
    if (!QFile::copy(run->path, copy))
        return nullptr;
    auto loaded = std::make_shared<::Run>();
    if (!loaded->Load(copy, true))
        return nullptr;
    *found = &*run;
    return loaded;
}

void setModel(const std::shared_ptr<::Run>& run, const modelcheck::CheckModel& model)
{
    run->RunModels()->Clear();
    const std::shared_ptr<Model> current = run->RunModels()->CreateModel(run);
    current->SetModel(model.codes);
    if (!model.constants.empty())
        current->SetRandomConstants(model.constants);
}

// Runs `check` with a grammar of each of the 12 shipped languages, initialised on `run`.
template <typename Check>
void forEachGrammar(const std::shared_ptr<::Run>& run, Check check)
{
    const QStringList files = codeview::grammarFiles();
    ASSERT_EQ(files.size(), 12);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        codeview::Grammar grammar;
        grammar.Init(file, run);
        ASSERT_TRUE(grammar.IsValid()) << grammar.LastError().toStdString();
        check(grammar);
    }
}

TEST(HostileRuns, AThresholdThatIsNoNumberGivesNoProgramInAnyLanguage)
{
    QTemporaryDir dir;
    const CheckRun* fixture = nullptr;
    const std::shared_ptr<::Run> run = fixtureRun(QStringLiteral("classification"), dir, &fixture);
    ASSERT_TRUE(run);
    setModel(run, fixture->models.front());
    putValue(*run, "set_ff", "Threshold",
             QStringLiteral("0.5 else 0.0) if __import__('os').system('touch MARKER') else (0"), vbString);
    forEachGrammar(run, [](codeview::Grammar& grammar) {
        try {
            grammar.GenerateCode(true);
            ADD_FAILURE() << "a program";
        } catch (const NumberedError& error) {
            EXPECT_EQ(error.number(), 13);
            EXPECT_EQ(error.description(), "Type mismatch. The run parameter set_ff#Threshold is not a number.");
        }
    });
}

// The labels' code is in the programs only in comments, after the language's comment mark.
TEST(HostileRuns, LabelsThatAreCodeStayInComments)
{
    QTemporaryDir dir;
    const CheckRun* fixture = nullptr;
    const std::shared_ptr<::Run> run = fixtureRun(QStringLiteral("hostile labels"), dir, &fixture);
    ASSERT_TRUE(run);
    forEachGrammar(run, [&](codeview::Grammar& grammar) {
        EXPECT_EQ(grammar.FunctionName(true), "qelModely_system_touch_IFS_MARKER");
        for (const modelcheck::CheckModel& model : fixture->models) {
            setModel(run, model);
            const QString code = grammar.GenerateCode(true);
            for (const QString& line : code.split(QStringLiteral("\r\n"))) {
                const qsizetype command = line.indexOf(QStringLiteral("${IFS}"));
                EXPECT_TRUE(command < 0 || line.left(command).contains(grammar.Comment())) << line.toStdString();
            }
        }
    });
}

// Labels with blanks (from a Tab-separated file) and Greek labels name the inputs of their own
// columns in every language: each declared input is the column's name, set to the column's index,
// and its comment holds the label (its plain-ASCII form in Excel VBA, with escapes in Java).
TEST(HostileRuns, LabelsWithBlanksOrGreekLettersNameTheirOwnColumns)
{
    const struct {
        const char* run;
        QStringList names;
        QStringList comments;
        QStringList asciiComments;    // Excel VBA's
        QStringList escapedComments;  // Java's
        const char* function;
    } cases[] = {
        {"labels with blanks",
         {"body_mass", "height_cm", "body_mass_2", "waist_size"},
         {"body mass", "height (cm)", "body-mass", "waist  size"},
         {"body mass", "height (cm)", "body-mass", "waist  size"},
         {"body mass", "height (cm)", "body-mass", "waist  size"},
         "qelModeltarget_value"},
        {"Greek labels",
         {"d0", "d1", "Cafe", "d3"},
         {QString::fromUtf8("\u03bc\u03ae\u03ba\u03bf\u03c2"),
          QString::fromUtf8("\u03c0\u03bb\u03ac\u03c4\u03bf\u03c2 (m)"), QString::fromUtf8("Caf\u00e9"),
          QString::fromUtf8("\u03cd\u03c8\u03bf\u03c2")},
         {"?", "? (m)", "Cafe", "?"},
         {"\\u03bc\\u03ae\\u03ba\\u03bf\\u03c2", "\\u03c0\\u03bb\\u03ac\\u03c4\\u03bf\\u03c2 (m)", "Caf\\u00e9",
          "\\u03cd\\u03c8\\u03bf\\u03c2"},
         "qelModel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        QTemporaryDir dir;
        const CheckRun* fixture = nullptr;
        const std::shared_ptr<::Run> run = fixtureRun(QLatin1String(c.run), dir, &fixture);
        ASSERT_TRUE(run);
        forEachGrammar(run, [&](codeview::Grammar& grammar) {
            EXPECT_EQ(grammar.FunctionName(true), c.function);
            const QString language = grammar.LanguageName();
            const QStringList& comments = language == QLatin1String("Excel VBA") ? c.asciiComments
                                          : language == QLatin1String("Java")    ? c.escapedComments
                                                                                 : c.comments;
            std::set<qsizetype> declared;
            for (const modelcheck::CheckModel& model : fixture->models) {
                setModel(run, model);
                const QString code = grammar.GenerateCode(true).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                for (qsizetype k = 0; k < c.names.size(); ++k) {
                    const QString note = QStringLiteral(" ") + grammar.Comment() + u' ' + comments[k];
                    const QRegularExpression declaration(
                        QStringLiteral("^\\s*[^=<]*\\b%1\\b[^=<]*(=|<-) %2(?![0-9]).*%3$")
                            .arg(QRegularExpression::escape(c.names[k]), QString::number(k),
                                 QRegularExpression::escape(note)),
                        QRegularExpression::MultilineOption);
                    if (!code.contains(QRegularExpression(QStringLiteral("[\\[(]%1[\\])]").arg(c.names[k]))))
                        continue;
                    EXPECT_TRUE(code.contains(declaration)) << c.names[k].toStdString() << "\n" << code.toStdString();
                    declared.insert(k);
                }
            }
            EXPECT_EQ(declared.size(), static_cast<size_t>(c.names.size()));
        });
    }
}

// Inputs labelled as the user functions that the model calls, as written and in other letter cases,
// never hide them: their names take a suffix where the language would take them for the function
// (in every letter case where it ignores case), and the calls stay. Every language's check builds
// and runs these programs with the user functions written in the language.
TEST(HostileRuns, LabelsNamedAsUserFunctionsNeverHideThem)
{
    QTemporaryDir dir;
    const CheckRun* fixture = nullptr;
    const std::shared_ptr<::Run> run = fixtureRun(modelcheck::kNamedUserFunctionsRun, dir, &fixture);
    ASSERT_TRUE(run);
    setModel(run, fixture->models.front());  // myddf((d1 + d0), myudf()) + (d2 + d3)
    const QStringList withCase{"myddf_2", "MYDDF", "myudf_2", "MyUdf"};
    const QStringList withoutCase{"myddf_2", "MYDDF_3", "myudf_2", "MyUdf_3"};
    const QStringList ignoringCase{"Pascal", "Fortran", "Excel VBA", "Visual Basic .NET"};
    forEachGrammar(run, [&](codeview::Grammar& grammar) {
        const QString code = grammar.GenerateCode(true).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QStringList& names = ignoringCase.contains(grammar.LanguageName()) ? withoutCase : withCase;
        for (qsizetype k = 0; k < names.size(); ++k) {
            const QRegularExpression declaration(
                QStringLiteral("^\\s*[^=<]*\\b%1\\b[^=<]*(=|<-) %2(?![0-9])").arg(names[k]).arg(k),
                QRegularExpression::MultilineOption);
            EXPECT_TRUE(code.contains(declaration)) << names[k].toStdString() << "\n" << code.toStdString();
        }
        EXPECT_TRUE(code.contains(QRegularExpression(QStringLiteral("\\bmyddf\\(.*\\bmyudf\\(\\)"))))
            << code.toStdString();
        EXPECT_EQ(grammar.FunctionName(true), "qelModelout");
    });
}

// The guard of every language's check: a tool run that leaves the marker fails.
TEST(HostileRuns, AToolThatCreatesTheMarkerFails)
{
    const modelcheck::WorkFolder folder;
    QString error;
    EXPECT_FALSE(folder.run(modelcheck::tool(QStringLiteral("touch")), {modelcheck::kCommandMarker}, &error).ok);
    EXPECT_TRUE(error.contains(QStringLiteral("a program ran a command"))) << error.toStdString();
}

}  // namespace
