#include "ScoringFixture.h"

#include "dataview/SharedScoring.h"

#include "shelltest/ScopedLocale.h"

#include <QBuffer>

using namespace dataview;

namespace {

struct Scored {
    QByteArray line;
    QVariant result;
};

Scored score(int n, const QStringList& values, bool include, const QString& code, ScoringScript& script,
             const QString& separator = QStringLiteral(";"))
{
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    const QVariant result = SharedScoring::EvaluateSample(n, values, include, separator, code, script, output);
    return {output.data(), result};
}

const QVariant Error = QStringLiteral("#ERROR");

}  // namespace

TEST_F(ScoringTest, EvaluateSampleLines)
{
    const QString code = SharedScoring::CreateModelCode(run, shell.prompter());
    ASSERT_TRUE(code.contains("qelModel")) << code.toStdString();
    ScoringScript script;
    const QByteArray count = "#ERROR: INVALID NUMBER OF INDEPENDENT VARIABLES\r\n";
    const QByteArray invalid = "#ERROR: INVALID SAMPLE\r\n";
    const struct {
        QStringList values;
        bool include;
        QByteArray line;
        QVariant result;
    } cases[] = {
        {{"1", "2"}, true, "1;2;5\r\n", 5.0},
        {{"1", "2"}, false, "5\r\n", 5.0},
        {{" 1.5e1 ", "-2"}, true, " 1.5e1 ;-2;11\r\n", 11.0},
        {{"1", "2", "3"}, true, "1;2;" + count, Error},
        {{"1", "2", "3"}, false, count, Error},
        {{"1"}, true, "1;;" + count, Error},
        {{}, true, ";" + count, Error},
        {{"abc", "2"}, true, "abc;2;" + invalid, Error},
        {{"", "2"}, true, ";2;" + invalid, Error},
        {{"1e308", "1e308"}, false, invalid, Error},
        // Texts that a script would compute are no numbers here.
        {{"1);anything;(1", "2"}, false, invalid, Error},
        {{"0x10", "2"}, false, invalid, Error},
        {{"Infinity", "2"}, false, invalid, Error},
        {{"Math.PI", "2"}, false, invalid, Error},
        {{"1+1", "2"}, false, invalid, Error},
        {{"1.2.3", "2"}, false, invalid, Error},
    };
    for (const auto& c : cases) {
        const Scored scored = score(2, c.values, c.include, code, script);
        EXPECT_EQ(scored.line, c.line) << c.values.join('|').toStdString();
        EXPECT_EQ(scored.result, c.result) << c.values.join('|').toStdString();
    }
    EXPECT_EQ(score(2, {"1", "2"}, true, QString(), script).line, "1;2;" + invalid);
    EXPECT_TRUE(shell.prompter().prompts().empty());
}

TEST_F(ScoringTest, EvaluateSampleCommaLocaleOneTerminalAndTimeOut)
{
    ScoringScript script;
    {
        ScopedLocale locale(commaLocale());
        const QString code = SharedScoring::CreateModelCode(run, shell.prompter());
        const Scored scored = score(2, {"1,5", "2"}, true, code, script, "\t");
        EXPECT_EQ(scored.line, "1,5\t2\t5,5\r\n");
        EXPECT_EQ(scored.result, QVariant(5.5));
    }
    const QString triple = "function qelModel(d) { return d.length * 10 + d[0] * 3; }";
    EXPECT_EQ(score(1, {"2"}, true, triple, script).line, "2;16\r\n");

    script.host().setTimeout(200);
    const QString loops = "function qelModel(d) { while (d[0] > 0) {} return d[0]; }";
    EXPECT_EQ(score(1, {"1"}, false, loops, script).line, "#ERROR: INVALID SAMPLE\r\n");
    EXPECT_EQ(score(1, {"-1"}, false, loops, script).line, "-1\r\n");
}

TEST_F(ScoringTest, BrokenGrammarShowsItsErrorAndGivesNoCode)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath("grammars");
    write("broken.xml", "<grammar><unclosed>");
    QFile::copy(path("broken.xml"), home.filePath("grammars/jscript_grm.xml"));
    const QByteArray previous = qgetenv("SOLVENAR_HOME");
    qputenv("SOLVENAR_HOME", home.path().toUtf8());
    shell.prompter().answer(shell::MsgAnswer::OK);
    const QString code = SharedScoring::CreateModelCode(run, shell.prompter());
    qputenv("SOLVENAR_HOME", previous);
    EXPECT_TRUE(code.isEmpty());
    ASSERT_EQ(shell.prompter().prompts().size(), 1u);
    const shell::MessageBoxRequest& box = shell.prompter().prompts()[0].message;
    EXPECT_TRUE(box.text.startsWith("The grammar for this language is not correctly built. ")) << box.text.toStdString();
    EXPECT_EQ(box.icon, shell::MsgIcon::Critical);
    EXPECT_EQ(box.title, "Solvenar 3.0");
}
