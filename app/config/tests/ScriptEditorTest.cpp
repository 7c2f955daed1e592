/*
 * Drives the script editor dialog through its own widgets: a test fills a FunctionItem, hands it
 * to Init, clicks a button and reads the verdict back from the output list. The fixture holds one
 * small run, one shell context with a scripted prompter, and the editor built on that context.
 * UDFs are evaluated sample by sample against the training set, DDFs once with fixed arguments.
 * Save goes through the same evaluation as Test before it accepts the function. A test that needs
 * something to happen during an evaluation must queue it before the click, because the click
 * returns only when the evaluation has ended.
 */
#include "config/frmScript.h"

#include "shelltest/ShellTestContext.h"
#include "testruns/SmallRun.h"

#include "objectmodel/Run.h"
#include "platform/Database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using config::frmScript;

namespace {

// The values must equal the "Index" property of the dialog's buttons, since button() compares the
// two as integers; reordering the names here would make the tests click the wrong button.
enum Button { SaveButton, CancelButton, TestButton, StopButton };

class ScriptEditorTest : public ::testing::Test {
protected:
    // Runs while the editor still exists, as the members are destroyed only afterwards.
    void TearDown() override { run->Dispose(true); }

    // The buttons share the object name "cmdControl" and differ only in their "Index" property, so
    // a search by name alone would find the first one. The result is null when no index matches,
    // and the callers use it unchecked.
    QPushButton* button(Button pIndex)
    {
        for (QPushButton* b : editor.findChildren<QPushButton*>("cmdControl"))
            if (b->property("Index").toInt() == pIndex)
                return b;
        return nullptr;
    }
    // Copies the list's texts as they are at the moment of the call; a later test of the script
    // needs a new call.
    QStringList output()
    {
        QStringList lines;
        auto* list = editor.findChild<QListWidget*>("lstOutput");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    QLineEdit* arity() { return editor.findChild<QLineEdit*>("txtArity"); }
    // An existing UDF with that body, tested.
    QStringList testUdf(const QString& pBody)
    {
        FunctionItem udf;
        udf.Name = udf.Symbol = QStringLiteral("UDF0");
        udf.ItemType = ftUDF;
        udf.Body = pBody;
        // The 1 goes with a UDF, as the 2 does with a DDF in the tests below. The false marks the
        // function as an existing one, so that its own body is tested; with true the editor offers
        // a new function.
        editor.Init(1, run, udf, false);
        button(TestButton)->click();
        return output();
    }

    QTemporaryDir dir;
    // Must stay below dir, because members are initialised in the order of their declaration and
    // the path is taken from dir.
    std::shared_ptr<::Run> run = testruns::createSmallRun(dir.filePath("run.dov"));
    shelltest::ShellTestContext shell;
    frmScript editor{shell.context()};
};

}  // namespace

TEST_F(ScriptEditorTest, UdfVerdicts)
{
    // Each failure names the sample at which the evaluation ended. In the third row the first
    // sample has terminals[1] = 0 and returns 1; the second has 0.5, reaches 1/0 and so is
    // reported as Sample 2.
    const std::pair<const char*, const char*> cases[] = {
        {"{ }", "The function must return a value. - Sample 1"},
        {"{ return 'word'; }", "The function must return a numeric value. - Sample 1"},
        {"{ return terminals[1] == 0 ? 1 : 1/0; }", "Division by zero or infinite result. - Sample 2"},
        {"{ return 0/0; }", "Undefined result. - Sample 1"},
    };
    for (const auto& [body, failure] : cases) {
        const QStringList lines = testUdf(QString::fromLatin1(body));
        // Ends the test here if lines are missing, since at(size - 2) on a shorter list would be
        // out of bounds.
        ASSERT_GE(lines.size(), 2) << body;
        EXPECT_EQ(lines.at(lines.size() - 2), failure) << body;
        EXPECT_EQ(lines.last(), "Invalid function.") << body;
    }
    // The result line is written before the result is judged, so a function that returns nothing
    // still leaves a line with nothing after the colon.
    EXPECT_TRUE(testUdf("{ }").contains("Sample 0000001 - Result: "));

    // The empty string turns the sum into text. Text that reads as a number passes, unlike 'word'
    // above: the second sample gives 2 + 0.5, hence "2.5".
    const QStringList valid = testUdf("{ return '' + (terminals[0] + terminals[1]); }");
    EXPECT_EQ(valid.first(), "Testing script...");
    EXPECT_EQ(valid.at(1), "Running against the Training Set...");
    EXPECT_EQ(valid.at(3), "Sample 0000002 - Result: 2.5");
    EXPECT_EQ(valid.mid(valid.size() - 2),
              QStringList({"Evaluated 10 samples without errors.", "The function is valid."}));

    const QStringList syntax = testUdf("{ return (; }");
    // A script that can't be parsed gives its error at index 1, where a valid script has the
    // Training Set line, and no result line for a sample.
    ASSERT_EQ(syntax.size(), 3);
    EXPECT_TRUE(syntax.at(1).startsWith("Error 1002 at line 1: ")) << syntax.at(1).toStdString();
    EXPECT_TRUE(syntax.at(1).endsWith(" - Sample 1"));
}

TEST_F(ScriptEditorTest, AnEmptyTrainingSetIsValid)
{
    // WHERE 0 lets no row through, yet the query still has three numeric columns, as the run's own
    // samples do: two inputs and the target.
    run->Connection()->execute("UPDATE DataSets SET query = 'SELECT 1.0, 2.0, 3.0 WHERE 0' WHERE type = 1");
    // mid(2) skips the two opening lines; with no samples between, the summary and the verdict
    // follow at once.
    EXPECT_EQ(testUdf("{ return 1; }").mid(2),
              QStringList({"Evaluated 0 samples without errors.", "The function is valid."}));
}

TEST_F(ScriptEditorTest, StopEndsTheTestAsFailedAndSaveStaysOpen)
{
    FunctionItem udf;
    udf.Name = udf.Symbol = QStringLiteral("UDF0");
    udf.ItemType = ftUDF;
    udf.Body = QStringLiteral("{ return 1; }");
    editor.Init(1, run, udf, false);
    bool disabledWhileTesting = false;
    // The timer can fire only when events are processed, and nothing here does that before the
    // Save click below. The lambda therefore runs in the middle of the evaluation, which is the
    // only time to see how the buttons are enabled.
    QTimer::singleShot(0, &editor, [&] {
        disabledWhileTesting = editor.Testing() && !button(SaveButton)->isEnabled() &&
                               !button(TestButton)->isEnabled() && !button(CancelButton)->isEnabled() &&
                               button(StopButton)->isEnabled();
        button(StopButton)->click();
    });
    button(SaveButton)->click();
    EXPECT_TRUE(disabledWhileTesting);
    // One sample of the ten was done when the stop took effect, and the summary counts just that
    // one. The verdict is "Test stopped." although no sample had failed.
    EXPECT_EQ(output().mid(output().size() - 2), QStringList({"Evaluated 1 samples without errors.", "Test stopped."}));
    // Save must not count as pressed when the evaluation it started was cut short, or the caller
    // would take over an untested function.
    EXPECT_FALSE(editor.SavePressed());
    EXPECT_EQ(editor.result(), 0);
    EXPECT_TRUE(button(SaveButton)->isEnabled());

    // Closing the window during a test stops it first.
    QTimer::singleShot(0, &editor, [&] { editor.reject(); });
    // The reject() queued above arrives during this click. The output must show the stop, and the
    // dialog must end as rejected.
    button(TestButton)->click();
    EXPECT_TRUE(output().contains("Test stopped."));
    EXPECT_EQ(editor.result(), QDialog::Rejected);
}

TEST_F(ScriptEditorTest, DdfIsEvaluatedOnceWithTheWholeNumbers)
{
    FunctionItem ddf;
    ddf.Name = ddf.Symbol = QStringLiteral("DDF0");
    editor.Init(2, run, ddf, true);
    EXPECT_TRUE(arity()->text().isEmpty());
    // The body accepts only the arguments 1 and 2 in this order: 1 * 10 + 2 is 12. Other values,
    // or the two swapped (21), would reach 0/0 and make the DDF invalid.
    editor.findChild<QPlainTextEdit*>("txtCode")->setPlainText("{ return x0 * 10 + x1 == 12 ? 1 : 0/0; }");
    // The answer has to be waiting before the click, because the message about the empty arity
    // comes up inside it.
    shell.prompter().answer(shell::MsgAnswer::OK);
    button(TestButton)->click();
    EXPECT_EQ(shell.prompter().messages(), QStringList({"Arity is invalid. Please provide a value between 1 and 4"}));

    QTest::keyClicks(arity(), "9");
    QTest::keyClick(arity(), Qt::Key_Return);
    EXPECT_EQ(arity()->text(), "4");
    arity()->clear();
    QTest::keyClicks(arity(), "2");
    QTest::keyClick(arity(), Qt::Key_Return);
    // The header is rebuilt from the committed arity: 2 gives the parameters x0 and x1.
    EXPECT_EQ(editor.findChild<QLineEdit*>("txtFunctionHeader")->text(), "function DDF0(x0,x1)");
    button(SaveButton)->click();
    // Two lines only: a DDF has no sample lines and no summary.
    EXPECT_EQ(output(), QStringList({"Testing DDF...", "The DDF is valid."}));
    EXPECT_TRUE(editor.SavePressed());
    EXPECT_EQ(editor.FunctionItm().ItemType, ftDDF);
    EXPECT_EQ(editor.FunctionItm().Arity, 2);
    EXPECT_EQ(editor.FunctionItm().ParameterList, "(x0,x1)");

    editor.findChild<QPlainTextEdit*>("txtCode")->setPlainText("{ return 1/0; }");
    button(TestButton)->click();
    EXPECT_EQ(output(), QStringList({"Testing DDF...", "Division by zero or infinite result.", "Invalid DDF."}));
}

// The arity is kept between 1 and 4 when it is committed, never at a key: a key the box refuses
// gives a tip and no message, and neither does an emptied box; Enter and its release, again and
// again, bring nothing back.
TEST_F(ScriptEditorTest, AnArityIsSettledAtItsCommitWithoutAMessage)
{
    FunctionItem ddf;
    ddf.Name = ddf.Symbol = QStringLiteral("DDF0");
    // whileTyping is the text before Enter, committed the text after it. Numbers outside the
    // limits stay visible while typed and are moved to the nearer limit by Enter: 9 becomes 4, -2
    // becomes 1. The refused point in "2." leaves the box empty, so there is nothing to commit and
    // no header. The longest row exceeds a signed 64-bit integer and must still end at 4.
    const struct {
        const char* typed;
        const char* whileTyping;
        const char* committed;
        const char* header;
    } cases[] = {
        {"2.", "", "", ""},
        {"9", "9", "4", "function DDF0(x0,x1,x2,x3)"},
        {"-2", "-2", "1", "function DDF0(x0)"},
        {"0", "0", "1", "function DDF0(x0)"},
        {"3", "3", "3", "function DDF0(x0,x1,x2)"},
        {"12345678901234567890", "12345678901234567890", "4", "function DDF0(x0,x1,x2,x3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Gives each row an empty box; otherwise the keys would be added to the number left by the
        // row before.
        editor.Init(2, run, ddf, true);
        QTest::keyClicks(arity(), QString::fromLatin1(c.typed));
        EXPECT_EQ(arity()->text(), c.whileTyping);
        for (int press = 0; press < 3; ++press)
            QTest::keyClick(arity(), Qt::Key_Return);
        EXPECT_EQ(arity()->text(), c.committed);
        EXPECT_EQ(editor.findChild<QLineEdit*>("txtFunctionHeader")->text(), c.header);
    }
    // Emptied, the box stays so: the test says what is missing.
    arity()->selectAll();
    QTest::keyClick(arity(), Qt::Key_Delete);
    QTest::keyClick(arity(), Qt::Key_Return);
    EXPECT_TRUE(arity()->text().isEmpty());
    // The shell context lives as long as the test, so these two checks cover the rows above as
    // well as the emptied box.
    EXPECT_TRUE(shell.prompter().prompts().empty());
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(ScriptEditorTest, ANewUdfShowsItsHeaderAndAFixedArity)
{
    FunctionItem udf;
    udf.Name = udf.Symbol = QStringLiteral("UDF0");
    udf.ItemType = ftUDF;
    editor.Init(1, run, udf, true);
    EXPECT_EQ(editor.windowTitle(), "Edit UDF0");
    EXPECT_EQ(editor.findChild<QLineEdit*>("txtFunctionHeader")->text(), "function UDF0()");
    // A UDF reads its inputs from the terminals array instead of parameters, so its arity is 0 and
    // the box is locked.
    EXPECT_EQ(arity()->text(), "0");
    EXPECT_FALSE(arity()->isEnabled());
    EXPECT_TRUE(editor.Code().contains("return terminals[0];"));
    button(CancelButton)->click();
    EXPECT_FALSE(editor.SavePressed());
}

TEST_F(ScriptEditorTest, Screenshot)
{
    testUdf("{\n\treturn terminals[0] + terminals[1];\n}");
    editor.show();
    // save() doesn't create folders, so the target must exist first. SCREENSHOT_DIR has to be a
    // string literal, since it is joined with the file name at compile time.
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(editor.grab().save(QStringLiteral(SCREENSHOT_DIR "/frmScript.png")));
}
