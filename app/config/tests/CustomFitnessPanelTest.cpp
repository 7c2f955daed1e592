/*
 * Presses the settings panel's Test button on custom fitness functions and compares the verdict it
 * writes into the errors box. SetUp loads a run and chooses the custom function, and the tests
 * then change the body, the limits or the stored parameters. test() types a body and clicks;
 * clickTest() clicks alone, which matters when a value was put straight into the run, because
 * typing would overwrite it. Mistakes in a body show up only as a verdict, while a failure in
 * preparing the test also appears among the shell's error reports.
 */
#include "SettingsPanelFixture.h"

#include "config/core/SettingsFields.h"

#include "shell/core/RunSharedFunctions.h"
#include "shelltest/ScopedLocale.h"

#include "platform/ScriptHost.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>

namespace {

constexpr int CustomFitness = 13;

class CustomFitnessPanelTest : public SettingsPanelTest {
protected:
    void SetUp() override
    {
        loadRun();
        select(*list("cmbErrorType"), CustomFitness);
        // Drops reports made while loading, so that the tests count only their own.
        shell.errors().reports.clear();
    }

    QPlainTextEdit* body() const { return find<QPlainTextEdit>("txtCustomFitnessFunction"); }
    QPlainTextEdit* errors() const { return find<QPlainTextEdit>("txtErrors"); }
    // Types the body, clicks Test and gives the verdict.
    QString test(const QString& pBody)
    {
        body()->setPlainText(pBody);
        return clickTest();
    }
    // Clicks Test on the body as it stands (typing a body writes every field back into the run).
    QString clickTest()
    {
        find<QPushButton>("cmdTestFunction")->click();
        return errors()->toPlainText();
    }
};

}  // namespace

TEST_F(CustomFitnessPanelTest, VerdictsOfTheBodies)
{
    // Spaces alone are empty, but line feeds are a body that runs and returns nothing, which
    // passes, as does a text. The long row probes the arguments: it returns 1 if they are as
    // expected and otherwise 0/0, which would give "Undefined result."
    const std::pair<const char*, const char*> cases[] = {
        {"   ", "Function is empty."},
        {"\n\n", "Correct function."},
        {"var total = 0;", "Correct function."},
        {"return 1/0;", "Division by zero or infinite result."},
        {"return -1/0;", "Division by zero or infinite result."},
        {"return 0/0;", "Undefined result."},
        {"return 'text';", "Correct function."},
        {"return aOutputTarget.length == aParameters[0] && aOutputModel[9] === 0 ? 1 : 0/0;", "Correct function."},
        {"return missing + 1;", "Error 5009 at line 1: missing is not defined"},
    };
    for (const auto& [text, verdict] : cases)
        EXPECT_EQ(test(QString::fromLatin1(text)), verdict) << text;
    EXPECT_TRUE(test("\nreturn (;").startsWith("Error 1002 at line 2: ")) << errors()->toPlainText().toStdString();
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(CustomFitnessPanelTest, MaximumFitnessChecksComeFirst)
{
    const ScopedLocale point(pointLocale());
    struct Case {
        const char* training;
        const char* testing;
        const char* verdict;
    };
    const Case cases[] = {
        {"", "1000", "Max. Training Fitness is empty."},
        {"0", "1000", "Max. Training Fitness is invalid; must be greater than zero."},
        {"1000", "", "Max. Testing Fitness is empty."},
        {"1000", "-1", "Max. Testing Fitness is invalid; must be greater than zero."},
    };
    // Shown by hand, because the testing maximum is checked only while its box is visible.
    opVal(config::opvals::TestMaxFitness)->setVisible(true);
    for (const Case& c : cases) {
        opVal(config::opvals::TrainMaxFitness)->setText(c.training);
        opVal(config::opvals::TestMaxFitness)->setText(c.testing);
        EXPECT_EQ(test("return 1;"), c.verdict) << c.training << " / " << c.testing;
    }
    // A hidden testing maximum is not checked.
    opVal(config::opvals::TestMaxFitness)->setVisible(false);
    // The box still holds "-1" from the last case, which would fail if it were checked.
    EXPECT_EQ(test("return 1;"), "Correct function.");
}

TEST_F(CustomFitnessPanelTest, TimeLimitIsRepairedAndBoundedByTheScriptHost)
{
    // A box left empty, and a stored text that is no number.
    QLineEdit& timeout = *opVal(config::opvals::Timeout);
    timeout.setText("");
    EXPECT_EQ(test("return 1;"), "Correct function.");
    // The unusable limit is replaced by 1000 in the box itself, and the script host gets the same
    // value.
    EXPECT_EQ(timeout.text(), "1000");
    EXPECT_EQ(panel->scTestFunction()->timeout(), 1000);
    shell::SetParameter("set_ff#CFFTimeout", "abc", *run);
    panel->Init(run);
    EXPECT_EQ(timeout.text(), "abc");
    // Typing a body would write the fields back into the run; the plain click leaves the stored
    // "abc" for the test to repair.
    EXPECT_EQ(clickTest(), "Correct function.");
    EXPECT_EQ(timeout.text(), "1000");
    EXPECT_EQ(stored("set_ff#CFFTimeout").toInt(), 1000);

    // The largest 32-bit number stays in the box as entered, while the script host is given no
    // more than its own maximum.
    timeout.setText("2147483647");
    EXPECT_EQ(test("return 1;"), "Correct function.");
    EXPECT_EQ(timeout.text(), "2147483647");
    EXPECT_EQ(panel->scTestFunction()->timeout(), platform::ScriptHost::MaxTimeoutMs);

    timeout.setText("200");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(test("while (true) {}"), "Error 5030 at line 0: Script timed out");
    // Ending within a second shows that the 200 ms entered were used and not the 1000 ms put in
    // for an unusable limit.
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(CustomFitnessPanelTest, ThresholdIsOnePointLiteralUnderACommaLocale)
{
    const ScopedLocale comma(commaLocale());
    // The threshold becomes part of the script's text. Written with a comma, 0.25 would turn into
    // the two values 0 and 25, and the array would have 6 elements instead of 5.
    body()->setPlainText(
        "return aParameters.length == 5 && aParameters[3] == 0.25 && aOutputTarget[1] == 2.5 ? 1 : 0/0;");
    shell::SetParameter("set_ff#Threshold", 0.25, *run);
    EXPECT_EQ(clickTest(), "Correct function.");
    // Without the threshold its slot stays empty, which the script engine rejects.
    removeParameter("set_ff#Threshold");
    EXPECT_TRUE(clickTest().startsWith("Error 1002 at line 1: "));
}

TEST_F(CustomFitnessPanelTest, PreparationFailureIsReportedAndAppended)
{
    body()->setPlainText("return 1;");
    shell::SetParameter("data#train_Samples", 0, *run);
    // The leading line feed shows that the message was appended to a box already emptied.
    EXPECT_EQ(clickTest(), "\nError evaluating function.");
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].source, "DOVRegressionTool_ctlSettings_cmdTestFunction_Click");
    EXPECT_EQ(shell.errors().reports[0].number, 11);

    // A maximum fitness that is no number fails before the box is emptied. Typed, it is refused at
    // once: it stands in the box as if it came while loading.
    shell::SetParameter("data#train_Samples", 10, *run);
    // Puts an old verdict in the box; finding it again in front of the error proves that the box
    // was not emptied.
    errors()->setPlainText("Correct function.");
    QLineEdit& maximum = *opVal(config::opvals::TrainMaxFitness);
    maximum.blockSignals(true);
    maximum.setText("x");
    maximum.blockSignals(false);
    find<QPushButton>("cmdTestFunction")->click();
    EXPECT_EQ(errors()->toPlainText(), "Correct function.\nError evaluating function.");
}

TEST_F(CustomFitnessPanelTest, BodyIsWrittenBackOnEveryChange)
{
    // No click on Test: the change of text alone stores the body in the run.
    body()->setPlainText("return 2;");
    EXPECT_EQ(stored("set_ff#CustomFitnessFunction").toString(), "return 2;");
}
