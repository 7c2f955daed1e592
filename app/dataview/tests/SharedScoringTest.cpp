/*
 * Checks how rows of input values become output lines and results through a scoring script.
 * CreateModelCode turns the fixture's run into script code that defines qelModel, and
 * EvaluateSample or a SampleBlock runs that code on the values of a row. The generated model
 * computes d0 + 2 * d1, so expected outputs can be worked out by hand. Bad rows are reported in
 * the output line and the result, while a grammar that cannot be read shows a message box. The
 * block test takes the one-row path as its reference.
 */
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

// Opens a new buffer on each call, so line holds the text of this row alone, while the script is
// the caller's and carries over from call to call. n is the number of inputs the model takes,
// which may differ from values.size().
Scored score(int n, const QStringList& values, bool include, const QString& code, ScoringScript& script,
             const QString& separator = QStringLiteral(";"))
{
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    const QVariant result = SharedScoring::EvaluateSample(n, values, include, separator, code, script, output);
    return {output.data(), result};
}

// The result of a refused row is this short text whatever the cause; the cause stands only in the
// line.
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
        // With n = 2 a row of three values writes the first two and then the error, and a row of
        // one value writes "1;;", the empty second column included. A row without values writes a
        // single separator.
        QStringList values;
        bool include;
        // Inputs are written as they came, blanks and exponent included, while the output is
        // computed: " 1.5e1 " and "-2" give 15 + 2 * -2 = 11. Two inputs of 1e308 are valid
        // numbers, but their sum overflows, so the row is refused like a text that is no number.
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
    // The script has just run the real model, so this also shows that empty code does not fall
    // back on the code scored before.
    EXPECT_EQ(score(2, {"1", "2"}, true, QString(), script).line, "1;2;" + invalid);
    EXPECT_TRUE(shell.prompter().prompts().empty());
}

TEST_F(ScoringTest, EvaluateSampleCommaLocaleOneTerminalAndTimeOut)
{
    ScoringScript script;
    {
        // The locale holds for this block only. In it "1,5" reads as 1.5, the output 1.5 + 2 * 2
        // is written as "5,5", and the input keeps its own text.
        ScopedLocale locale(commaLocale());
        const QString code = SharedScoring::CreateModelCode(run, shell.prompter());
        const Scored scored = score(2, {"1,5", "2"}, true, code, script, "\t");
        EXPECT_EQ(scored.line, "1,5\t2\t5,5\r\n");
        EXPECT_EQ(scored.result, QVariant(5.5));
    }
    // The array d holds as many values as the model has inputs: one value 2 gives 1 * 10 + 2 * 3 =
    // 16. The same script object takes this new code in place of the earlier model.
    const QString triple = "function qelModel(d) { return d.length * 10 + d[0] * 3; }";
    EXPECT_EQ(score(1, {"2"}, true, triple, script).line, "2;16\r\n");

    // The time-out must be set before the loop below runs, since nothing else ends it. The row of
    // -1 skips the loop and shows that the script still scores after a time-out.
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
    // The variable leads CreateModelCode to the folder with the broken grammar, so the copy must
    // be in place by now.
    qputenv("SOLVENAR_HOME", home.path().toUtf8());
    // The answer is queued first because the box comes up inside the call below.
    shell.prompter().answer(shell::MsgAnswer::OK);
    const QString code = SharedScoring::CreateModelCode(run, shell.prompter());
    // Put back before the checks, so that a failed ASSERT cannot leave later tests with the
    // temporary folder.
    qputenv("SOLVENAR_HOME", previous);
    EXPECT_TRUE(code.isEmpty());
    ASSERT_EQ(shell.prompter().prompts().size(), 1u);
    const shell::MessageBoxRequest& box = shell.prompter().prompts()[0].message;
    EXPECT_TRUE(box.text.startsWith("The grammar for this language is not correctly built. "))
        << box.text.toStdString();
    EXPECT_EQ(box.icon, shell::MsgIcon::Critical);
    EXPECT_EQ(box.title, "Solvenar 3.0");
}

// Rows of every kind scored a block at a time, across blocks, write the lines and give the results
// of scoring them one at a time, also around a row that stops at the time-out.
TEST_F(ScoringTest, BlocksWriteTheLinesOfOneRowAtATime)
{
    // A first value of 7 never returns, and a second value of 0 divides by zero: "3" and "0" give
    // Infinity, which is refused as an invalid sample.
    const QString code = "function qelModel(d) { if (d[0] == 7) while (true) {}"
                         " return d[1] == 0 ? d[0] / d[1] : d[0] + d[1] * 2; }";
    std::vector<QStringList> rows;
    for (int i = 0; i < 1200; ++i) {
        const QString x = QString::number(i % 50 == 7 && i != 607 ? 8 : i % 50);
        switch (i % 5) {
        case 0:
            rows.push_back({x, "2"});
            break;
        case 1:
            rows.push_back({x});
            break;
        case 2:
            rows.push_back({"x", "2"});
            break;
        case 3:
            rows.push_back({x, "0"});
            break;
        default:
            rows.push_back({x, "1", "2"});
            break;
        }
    }
    // The one row that runs into the endless loop, so each of the two passes waits for a single
    // time-out. Valid and refused rows lie on both sides of it.
    rows[607] = {"7", "1"};

    ScoringScript oneByOne;
    oneByOne.host().setTimeout(200);
    QByteArray expected;
    QVariantList expectedResults;
    for (const QStringList& row : rows) {
        const Scored scored = score(2, row, true, code, oneByOne);
        expected += scored.line;
        expectedResults << scored.result;
    }

    ScoringScript blocks;
    blocks.host().setTimeout(200);
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    SharedScoring::SampleBlock block(2, true, ";");
    QVariantList results;
    // r moves on in the inner loop, which fills the block; the last block may be only partly full.
    // The block must be written out before the next add, because adding after a score starts a new
    // block.
    for (size_t r = 0; r < rows.size();) {
        while (r < rows.size() && !block.full())
            block.add(rows[r++]);
        block.score(code, blocks);
        while (block.pending())
            results << block.writeNext(output);
    }
    EXPECT_EQ(output.data(), expected);
    EXPECT_EQ(results, expectedResults);
    // Comparing the two passes alone would miss a mistake they share, so the first five rows, one
    // of each kind, and the row that times out are also checked against fixed text.
    EXPECT_TRUE(expected.startsWith("0;2;4\r\n1;;#ERROR: INVALID NUMBER OF INDEPENDENT VARIABLES\r\n"
                                    "x;2;#ERROR: INVALID SAMPLE\r\n3;0;#ERROR: INVALID SAMPLE\r\n"
                                    "4;1;#ERROR: INVALID NUMBER OF INDEPENDENT VARIABLES\r\n"));
    EXPECT_TRUE(expected.contains("\r\n7;1;#ERROR: INVALID SAMPLE\r\n"));

    // Rows scored and not written are dropped by the next block.
    block.add({"1", "2"});
    // This row would write "3;4;11", but only one writeNext follows the score, so it is still
    // pending when the next add drops it.
    block.add({"3", "4"});
    block.score(code, blocks);
    QBuffer stopped;
    stopped.open(QIODevice::WriteOnly);
    block.writeNext(stopped);
    block.add({"5", "6"});
    block.score(code, blocks);
    while (block.pending())
        block.writeNext(stopped);
    EXPECT_EQ(stopped.data(), "1;2;5\r\n5;6;17\r\n");
}
