// The choice fields and the rules that enable the other fields by them.
#include "SettingsPanelFixture.h"

#include "config/core/SettingsFields.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTest>

using namespace config;
using shell::MsgAnswer;

TEST_F(SettingsPanelTest, TheFitnessFunctionEnablesItsFields)
{
    // The first four columns set up the run, the others are the states expected. Threshold follows
    // the classification category, with hits and with a custom function alike. Precision goes with
    // the two relative errors, the selection range with the composite one alone. The last two rows
    // differ just in the testing set, which decides whether the maximum testing fitness is shown.
    const struct {
        int category;
        int errorType;
        bool timeSeries;
        bool testingMode;
        bool selectionRange;
        bool precision;
        bool threshold;
        bool custom;
        bool testingMaxShown;
    } cases[] = {
        {Classification, NumberOfHits, false, false, false, false, true, false, false},
        {FunctionFinding, RelativeComposite, false, false, true, true, false, false, false},
        {FunctionFinding, RelativeSimple, false, false, false, true, false, false, false},
        {FunctionFinding, RSquare, false, false, false, false, false, false, false},
        {Classification, Custom, false, false, false, false, true, true, false},
        {TimeSeries, Custom, true, false, false, false, false, true, false},
        {TimeSeries, Custom, true, true, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << " " << c.errorType << " " << c.testingMode);
        testruns::SmallRunOptions options;
        options.timeSeries = c.timeSeries;
        options.testingSet = c.testingMode;
        run = createRun(options);
        // Category and error type are stored in the run before Init, so the states come from
        // loading and not from a choice in the lists.
        putValue(*run, "set_gen", "ProblemCategory", static_cast<int16_t>(c.category), vbInteger);
        putValue(*run, "set_ff", "ErrorType", static_cast<int16_t>(c.errorType), vbInteger);
        panel->Init(run);
        EXPECT_EQ(opVal(opvals::SelectionRange)->isEnabled(), c.selectionRange);
        EXPECT_EQ(opVal(opvals::Precision)->isEnabled(), c.precision);
        EXPECT_EQ(opVal(opvals::Threshold)->isEnabled(), c.threshold);
        EXPECT_EQ(opLabel(opvals::Threshold)->isEnabled(), c.threshold);
        for (const int index : {opvals::TrainMaxFitness, opvals::Timeout})
            EXPECT_EQ(opVal(index)->isEnabled(), c.custom) << index;
        EXPECT_EQ(find<QGroupBox>("frCustFunc")->isEnabled(), c.custom);
        EXPECT_EQ(find<QPlainTextEdit>("txtCustomFitnessFunction")->isEnabled(), c.custom);
        EXPECT_EQ(find<QPushButton>("cmdTestFunction")->isEnabled(), c.custom);
        // isHidden() tells whether the box itself was hidden; isVisible() would also be false
        // whenever the panel around it is not shown.
        EXPECT_EQ(!opVal(opvals::TestMaxFitness)->isHidden(), c.testingMaxShown);
        EXPECT_EQ(!opLabel(opvals::TestMaxFitness)->isHidden(), c.testingMaxShown);
    }

    // Another fitness function is written back and asks nothing, even with models.
    addModel();
    // The run is still that of the last case, with a custom function, so choosing R-square must
    // also disable the custom function's group.
    select(*list("cmbErrorType"), RSquare);
    EXPECT_EQ(stored("set_ff#ErrorType").toInt(), RSquare);
    EXPECT_FALSE(find<QGroupBox>("frCustFunc")->isEnabled());
    EXPECT_TRUE(events.names().isEmpty());
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(SettingsPanelTest, ARunWithATestingSetShowsItsMaximumTestingFitness)
{
    testruns::SmallRunOptions options;
    options.testingSet = true;
    run = createRun(options);
    // A custom fitness function, whose maximum fitness boxes take numbers.
    putValue(*run, "set_ff", "ErrorType", static_cast<int16_t>(Custom), vbInteger);
    panel->Init(run);
    EXPECT_FALSE(opVal(opvals::TestMaxFitness)->isHidden());
    EXPECT_TRUE(opVal(opvals::TestingSamples)->isEnabled());
    // The ampersand marks the access key and is part of the label's text.
    EXPECT_EQ(opLabel(opvals::TestingSamples)->text(), "Testing &Samples:");
    // Emptied, a maximum fitness holds 0 once the box is committed.
    QLineEdit& maximum = *opVal(opvals::TrainMaxFitness);
    // Emptying alone is not the end of the entry: the 0 is expected after Return commits the box.
    typeOver(maximum, "");
    QTest::keyClick(&maximum, Qt::Key_Return);
    EXPECT_EQ(maximum.text(), "0");
    EXPECT_EQ(stored("set_ff#CFFTrainMaxFitness").toDouble(), 0.0);
}

TEST_F(SettingsPanelTest, ALinkingFunctionChangeBreaksTheHistoryOnceConfirmed)
{
    loadRun();
    QComboBox& linking = *list("cmbLinkFunction");
    ASSERT_EQ(linking.currentText(), "Addition");
    // The list's values are the operators' character codes: 47 is '/', 42 is '*'. No answer is
    // queued, since this change is made without a question, and it raises one ConsistencyBroken.
    select(linking, 47);
    EXPECT_EQ(stored("set_gen#LinkingFunction").toInt(), 47);
    EXPECT_EQ(count("ConsistencyBroken"), 1);

    addModel();
    // Forgets the event of the first change, so the empty list expected below speaks for the
    // refused one alone.
    events.clear();
    // Queued before the choice, because the question is asked while the choice is being handled.
    shell.prompter().answer(MsgAnswer::No);
    select(linking, 42);
    EXPECT_EQ(shell.prompter().messages(),
              QStringList{"If you change the Linking Function all the\r\nModels in the Run History will be "
                          "invalidated.\r\n\r\nAre you sure you want to proceed?"});
    // After No the box goes back from multiplication to the division chosen before, and the stored
    // code stays 47.
    EXPECT_EQ(linking.currentText(), "Division");
    EXPECT_EQ(stored("set_gen#LinkingFunction").toInt(), 47);
    EXPECT_TRUE(events.names().isEmpty());
}

TEST_F(SettingsPanelTest, TheComplexityIncreaseSwitchesItsFields)
{
    loadRun();
    QCheckBox& increase = *find<QCheckBox>("chkAGC");
    // setChecked signals only a real change, so the first round, which checks the box, needs it
    // unchecked here.
    ASSERT_FALSE(increase.isChecked());
    // On first, then off, so the second round proves that the fields are disabled again and not
    // just disabled from the start.
    for (const bool on : {true, false}) {
        increase.setChecked(on);
        for (const int index : {opvals::ACIGenerations, opvals::ACICycles, opvals::MaxComplexity}) {
            EXPECT_EQ(opVal(index)->isEnabled(), on) << index;
            EXPECT_EQ(opLabel(index)->isEnabled(), on) << index;
            EXPECT_EQ(spinner(index)->isEnabled(), on) << index;
        }
        EXPECT_EQ(stored("set_gen#ACIEnabled").toInt(), on ? 1 : 0);
    }
}
