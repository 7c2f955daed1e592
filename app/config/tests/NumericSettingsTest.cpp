// The numeric fields: spinners, the chromosome limit, the maximum complexity, the questions before
// the run history is invalidated, the sample counts and numbers in the user's locale.
#include "SettingsPanelFixture.h"

#include "config/core/SettingsFields.h"

#include "shelltest/ScopedLocale.h"

#include "testruns/FakeDataSet.h"
#include "testruns/FunctionSetFixtures.h"

#include "objectmodel/FunctionSet.h"
#include "runreaders/RunSettingsReader.h"
#include "shell/core/SettingsKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <QToolTip>

using namespace config;
using shell::MsgAnswer;

namespace {

// Types the text over the box's, as the user does after selecting it, and commits it by Enter.
void retype(QLineEdit& pBox, const QString& pText)
{
    pBox.selectAll();
    QTest::keyClicks(&pBox, pText);
    QTest::keyClick(&pBox, Qt::Key_Return);
}

// Empties the box first, then types the text and commits it by Enter.
void clearAndType(QLineEdit& pBox, const QString& pText)
{
    pBox.selectAll();
    QTest::keyClick(&pBox, Qt::Key_Backspace);
    QTest::keyClicks(&pBox, pText);
    QTest::keyClick(&pBox, Qt::Key_Return);
}

}  // namespace

TEST_F(SettingsPanelTest, SpinnersKeepTheirNumbersInRange)
{
    loadRun();
    QLineEdit& genes = *opVal(opvals::Genes);
    retype(genes, QStringLiteral("999"));
    EXPECT_EQ(genes.text(), "64");
    EXPECT_EQ(stored("set_gen#Genes").toInt(), 64);

    // The upper arrow raises the number; at the minimum the lower arrow leaves it.
    QScrollBar& bar = *spinner(opvals::Genes);
    genes.setText(QStringLiteral("1"));
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(genes.text(), "1");
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(genes.text(), "2");
    EXPECT_EQ(stored("set_gen#Genes").toInt(), 2);

    // A sign the field does not take refuses the number whole: the field keeps its value.
    retype(genes, QStringLiteral("1-2.x"));
    EXPECT_EQ(genes.text(), "2");
    EXPECT_EQ(stored("set_gen#Genes").toInt(), 2);
    EXPECT_TRUE(shell.errors().reports.empty());
}

// A whole number beyond 32 bits is one above the range like any other: a spinner's box takes its
// largest value, a box without a spinner refuses it with a tip that names its range.
TEST_F(SettingsPanelTest, WholeNumbersBeyondThirtyTwoBitsAreAboveTheRange)
{
    loadRun();
    QLineEdit& generations = *opVal(opvals::ACIGenerations);
    generations.setEnabled(true);
    for (const char* typed : {"2147483647", "2147483648", "12345678901234567890"}) {
        SCOPED_TRACE(typed);
        retype(generations, QString::fromLatin1(typed));
        EXPECT_EQ(generations.text(), "32766");
        EXPECT_EQ(stored("set_gen#ACIGenerations").toInt(), 32766);
    }

    // The time-out of the custom fitness function, in its block enabled.
    QLineEdit& timeout = *opVal(opvals::Timeout);
    for (QWidget* part = &timeout; !part->isWindow(); part = part->parentWidget())
        part->setEnabled(true);
    retype(timeout, QStringLiteral("2000"));
    retype(timeout, QStringLiteral("2147483648"));
    EXPECT_EQ(timeout.text(), "2000");
    EXPECT_EQ(stored("set_ff#CFFTimeout").toInt(), 2000);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("\u201C2147483648\u201D is out of range: the field takes 0 to "
                                               "2147483647 and keeps 2000."));
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(SettingsPanelTest, TheChromosomeKeepsWithinItsLimit)
{
    // Head 100 with a function of three arguments: a gene of 301 positions, or 502 with constants.
    const struct {
        bool constants;
        const char* genes;
    } cases[] = {{false, "6"}, {true, "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.constants);
        testruns::SmallRunOptions options;
        options.constants = c.constants;
        run = createRun(options);
        run->FunctionSet()->AddFunction(functionItem(300, "If3", 3, true, ftNative), ftNative);
        panel->Init(run);
        opVal(opvals::Head)->setText(QStringLiteral("100"));
        EXPECT_EQ(opVal(opvals::Genes)->text(), "3");
        opVal(opvals::Genes)->setText(QStringLiteral("7"));
        EXPECT_EQ(opVal(opvals::Genes)->text(), c.genes);
        EXPECT_EQ(opVal(opvals::Head)->text(), "100");
        EXPECT_EQ(stored("set_gen#Genes").toString(), c.genes);
        EXPECT_EQ(spinner(opvals::Genes)->value(), 65 - QString::fromLatin1(c.genes).toInt());
        // The maximum complexity was raised to the genes.
        EXPECT_EQ(opVal(opvals::MaxComplexity)->text(), c.genes);
    }
}

TEST_F(SettingsPanelTest, MaxComplexityStaysAtLeastTheGenesAndWithinTheLimit)
{
    // With constants and head 227 a gene takes 683 positions: three genes exactly 2049.
    testruns::SmallRunOptions options;
    options.constants = true;
    loadRun(options);
    opVal(opvals::Head)->setText(QStringLiteral("227"));
    ASSERT_EQ(opVal(opvals::Genes)->text(), "3");
    QScrollBar& maxComplexity = *spinner(opvals::MaxComplexity);
    const struct {
        int number;
        const char* shown;
    } cases[] = {{3, "3"}, {4, "3"}, {1, "3"}, {2, "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        maxComplexity.setValue(maxComplexity.maximum() - c.number);
        EXPECT_EQ(opVal(opvals::MaxComplexity)->text(), c.shown);
        EXPECT_EQ(maxComplexity.value(), maxComplexity.maximum() - QString::fromLatin1(c.shown).toInt());
        EXPECT_EQ(stored("set_gen#ACIMaxComplexity").toString(), c.shown);
    }
    // Fewer genes let it go up again.
    opVal(opvals::Genes)->setText(QStringLiteral("2"));
    maxComplexity.setValue(maxComplexity.maximum() - 3);
    EXPECT_EQ(opVal(opvals::MaxComplexity)->text(), "3");
    // The genes' spinner pulls it up.
    spinner(opvals::Genes)->setValue(spinner(opvals::Genes)->maximum() - 3);
    EXPECT_EQ(opVal(opvals::MaxComplexity)->text(), "3");
    opVal(opvals::Head)->setText(QStringLiteral("10"));
    spinner(opvals::Genes)->setValue(spinner(opvals::Genes)->maximum() - 5);
    EXPECT_EQ(opVal(opvals::MaxComplexity)->text(), "5");
    EXPECT_EQ(stored("set_gen#ACIMaxComplexity").toInt(), 5);
}

TEST_F(SettingsPanelTest, AChangeThatInvalidatesTheModelsIsConfirmedFirst)
{
    const QString question = QStringLiteral(
        "If you change the Number of Genes all the\r\nModels in the Run History will be invalidated.\r\n\r\n"
        "Are you sure you want to proceed?");
    const struct {
        const char* typed;
        const char* warnings;
        std::optional<MsgAnswer> answer;
        const char* shown;
        int broken;
    } cases[] = {
        {"3", "1", {}, "3", 0},  // the stored value, retyped
        {"5", "1", MsgAnswer::No, "3", 0},
        {"5", "1", MsgAnswer::Yes, "5", 1},
        {"5", "0", {}, "5", 1},
    };
    run = createRun();
    addModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        putValue(*run, "set_gen", "Genes", 3, vbLong);
        shell.context().settings().write(shell::settings::Warnings, QString::fromLatin1(c.warnings));
        panel->Init(run);
        events.clear();
        shell.prompter().clearPrompts();
        if (c.answer)
            shell.prompter().answer(*c.answer);

        clearAndType(*opVal(opvals::Genes), QString::fromLatin1(c.typed));
        EXPECT_EQ(shell.prompter().messages(), c.answer ? QStringList{question} : QStringList{});
        EXPECT_EQ(count("ConsistencyBroken"), c.broken);
        EXPECT_EQ(opVal(opvals::Genes)->text(), c.shown);
        EXPECT_EQ(stored("set_gen#Genes").toInt(), QString::fromLatin1(c.shown).toInt());
        EXPECT_EQ(spinner(opvals::Genes)->value(), 65 - QString::fromLatin1(c.shown).toInt());
    }
    EXPECT_EQ(events.last("ConsistencyBroken").run, run);
}

TEST_F(SettingsPanelTest, SampleCountsStayWithinTheRowsOfTheirSet)
{
    loadRun();
    QLineEdit& training = *opVal(opvals::TrainingSamples);
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"0", "1"}, {"50", "10"}, {"7", "7"}, {"", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        clearAndType(training, QString::fromLatin1(c.typed));
        EXPECT_EQ(training.text(), c.shown);
        EXPECT_EQ(stored("data#train_Samples").toString(), c.shown);
    }
    find<QPushButton>("cmdSamplesReset", 1)->click();
    EXPECT_EQ(training.text(), "10");
    EXPECT_EQ(stored("data#train_Samples").toInt(), 10);
    // Without a testing set its count and Reset button are off.
    EXPECT_FALSE(opVal(opvals::TestingSamples)->isEnabled());
    EXPECT_FALSE(find<QPushButton>("cmdSamplesReset", 2)->isEnabled());

    // A set of no rows holds the count at 0.
    run = makeRun(6, 3);
    run->SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{}, {}}), dsTrainingSet);
    panel->Init(run);
    training.setText(QStringLiteral("5"));
    EXPECT_EQ(training.text(), "0");
    EXPECT_EQ(stored("data#train_Samples").toInt(), 0);
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(SettingsPanelTest, NumbersAreTypedAndShownInTheUsersLocale)
{
    const QString path = dir.filePath(QStringLiteral("comma.dov"));
    testruns::createSmallRun(path)->Dispose(true);
    const ScopedLocale locale(commaLocale());
    shell.context().setDecimalSeparator(QStringLiteral(","));
    {
        run = std::make_shared<::Run>();
        ASSERT_TRUE(run->Load(path, true));
        runs.push_back(run);
        panel->Init(run);
        EXPECT_EQ(opVal(opvals::Precision)->text(), "0,01");
        clearAndType(*opVal(opvals::Precision), QStringLiteral("0.02"));
        EXPECT_EQ(opVal(opvals::Precision)->text(), "0,02");
        clearAndType(*opVal(opvals::Precision), QStringLiteral("0,01"));
        EXPECT_EQ(stored("set_ff#Precision").toDouble(), 0.01);
        ASSERT_TRUE(run->Save(path, pwAllMinusSetsModels));
    }
    platform::RunSettingsReader reader;
    reader.Open(path);
    EXPECT_EQ(reader.GetDouble("set_ff", "Precision"), 0.01);

    run = std::make_shared<::Run>();
    ASSERT_TRUE(run->Load(path, true));
    runs.push_back(run);
    panel->Init(run);
    EXPECT_EQ(opVal(opvals::Precision)->text(), "0,01");
}

// What typed keys show and store under a comma and a point locale: a point, a comma and the
// keypad's decimal key (a point or a comma by keyboard layout) type the user's decimal separator;
// a letter is refused in sight; nothing is stored before Enter commits the text; a minus alone is
// refused at the commit, and "-5" ends as the minimum.
TEST_F(SettingsPanelTest, NumberKeysUnderCommaAndPointLocales)
{
    // "K" is the keypad's decimal key typing a point, "C" the same key typing a comma. The typing
    // begins as the user comes to the box from another.
    const auto typeKeys = [](QLineEdit& pBox, const QString& pKeys) {
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&pBox, &left);
        pBox.selectAll();
        QTest::keyClick(&pBox, Qt::Key_Backspace);
        for (const QChar key : pKeys) {
            if (key == u'K')
                QTest::keyClick(&pBox, Qt::Key_Period, Qt::KeypadModifier);
            else if (key == u'C')
                QTest::keyClick(&pBox, Qt::Key_Comma, Qt::KeypadModifier);
            else
                QTest::keyClicks(&pBox, QString(key));
        }
    };
    struct Case {
        const char* control;
        int index;
        const char* typed;
        const char* shown;  // as typed, and once committed; "#" stands for the user's decimal separator
        const char* key;
        double value;
        const char* committed = nullptr;  // when the commit shows another text
    };
    const Case cases[] = {
        {"txtGeneOps", 0, "0.05", "0#05", "set_gop#Mutation", 0.05},
        {"txtGeneOps", 0, "0,05", "0#05", "set_gop#Mutation", 0.05},
        {"txtGeneOps", 0, "0K05", "0#05", "set_gop#Mutation", 0.05},
        {"txtGeneOps", 0, "0C05", "0#05", "set_gop#Mutation", 0.05},
        {"txtGeneOps", 0, "0.05xy", "0#05", "set_gop#Mutation", 0.05},
        {"txtOpVals", opvals::SelectionRange, "0.5", "0#5", "set_ff#SelectionRange", 0.5},
        {"txtOpVals", opvals::Precision, "0,5", "0#5", "set_ff#Precision", 0.5},
        {"txtNCVals", 0, "-0K25", "-0#25", "set_ncs#NClbound", -0.25},
        // Below the spinner's minimum a number waits for its commit, which takes the minimum.
        {"txtNCncs", -1, "-5", "-5", "set_ncs#NCnumconsts", 1, "1"},
        {"txtNCncs", -1, "a7", "7", "set_ncs#NCnumconsts", 7},
    };
    for (const QLocale& locale : {commaLocale(), pointLocale()}) {
        run = createRun();  // its data is read under a point
        const ScopedLocale scoped(locale);
        shell.context().setDecimalSeparator(locale.decimalPoint());
        panel->Init(run);
        find<QCheckBox>("chkUseNCs")->setChecked(true);
        select(*list("cmbNCType"), 1);  // floating-point bounds: the signed-number filter
        for (const Case& c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + c.typed);
            QLineEdit& box = *find<QLineEdit>(c.control, c.index);
            const double before = stored(c.key).toDouble();
            typeKeys(box, QString::fromLatin1(c.typed));
            EXPECT_EQ(box.text(), QString::fromLatin1(c.shown).replace(u'#', locale.decimalPoint()));
            EXPECT_DOUBLE_EQ(stored(c.key).toDouble(), before);
            QTest::keyClick(&box, Qt::Key_Return);
            EXPECT_EQ(box.text(),
                      QString::fromLatin1(c.committed ? c.committed : c.shown).replace(u'#', locale.decimalPoint()));
            EXPECT_DOUBLE_EQ(stored(c.key).toDouble(), c.value);
        }
        EXPECT_EQ(QToolTip::text(), "\u201Ca\u201D cannot be typed here.");

        // A minus alone is no value yet; left so, it is refused and the box keeps its value.
        QLineEdit& perGene = *find<QLineEdit>("txtNCncs");
        typeKeys(perGene, QStringLiteral("-"));
        EXPECT_EQ(perGene.text(), "-");
        EXPECT_EQ(stored("set_ncs#NCnumconsts").toInt(), 7);
        QTest::keyClick(&perGene, Qt::Key_Return);
        EXPECT_EQ(perGene.text(), "7");
        EXPECT_EQ(stored("set_ncs#NCnumconsts").toInt(), 7);
        EXPECT_EQ(QToolTip::text(), "\u201C-\u201D is not a number: the field keeps 7.");
        EXPECT_TRUE(shell.errors().reports.empty());
    }
}
