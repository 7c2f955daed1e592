// The rates of the genetic operators and the random numerical constants.
#include "SettingsPanelFixture.h"

#include "config/core/SettingsFields.h"

#include "testruns/FunctionSetFixtures.h"

#include "objectmodel/FunctionSet.h"

#include <QToolTip>

using namespace config;
using shell::MsgAnswer;

TEST_F(SettingsPanelTest, RatesStayBetweenZeroAndOne)
{
    loadRun();
    QLineEdit& mutation = *find<QLineEdit>("txtGeneOps", 0);
    QLineEdit& inversion = *find<QLineEdit>("txtGeneOps", 1);
    const double mutationBefore = stored("set_gop#Mutation").toDouble();
    typeOver(mutation, "5");
    inversion.setText(QStringLiteral("abc"));
    // Typed, a rate stays as it is and the run keeps its value until the rate is committed.
    EXPECT_EQ(mutation.text(), "5");
    EXPECT_EQ(stored("set_gop#Mutation").toDouble(), mutationBefore);
    // A text that is no number is refused with a tip: the rate keeps its value.
    EXPECT_EQ(inversion.text(), "0.1");
    EXPECT_EQ(QToolTip::text(), "\u201Cabc\u201D is not a number: the field keeps 0.1.");
    // The commit corrects every rate.
    EXPECT_TRUE(shell::CommitNumberBox(mutation));
    EXPECT_EQ(mutation.text(), "1");
    EXPECT_EQ(stored("set_gop#Mutation").toDouble(), 1.0);
    EXPECT_EQ(stored("set_gop#Inversion").toDouble(), 0.1);

    find<QCheckBox>("chkUseNCs")->setChecked(true);
    QLineEdit& constantRate = *find<QLineEdit>("txtNCGeneOps", 0);
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"1.5", "1"}, {"0.25", "0.25"}, {"", "0"}};
    // As the operator rates, a constants rate above 1 is corrected when it is committed.
    for (const auto& c : cases) {
        const QVariant before = stored("set_ncs#NCmutation");
        typeOver(constantRate, c.typed);
        EXPECT_EQ(stored("set_ncs#NCmutation"), before) << c.typed;
        EXPECT_TRUE(shell::CommitNumberBox(constantRate));
        EXPECT_EQ(constantRate.text(), c.shown) << c.typed;
        EXPECT_EQ(stored("set_ncs#NCmutation").toString(), c.shown) << c.typed;
    }
}

TEST_F(SettingsPanelTest, ConstantsPerGeneAndTheirBounds)
{
    loadRun();
    find<QCheckBox>("chkUseNCs")->setChecked(true);
    QLineEdit& perGene = *find<QLineEdit>("txtNCncs");
    // Below the spinner's minimum the number waits for its commit.
    for (const auto& [typed, shown] : {std::pair{"0", "1"}, {"-5", "1"}, {"250", "100"}, {"7", "7"}}) {
        typeOver(perGene, typed);
        shell::CommitNumberBox(perGene);
        EXPECT_EQ(perGene.text(), shown) << typed;
        EXPECT_EQ(stored("set_ncs#NCnumconsts").toString(), shown) << typed;
    }

    // Whole numbers for the data type "Integer".
    QComboBox& type = *list("cmbNCType");
    select(type, 1);
    find<QLineEdit>("txtNCVals", 0)->setText(QStringLiteral("-2.5"));
    find<QLineEdit>("txtNCVals", 1)->setText(QStringLiteral("3.7"));
    select(type, 0);
    EXPECT_EQ(find<QLineEdit>("txtNCVals", 0)->text(), "-2");
    EXPECT_EQ(find<QLineEdit>("txtNCVals", 1)->text(), "4");
    EXPECT_EQ(stored("set_ncs#NClbound").toDouble(), -2.0);
    EXPECT_EQ(stored("set_ncs#NCtype").toInt(), 0);
}

TEST_F(SettingsPanelTest, SwitchingTheConstantsChangesTheGeneLength)
{
    // Head 100 with a function of three arguments: six genes of 301 positions, or four of 502.
    run = createRun();
    run->FunctionSet()->AddFunction(functionItem(300, "If3", 3, true, ftNative), ftNative);
    panel->Init(run);
    opVal(opvals::Head)->setText(QStringLiteral("100"));
    opVal(opvals::Genes)->setText(QStringLiteral("6"));
    QCheckBox& constants = *find<QCheckBox>("chkUseNCs");
    constants.setChecked(true);
    EXPECT_EQ(opVal(opvals::Genes)->text(), "4");
    EXPECT_EQ(stored("set_ncs#NCuse").toInt(), 1);
    EXPECT_EQ(stored("set_gen#Genes").toInt(), 4);
    EXPECT_TRUE(find<QLineEdit>("txtNCncs")->isEnabled());
    EXPECT_TRUE(events.names().isEmpty());

    // With models the switch asks first; No leaves it as it was.
    addModel();
    shell.prompter().answer(MsgAnswer::No);
    constants.setChecked(false);
    EXPECT_EQ(shell.prompter().messages(),
              QStringList{"Changing this setting will invalidate all the Models in the Run History.\r\n\r\n"
                          "Are you sure you want to proceed?"});
    EXPECT_TRUE(constants.isChecked());
    EXPECT_EQ(stored("set_ncs#NCuse").toInt(), 1);
    EXPECT_TRUE(events.names().isEmpty());
    shell.prompter().answer(MsgAnswer::Yes);
    constants.setChecked(false);
    EXPECT_EQ(stored("set_ncs#NCuse").toInt(), 0);
    EXPECT_FALSE(find<QLineEdit>("txtNCncs")->isEnabled());
    EXPECT_EQ(count("ConsistencyBroken"), 1);
}
