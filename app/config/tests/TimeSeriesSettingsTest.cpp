// The time-series fields: checked at once, applied to the run's data a second after the last edit,
// and put back when the data refuses them.
#include "SettingsPanelFixture.h"

#include "config/core/SettingsFields.h"

#include "datasets/IDataSet3.h"

#include <QTest>
#include <QTimerEvent>

#include <string>

using namespace config;
using shell::MsgAnswer;

namespace {

// A series of 24 values laid out with embedding dimension 3 and delay 1, in prediction mode.
testruns::SmallRunOptions seriesRun(bool pTesting = false)
{
    testruns::SmallRunOptions options;
    options.timeSeries = true;
    options.testingSet = pTesting;
    return options;
}

}  // namespace

TEST_F(SettingsPanelTest, AValidTimeSeriesEditIsAppliedASecondAfterTheLastOne)
{
    loadRun(seriesRun());
    ASSERT_EQ(opVal(opvals::TrainingSamples)->text(), "21");
    EXPECT_FALSE(opVal(opvals::TrainingSamples)->isEnabled());
    EXPECT_EQ(opLabel(opvals::TestingSamples)->text(), "Records in Time Series:");
    EXPECT_FALSE(opVal(opvals::EmbeddingDimension)->isHidden());
    // In prediction mode the testing predictions are shown but cannot be edited.
    EXPECT_FALSE(opVal(opvals::TestingPredictions)->isHidden());
    EXPECT_FALSE(opVal(opvals::TestingPredictions)->isEnabled());

    opVal(opvals::EmbeddingDimension)->setText(QStringLiteral("4"));
    opVal(opvals::DelayTime)->setText(QStringLiteral("2"));
    QTimer& pending = *timer();
    EXPECT_TRUE(pending.isActive());
    EXPECT_TRUE(pending.isSingleShot());
    EXPECT_EQ(pending.interval(), 1000);
    EXPECT_EQ(count("TimeSeriesValuesChanged"), 0);
    // The run keeps the values its data are laid out with until the data take the edit.
    EXPECT_EQ(stored("set_gen#tsDelayTime").toInt(), 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return count("TimeSeriesValuesChanged") > 0; }, 30000));
    QTest::qWait(50);
    EXPECT_EQ(count("TimeSeriesValuesChanged"), 1);
    const shelltest::PanelEvent applied = events.last("TimeSeriesValuesChanged");
    EXPECT_EQ(applied.embeddingDimension, 4);
    EXPECT_EQ(applied.delayTime, 2);
    EXPECT_EQ(applied.testingSamples, 0);
    EXPECT_EQ(stored("set_gen#tsDelayTime").toInt(), 2);
    EXPECT_EQ(stored("set_gen#tsEmbeddDim").toInt(), 4);
    // The new layout's rows are shown and stored; the history goes.
    const QString rows = QString::number(run->GetDataSet(dsTrainingSet)->Rows());
    EXPECT_NE(rows, "21");
    EXPECT_EQ(opVal(opvals::TrainingSamples)->text(), rows);
    EXPECT_EQ(stored("data#train_Samples").toString(), rows);
    EXPECT_EQ(count("ConsistencyBroken"), 1);
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(SettingsPanelTest, RefusedTimeSeriesValuesComeBackFromTheData)
{
    loadRun(seriesRun());
    opVal(opvals::EmbeddingDimension)->setText(QStringLiteral("5"));
    ASSERT_EQ(stored("set_gen#tsEmbeddDim").toInt(), 3);
    events.cancelTimeSeries = true;
    // Hidden with the edit pending, the panel applies it at once, before it lets the run go; the
    // refusal names the field.
    shell.prompter().answer(MsgAnswer::OK);
    panel->show();
    panel->hide();
    EXPECT_EQ(shell.prompter().messages(), QStringList{"Invalid Embedding Dimension."});
    EXPECT_EQ(count("TimeSeriesValuesChanged"), 1);
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(panel->CurrentRun(), nullptr);
    EXPECT_EQ(opVal(opvals::EmbeddingDimension)->text(), "3");
    EXPECT_EQ(stored("set_gen#tsEmbeddDim").toInt(), 3);
    EXPECT_EQ(count("ConsistencyBroken"), 0);
}

TEST_F(SettingsPanelTest, ARefusedModeChangeSelectsTheAppliedModeAgain)
{
    loadRun(seriesRun());
    events.cancelTimeSeries = true;
    shell.prompter().answer(MsgAnswer::OK);
    select(*list("cmbTimeSeriesMode"), 1);
    EXPECT_EQ(shell.prompter().messages(), QStringList{"Invalid number of Testing Predictions."});
    ASSERT_EQ(count("TimeSeriesValuesChanged"), 1);
    EXPECT_EQ(events.last("TimeSeriesValuesChanged").testingSamples, 10);
    EXPECT_EQ(list("cmbTimeSeriesMode")->currentData().toInt(), 0);
    EXPECT_EQ(stored("set_gen#tsIsTesting").toInt(), 0);
    EXPECT_EQ(stored("set_gen#tsTestSamples").toInt(), 0);
    EXPECT_EQ(opVal(opvals::TestingPredictions)->text(), "0");
    EXPECT_FALSE(opVal(opvals::TestingPredictions)->isEnabled());

    // Taken, testing mode holds ten points back and lets the number be edited.
    events.cancelTimeSeries = false;
    select(*list("cmbTimeSeriesMode"), 1);
    EXPECT_EQ(stored("set_gen#tsIsTesting").toInt(), 1);
    EXPECT_EQ(stored("set_gen#tsTestSamples").toInt(), 10);
    EXPECT_EQ(opVal(opvals::TestingPredictions)->text(), "10");
    EXPECT_TRUE(opVal(opvals::TestingPredictions)->isEnabled());
    EXPECT_EQ(spinner(opvals::TestingPredictions)->minimum(), 1);
    EXPECT_EQ(opVal(opvals::TrainingSamples)->text(), "11");
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(SettingsPanelTest, ValuesThatLeaveNoSeriesAreRefusedAtOnce)
{
    const struct {
        int field;
        const char* typed;
        const char* message;
    } cases[] = {
        {opvals::EmbeddingDimension, "30", "Invalid Embedding Dimension."},
        {opvals::DelayTime, "24", "Invalid Delay Time."},
    };
    loadRun(seriesRun());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        shell.prompter().clearPrompts();
        shell.prompter().answer(MsgAnswer::OK);
        opVal(c.field)->setText(QString::fromLatin1(c.typed));
        ASSERT_EQ(shell.prompter().prompts().size(), 1u);
        EXPECT_EQ(shell.prompter().prompts()[0].message.text, c.message);
        EXPECT_EQ(shell.prompter().prompts()[0].message.icon, shell::MsgIcon::Critical);
        EXPECT_EQ(opVal(opvals::EmbeddingDimension)->text(), "3");
        EXPECT_EQ(opVal(opvals::DelayTime)->text(), "1");
        EXPECT_EQ(stored("set_gen#tsDelayTime").toInt(), 1);
        EXPECT_FALSE(timer()->isActive());
    }
    // A delay of 0 typed is below the spinner: it waits for its commit, which makes it 1.
    shell.prompter().clearPrompts();
    QLineEdit& delay = *opVal(opvals::DelayTime);
    typeOver(delay, "0");
    EXPECT_EQ(stored("set_gen#tsDelayTime").toInt(), 1);
    QTest::keyClick(&delay, Qt::Key_Return);
    EXPECT_EQ(delay.text(), "1");
    EXPECT_TRUE(shell.prompter().prompts().empty());
    EXPECT_TRUE(shell.errors().reports.empty());
}

namespace {

QString HistoryQuestion(const char* pPhrase)
{
    return QStringLiteral("If you change ") + QLatin1String(pPhrase) +
           QStringLiteral(" all the\r\nModels in the Run History will be invalidated.\r\n\r\n"
                          "Are you sure you want to proceed?");
}

}  // namespace

TEST_F(SettingsPanelTest, OnARunWithModelsATimeSeriesValueIsCheckedBeforeTheQuestion)
{
    loadRun(seriesRun());
    addModel();
    const std::string question = HistoryQuestion("the Embedding Dimension").toStdString();
    // The texts of the prompts shown since the last call, joined by "|".
    const auto prompts = [this] {
        const QStringList shown = shell.prompter().messages();
        shell.prompter().clearPrompts();
        return shown.join(u'|').toStdString();
    };
    QLineEdit& dimension = *opVal(opvals::EmbeddingDimension);
    QLineEdit& delay = *opVal(opvals::DelayTime);

    // Refused: its message alone; nothing waits, nothing is raised.
    shell.prompter().answer(MsgAnswer::OK);
    dimension.setText(QStringLiteral("30"));
    EXPECT_EQ(prompts(), "Invalid Embedding Dimension.");
    EXPECT_EQ(dimension.text(), "3");
    EXPECT_FALSE(timer()->isActive());

    // Accepted: the question; No puts the stored value back.
    shell.prompter().answer(MsgAnswer::No);
    dimension.setText(QStringLiteral("4"));
    EXPECT_EQ(prompts(), question);
    EXPECT_EQ(dimension.text(), "3");
    EXPECT_FALSE(timer()->isActive());

    // Yes: the step waits, the steps after it ask nothing, a refused one among them shows its
    // message and the step waiting. The history goes once, when the step is laid out.
    shell.prompter().answer(MsgAnswer::Yes);
    dimension.setText(QStringLiteral("4"));
    EXPECT_EQ(prompts(), question);
    EXPECT_TRUE(timer()->isActive());
    delay.setText(QStringLiteral("2"));
    EXPECT_EQ(prompts(), "");
    shell.prompter().answer(MsgAnswer::OK);
    delay.setText(QStringLiteral("9"));
    EXPECT_EQ(prompts(), "Invalid Delay Time.");
    EXPECT_EQ(delay.text(), "2");
    EXPECT_EQ(count("ConsistencyBroken"), 0);
    panel->CommitPendingEdits();
    EXPECT_EQ(count("TimeSeriesValuesChanged"), 1);
    EXPECT_EQ(count("ConsistencyBroken"), 1);
    EXPECT_EQ(stored("set_gen#tsEmbeddDim").toInt(), 4);
    EXPECT_EQ(stored("set_gen#tsDelayTime").toInt(), 2);

    // Yes, and the data refuse the step: its message, and the history stays. The Yes went with
    // the step: the next one asks again.
    events.clear();
    shell.prompter().answer(MsgAnswer::Yes);
    dimension.setText(QStringLiteral("5"));
    events.cancelTimeSeries = true;
    shell.prompter().answer(MsgAnswer::OK);
    panel->CommitPendingEdits();
    EXPECT_EQ(prompts(), question + "|Invalid Embedding Dimension.");
    EXPECT_EQ(count("ConsistencyBroken"), 0);
    EXPECT_EQ(dimension.text(), "4");
    events.cancelTimeSeries = false;
    shell.prompter().answer(MsgAnswer::Yes);
    dimension.setText(QStringLiteral("5"));
    EXPECT_EQ(prompts(), question);

    // Back at the stored values before the tick: nothing is left to lay out, the history stays,
    // and the next step asks again.
    dimension.setText(QStringLiteral("4"));
    EXPECT_FALSE(timer()->isActive());
    shell.prompter().answer(MsgAnswer::No);
    dimension.setText(QStringLiteral("5"));
    EXPECT_EQ(prompts(), question);
    EXPECT_EQ(count("TimeSeriesValuesChanged"), 1);
    EXPECT_EQ(count("ConsistencyBroken"), 0);
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(SettingsPanelTest, OnARunWithModelsAModeSwitchIsCheckedBeforeTheQuestion)
{
    loadRun(seriesRun());
    // 24 - 14 leaves ten windows, none once ten testing predictions are held back.
    opVal(opvals::EmbeddingDimension)->setText(QStringLiteral("14"));
    panel->CommitPendingEdits();
    ASSERT_EQ(stored("set_gen#tsEmbeddDim").toInt(), 14);
    addModel();
    events.clear();
    QComboBox& mode = *list("cmbTimeSeriesMode");

    shell.prompter().answer(MsgAnswer::OK);
    select(mode, 1);
    EXPECT_EQ(shell.prompter().messages().join(u'|').toStdString(), "Invalid number of Testing Predictions.");
    EXPECT_EQ(mode.currentData().toInt(), 0);
    EXPECT_EQ(opVal(opvals::TestingPredictions)->text(), "0");
    EXPECT_EQ(stored("set_gen#tsIsTesting").toInt(), 0);
    EXPECT_TRUE(events.names().isEmpty()) << events.names().join(u' ').toStdString();

    // A switch that can be laid out asks; No keeps the mode, Yes lays it out and the history goes.
    shell.prompter().answer(MsgAnswer::Yes);
    opVal(opvals::EmbeddingDimension)->setText(QStringLiteral("3"));
    panel->CommitPendingEdits();
    events.clear();
    shell.prompter().clearPrompts();
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        shell.prompter().answer(answer);
        select(mode, 1);
        EXPECT_EQ(shell.prompter().messages().join(u'|').toStdString(),
                  HistoryQuestion("the Prediction Mode").toStdString());
        shell.prompter().clearPrompts();
    }
    EXPECT_EQ(count("TimeSeriesValuesChanged"), 1);
    EXPECT_EQ(count("ConsistencyBroken"), 1);
    EXPECT_EQ(stored("set_gen#tsIsTesting").toInt(), 1);
    EXPECT_EQ(stored("set_gen#tsTestSamples").toInt(), 10);
    EXPECT_TRUE(shell.errors().reports.empty());
}

namespace {

// The time-series timer's tick, now, as the timer gives it.
void TickNow(QTimer& pTimer)
{
    QTimerEvent event(pTimer.timerId());
    QCoreApplication::sendEvent(&pTimer, &event);
}

}  // namespace

// An edit agreed to on one run, and the panel bound to another: at once, from a call deferred to
// the tick (whose wait cursor runs no events), or from inside the edit's question. The edit is
// laid out on its own run or not at all; the other run keeps its values and its history.
TEST_F(SettingsPanelTest, ATimeSeriesEditStaysWithItsRun)
{
    enum class Bound { AtOnce, AfterTheTick, InTheQuestion };
    for (const Bound bound : {Bound::AtOnce, Bound::AfterTheTick, Bound::InTheQuestion}) {
        SCOPED_TRACE(static_cast<int>(bound));
        const std::shared_ptr<::Run> other = createRun(seriesRun());
        other->RunModels()->CreateModel(other);
        const std::shared_ptr<::Run> edited = loadRun(seriesRun());
        addModel();
        const auto bindOther = [&] { panel->Init(other); };
        if (bound == Bound::InTheQuestion)
            shell.prompter().answer(MsgAnswer::Yes, bindOther);
        else
            shell.prompter().answer(MsgAnswer::Yes);
        opVal(opvals::EmbeddingDimension)->setText(QStringLiteral("4"));
        if (bound == Bound::AtOnce) {
            bindOther();
        } else if (bound == Bound::AfterTheTick) {
            ASSERT_TRUE(timer()->isActive());
            QMetaObject::invokeMethod(panel.get(), bindOther, Qt::QueuedConnection);
            TickNow(*timer());
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(panel->CurrentRun(), other);
        EXPECT_FALSE(timer()->isActive());
        EXPECT_EQ(opVal(opvals::EmbeddingDimension)->text(), "3");
        EXPECT_EQ(valueOf(*other, QStringLiteral("set_gen#tsEmbeddDim")).toInt(), 3);
        EXPECT_EQ(other->RunModels()->count(), 1);
        const bool laidOut = bound != Bound::InTheQuestion;
        EXPECT_EQ(valueOf(*edited, QStringLiteral("set_gen#tsEmbeddDim")).toInt(), laidOut ? 4 : 3);
        EXPECT_EQ(count("ConsistencyBroken"), laidOut ? 1 : 0);
        for (const shelltest::PanelEvent& event : events.events())
            if (event.run) {
                EXPECT_EQ(event.run, edited) << event.name.toStdString();
            }
        EXPECT_EQ(shell.prompter().messages(), QStringList{HistoryQuestion("the Embedding Dimension")});
        shell.prompter().clearPrompts();
        EXPECT_TRUE(shell.errors().reports.empty());
    }
}
