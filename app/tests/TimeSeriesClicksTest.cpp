// The time-series fields of the settings panel used as a user uses them: quick clicks, held
// arrows, wheel turns and typed values, with real message boxes answered by a user who reads them.
// At most one box is open at any moment, one refusal shows one message, no box shows an internal
// error, and the values the run stores are those its training data are laid out with.
#include "WindowWalk.h"

#include "config/core/SettingsFields.h"

#include "shell/WidgetPrompter.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"
#include "shelltest/BoxUser.h"

#include "datasets/IDataSet3.h"
#include "datasets/SeriesLayout.h"

#include "objectmodel/Models.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using shell::MsgAnswer;
using namespace std::chrono_literals;

namespace {

// The three values of a time series: embedding dimension, delay time, testing predictions.
struct SeriesValues {
    int dimension;
    int delay;
    int testing;
    bool operator==(const SeriesValues&) const = default;
};

std::ostream& operator<<(std::ostream& pOut, const SeriesValues& pValues)
{
    return pOut << pValues.dimension << ' ' << pValues.delay << ' ' << pValues.testing;
}

// The messages of a refused time-series value, and the start of the history question.
const QStringList RefusalMessages{"Invalid Embedding Dimension.", "Invalid Delay Time.",
                                  "Invalid number of Testing Predictions."};
bool IsHistoryQuestion(const QString& pText)
{
    return pText.startsWith(QLatin1String("If you change "));
}

class TimeSeriesClicksTest : public WindowWalkTest {
protected:
    void SetUp() override
    {
        WindowWalkTest::SetUp();
        activate(*window);
        user = std::make_unique<shelltest::BoxUser>(reading());
        user->onBox([this](qsizetype) { boxOpened(); });
    }

    void TearDown() override
    {
        prompter().showMessagesBy(nullptr);
        WindowWalkTest::TearDown();
    }

    // A box opened: how many are up at once.
    void boxOpened()
    {
        int open = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(top) != nullptr && top->isVisible())
                ++open;
        mostOpen = std::max(mostOpen, open);
    }

    void openSettings(const QString& pRun)
    {
        openWalkedRun(pRun);
        showSettings();
    }

    void showSettings()
    {
        click(nodeOf(QStringLiteral("SETTINGS")));
        panel = shownPanel();
        ASSERT_NE(panel, nullptr);
        timer = panel->findChild<QTimer*>(QStringLiteral("tmrUpdateTS"));
        ASSERT_NE(timer, nullptr);
        prompter().showMessagesBy(&real);
    }

    // The prediction mode with that item data (0 prediction, 1 testing), chosen in its list.
    void chooseMode(int pMode)
    {
        auto* mode = panel->findChild<QComboBox*>(QStringLiteral("cmbTimeSeriesMode"));
        mode->setCurrentIndex(mode->findData(pMode));
        settle();
    }

    template <class Control>
    Control& indexed(const char* pName, int pIndex)
    {
        for (Control* control : panel->findChildren<Control*>(QLatin1String(pName)))
            if (control->property("Index").toInt() == pIndex)
                return *control;
        ADD_FAILURE() << pName << '(' << pIndex << ") not found";
        throw std::runtime_error("no such control");
    }
    QLineEdit& box(int pIndex) { return indexed<QLineEdit>("txtOpVals", pIndex); }
    QScrollBar& arrows(int pIndex) { return indexed<QScrollBar>("vsOpVals", pIndex); }

    ::Run& run() { return *window->currentRun(); }

    double parameter(const QString& pKey) { return shell::numberOf(shell::GetParameter(pKey, run())).value_or(-1); }

    SeriesValues stored()
    {
        const auto value = [this](int index) {
            return static_cast<int>(parameter(config::FieldKey(*config::FindSettingsField(u"txtOpVals", index))));
        };
        return {value(config::opvals::EmbeddingDimension), value(config::opvals::DelayTime),
                value(config::opvals::TestingPredictions)};
    }

    int trainingRows() { return run().GetDataSet(dsTrainingSet)->Rows(); }

    int models()
    {
        const std::shared_ptr<Models> history = run().RunModels();
        return history ? static_cast<int>(history->count()) : 0;
    }

    // The training data are laid out with the values the run stores, and the run counts them.
    void expectAgreement(const std::string& pWhere)
    {
        const SeriesValues values = stored();
        IDataSet3& training = *run().GetDataSet(dsTrainingSet);
        const auto records = static_cast<std::int64_t>(parameter(QStringLiteral("data#test_Samples")));
        EXPECT_EQ(training.Rows(), seriesWindowCount(records, values.dimension, values.delay, values.testing))
            << pWhere << ": " << values;
        EXPECT_EQ(training.Columns(), values.dimension + 1) << pWhere;
        EXPECT_EQ(parameter(QStringLiteral("data#train_Samples")), training.Rows()) << pWhere;
    }

    // The fields show what the run stores.
    void expectFieldsShowStored(const std::string& pWhere)
    {
        const SeriesValues values = stored();
        EXPECT_EQ(box(config::opvals::EmbeddingDimension).text(), QString::number(values.dimension)) << pWhere;
        EXPECT_EQ(box(config::opvals::DelayTime).text(), QString::number(values.delay)) << pWhere;
        EXPECT_EQ(box(config::opvals::TestingPredictions).text(), QString::number(values.testing)) << pWhere;
    }

    // Until the timer has applied what it waits for and no box is up.
    void settle()
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return !timer->isActive() && QApplication::activeModalWidget() == nullptr; }, 30000));
    }

    // The point of the upper arrow (a spinner stands upside down: it counts up) or the lower one.
    static QPoint arrowPoint(const QScrollBar& pBar, bool pUp) { return {1, pUp ? 1 : pBar.height() - 2}; }

    // A click on an arrow; a box that opens takes the release (the user lets go over it).
    void clickArrow(int pIndex, bool pUp = true)
    {
        QScrollBar& bar = arrows(pIndex);
        const qsizetype seen = user->seen().size();
        QTest::mousePress(&bar, Qt::LeftButton, {}, arrowPoint(bar, pUp));
        if (user->seen().size() == seen)
            QTest::mouseRelease(&bar, Qt::LeftButton, {}, arrowPoint(bar, pUp));
    }

    // An arrow held down for pSteps steps (at least 2), let go as the last one is made, however
    // slowly the machine repeats them; a box that opens ends the press, and so does the end of the
    // spinner.
    void holdArrow(int pIndex, bool pUp, int pSteps)
    {
        QScrollBar& bar = arrows(pIndex);
        const qsizetype seen = user->seen().size();
        const auto boxShown = [&] { return user->seen().size() > seen; };
        const auto atEnd = [&] { return bar.value() == (pUp ? bar.minimum() : bar.maximum()); };
        int steps = 0;
        bool released = false;
        const auto release = [&] {
            if (!released && !boxShown())
                QTest::mouseRelease(&bar, Qt::LeftButton, {}, arrowPoint(bar, pUp));
            released = true;
        };
        // After the panel's own handling of the step.
        const QMetaObject::Connection counting = QObject::connect(&bar, &QScrollBar::valueChanged, &bar, [&] {
            if (++steps >= pSteps)
                release();
        });
        QTest::mousePress(&bar, Qt::LeftButton, {}, arrowPoint(bar, pUp));
        EXPECT_TRUE(QTest::qWaitFor([&] { return released || boxShown() || atEnd(); }, 60000));
        QObject::disconnect(counting);
        release();
    }

    // One notch of the wheel over the spinner.
    void turnWheel(int pIndex, bool pUp)
    {
        QScrollBar& bar = arrows(pIndex);
        const QPoint at = bar.rect().center();
        QWheelEvent turn(at, bar.mapToGlobal(at), {}, {0, pUp ? 120 : -120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                         false);
        QCoreApplication::sendEvent(&bar, &turn);
    }

    // A number typed into the field, committed with Tab.
    void type(int pIndex, int pValue)
    {
        QLineEdit& field = box(pIndex);
        // Back from a box, the window takes the keys again.
        activate(*window);
        field.setFocus(Qt::MouseFocusReason);
        field.selectAll();
        QTest::keyClicks(&field, QString::number(pValue));
        QTest::keyClick(&field, Qt::Key_Tab);
    }

    // The values typed and applied where a field shows another, each field a value that the check
    // accepts on the way.
    void reach(const SeriesValues& pValues)
    {
        user->clear();
        const auto typeNew = [this](int pIndex, int pValue) {
            if (box(pIndex).text() == QString::number(pValue))
                return;
            type(pIndex, pValue);
            settle();
        };
        typeNew(config::opvals::EmbeddingDimension, pValues.dimension);
        typeNew(config::opvals::DelayTime, pValues.delay);
        if (box(config::opvals::TestingPredictions).isEnabled())
            typeNew(config::opvals::TestingPredictions, pValues.testing);
        ASSERT_EQ(user->seen(), QStringList()) << user->seen().join(u'|').toStdString();
        ASSERT_EQ(stored(), pValues);
    }

    // The run evolved on its run panel for pGenerations generations, started as the user starts it
    // (the switch to the run panel lays out a step still waiting); the settings panel is shown
    // again. The texts of the boxes the evolution showed.
    QStringList evolve(int pGenerations)
    {
        click(nodeOf(QStringLiteral("RUN")));
        const qsizetype seen = user->seen().size();
        QWidget& runPanel = *shownPanel();
        runPanel.findChild<QComboBox*>(QStringLiteral("cmbStopCondition"))->setCurrentIndex(0);
        runPanel.findChild<QLineEdit*>(QStringLiteral("txtStopValue"))->setText(QString::number(pGenerations));
        for (QPushButton* button : runPanel.findChildren<QPushButton*>(QStringLiteral("cmdResAction")))
            if (button->property("Index").toInt() == 0)
                button->click();
        const QStringList shown = user->seen().mid(seen);
        showSettings();
        return shown;
    }

    // How long the user reads a box: longer than the time-series timer waits, so that a step made
    // before the box would be applied while it is up, were nothing keeping it waiting.
    virtual std::chrono::milliseconds reading() const { return 1500ms; }

    QPointer<QWidget> panel;
    QPointer<QTimer> timer;
    shell::WidgetPrompter real;
    std::unique_ptr<shelltest::BoxUser> user;
    int mostOpen = 0;
};

}  // namespace

// Sunspots_01: 309 records, embedding dimension 10, delay time 1, 20 testing predictions.
TEST_F(TimeSeriesClicksTest, QuickStepsOfEachFieldShowOneMessageAndTheRunKeepsItsLayout)
{
    openSettings(QStringLiteral("Sunspots_01"));
    ASSERT_EQ(trainingRows(), 279);
    expectAgreement("opened");

    // Ten steps up to the refusal, 0.35 s apart; the same with the arrow held. The Testing
    // Predictions field takes edits in testing mode.
    struct Case {
        const char* name;
        int field;
        SeriesValues start;
        int last;  // the last value that leaves a window
        const char* message;
    };
    const Case cases[] = {
        {"Delay Time", config::opvals::DelayTime, {10, 1, 20}, 10, "Invalid Delay Time."},
        {"Embedding Dimension", config::opvals::EmbeddingDimension, {1, 10, 20}, 10, "Invalid Embedding Dimension."},
        {"Testing Predictions",
         config::opvals::TestingPredictions,
         {1, 10, 20},
         29,
         "Invalid number of Testing Predictions."},
    };
    for (const Case& c : cases) {
        if (c.field == config::opvals::TestingPredictions) {
            chooseMode(1);
            ASSERT_TRUE(box(config::opvals::TestingPredictions).isEnabled());
        }
        for (const bool held : {false, true}) {
            const std::string where = std::string(c.name) + (held ? " held" : " clicked");
            SCOPED_TRACE(where);
            reach(c.start);
            user->clear();
            mostOpen = 0;
            if (held) {
                // Held past the limit: the refusal ends the press.
                holdArrow(c.field, true, 100);
            } else {
                for (int step = 0; step < 10; ++step) {
                    clickArrow(c.field);
                    QTest::qWait(350);
                }
            }
            settle();
            EXPECT_EQ(user->seen(), QStringList{QLatin1String(c.message)}) << user->seen().join(u'|').toStdString();
            EXPECT_LE(mostOpen, 1);
            EXPECT_EQ(box(c.field).text(), QString::number(c.last));
            expectFieldsShowStored(where);
            expectAgreement(where);
            EXPECT_EQ(trainingRows(), 1);
        }
    }

    // Back to the values of the sample, each step one that the check accepts.
    type(config::opvals::TestingPredictions, 20);
    settle();
    type(config::opvals::DelayTime, 1);
    settle();
    type(config::opvals::EmbeddingDimension, 10);
    settle();
    user->clear();
    // 6 typed: 309 / 6 - 30 = 21.5 asks for 22 windows, 21 fit.
    type(config::opvals::DelayTime, 6);
    settle();
    EXPECT_EQ(user->seen(), QStringList());
    EXPECT_EQ(stored().delay, 6);
    EXPECT_EQ(trainingRows(), 21);
    expectAgreement("6 typed");
    // 11 leaves no window: one message, nothing stored.
    type(config::opvals::DelayTime, 11);
    settle();
    EXPECT_EQ(user->seen(), QStringList{"Invalid Delay Time."});
    EXPECT_EQ(stored().delay, 6);
    EXPECT_EQ(trainingRows(), 21);
    expectFieldsShowStored("11 typed");
    expectAgreement("11 typed");

    // A step still waiting when the user switches the panel, or evolves: it is laid out first.
    user->clear();
    clickArrow(config::opvals::DelayTime, false);
    ASSERT_TRUE(timer->isActive());
    click(nodeOf(QStringLiteral("RUN")));
    EXPECT_EQ(stored().delay, 5);
    expectAgreement("panel switched");
    showSettings();
    clickArrow(config::opvals::DelayTime, false);
    prompter().showMessagesBy(nullptr);
    evolveCurrentRun(3);
    EXPECT_EQ(stored().delay, 4);
    expectAgreement("evolved");
    EXPECT_EQ(user->seen(), QStringList());
}

// Sunspots_01 evolved, on each time-series field: a value that leaves no window, reached by one
// click at the limit or typed, shows its one message and asks nothing; the history, the stored
// values and the laid-out data stay. A step the check accepts asks once: No keeps everything, Yes
// lays the value out and the history goes.
TEST_F(TimeSeriesClicksTest, OnAnEvolvedRunOnlyAnAcceptedValueAsksAndCostsTheHistory)
{
    openSettings(QStringLiteral("Sunspots_01"));
    chooseMode(1);
    struct Case {
        const char* name;
        int field;
        SeriesValues limit;  // one step up leaves no window
        int typed;           // leaves no window
        const char* message;
        const char* question;
    };
    const Case cases[] = {
        // 309 / 2 - 110 leaves 44 windows, 309 / 3 - 110 none.
        {"Delay Time",
         config::opvals::DelayTime,
         {90, 2, 20},
         7,
         "Invalid Delay Time.",
         "If you change the Delay Time all the"},
        // 309 / 2 - 153 leaves 2 windows (1.5 rounds to 2), 154 none.
        {"Embedding Dimension",
         config::opvals::EmbeddingDimension,
         {133, 2, 20},
         300,
         "Invalid Embedding Dimension.",
         "If you change the Embedding Dimension all the"},
        {"Testing Predictions",
         config::opvals::TestingPredictions,
         {10, 2, 143},
         400,
         "Invalid number of Testing Predictions.",
         "If you change the number of Testing Predictions all the"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reach(c.limit);
        ASSERT_EQ(evolve(3), QStringList());
        const int evolved = models();
        ASSERT_GT(evolved, 0);
        const int rows = trainingRows();
        const auto expectNothingChanged = [&](const std::string& pWhere) {
            EXPECT_EQ(models(), evolved) << pWhere;
            EXPECT_EQ(stored(), c.limit) << pWhere;
            EXPECT_EQ(trainingRows(), rows) << pWhere;
            expectFieldsShowStored(pWhere);
            expectAgreement(pWhere);
        };

        // Refused: one message, no question, whatever the user would answer to one.
        for (const bool typed : {false, true}) {
            const std::string where = typed ? "typed" : "one click at the limit";
            user->clear();
            user->answer(MsgAnswer::Yes);
            if (typed)
                type(c.field, c.typed);
            else
                clickArrow(c.field, true);
            settle();
            EXPECT_EQ(user->seen(), QStringList{QLatin1String(c.message)})
                << where << ": " << user->seen().join(u'|').toStdString();
            expectNothingChanged(where);
        }

        // Accepted: one question; No keeps everything.
        user->clear();
        user->answer(MsgAnswer::No);
        clickArrow(c.field, false);
        settle();
        ASSERT_EQ(user->seen().size(), 1) << user->seen().join(u'|').toStdString();
        EXPECT_TRUE(user->seen()[0].startsWith(QLatin1String(c.question))) << user->seen()[0].toStdString();
        expectNothingChanged("No");

        // Yes: laid out, and the history goes.
        user->clear();
        user->answer(MsgAnswer::Yes);
        clickArrow(c.field, false);
        settle();
        ASSERT_EQ(user->seen().size(), 1) << user->seen().join(u'|').toStdString();
        EXPECT_TRUE(user->seen()[0].startsWith(QLatin1String(c.question))) << user->seen()[0].toStdString();
        EXPECT_EQ(models(), 0);
        SeriesValues stepped = c.limit;
        (c.field == config::opvals::DelayTime            ? stepped.delay
         : c.field == config::opvals::EmbeddingDimension ? stepped.dimension
                                                         : stepped.testing) -= 1;
        EXPECT_EQ(stored(), stepped);
        expectFieldsShowStored("Yes");
        expectAgreement("Yes");
    }
}

namespace {

// The walks: random time-series edits (arrow clicks, held arrows, wheel turns, typed values, panel
// switches and evolutions) with their gaps at a tenth of the user's (5 to 150 ms against the
// timer's 100 ms, as 0.05 to 1.5 s against 1 s), and the history question answered at random.
// Everything is drawn from the walk's seed, printed before its first edit. After every edit the
// run's stored values agree with its data, and no box shows anything but one refusal or one
// question (an evolution: only the engine's own refusals of a layout too small to evolve).
struct WalkedSeries {
    const char* run;
    SeriesValues most;  // the largest values typed
    std::vector<std::uint32_t> seeds;
};

// Seeds chosen so that together the walks of a series reach every case of the coverage below (each
// walk prints what it reached). A seed that a failure names walks the same edits again from here.
const WalkedSeries WalkedSeriesTable[] = {
    {"Sunspots_01", {40, 16, 60}, {3u, 4u, 8u}},
    // A series of 60 values with random constants.
    {"Predicted", {8, 8, 12}, {3u, 5u, 8u}},
};

constexpr int WalkEdits = 100;

// What a walk reached.
struct WalkCoverage {
    int refusals = 0;
    int refusalsWithModels = 0;
    int questions = 0;
    int evolutions = 0;
    int evolutionsRefused = 0;

    WalkCoverage& operator+=(const WalkCoverage& pOther)
    {
        refusals += pOther.refusals;
        refusalsWithModels += pOther.refusalsWithModels;
        questions += pOther.questions;
        evolutions += pOther.evolutions;
        evolutionsRefused += pOther.evolutionsRefused;
        return *this;
    }
};

std::ostream& operator<<(std::ostream& pOut, const WalkCoverage& pCoverage)
{
    return pOut << pCoverage.refusals << " refusals (" << pCoverage.refusalsWithModels << " with models), "
                << pCoverage.questions << " questions, " << pCoverage.evolutions << " evolutions ("
                << pCoverage.evolutionsRefused << " refused by the engine)";
}

// The fresh seeds that SOLVENAR_TS_WALK_SEEDS asks for besides the table's.
int FreshWalkSeeds()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("SOLVENAR_TS_WALK_SEEDS", &ok);
    return ok ? std::max(0, asked) : 0;
}

bool IsEngineRefusal(const QString& pText)
{
    return pText.startsWith(QLatin1String("The seed has zero fitness.")) ||
           pText.startsWith(QLatin1String("It wasn't possible to start the run after 1000 tries"));
}

class TimeSeriesWalkTest : public TimeSeriesClicksTest {
protected:
    // Walks the series with the seed: opens a copy, walks it and closes it.
    WalkCoverage walk(const WalkedSeries& pSeries, std::uint32_t pSeed)
    {
        const QString name = QLatin1String(pSeries.run);
        std::printf("time-series walk of %s, seed %u\n", pSeries.run, pSeed);
        std::fflush(stdout);
        SCOPED_TRACE(::testing::Message() << pSeries.run << " seed " << pSeed);
        WalkCoverage coverage;
        openSettings(name);
        if (HasFatalFailure())
            return coverage;
        random_.seed(pSeed);
        mostOpen = 0;
        user->clear();
        user->onBox([this, &coverage](qsizetype) { walkBoxOpened(coverage); });
        chooseMode(1);
        // Evolved first, so that the walk starts with a history.
        evolveInWalk(coverage, "first evolution");
        for (int edit = 0; edit < WalkEdits && !HasFailure(); ++edit)
            walkEdit(pSeries, coverage, "edit " + std::to_string(edit));
        settle();
        expectAgreement("settled");
        expectFieldsShowStored("settled");
        EXPECT_LE(mostOpen, 1);
        user->onBox([this](qsizetype) { boxOpened(); });
        prompter().showMessagesBy(nullptr);
        closeCurrentRun();
        std::printf("  %s seed %u reached %s\n", pSeries.run, pSeed,
                    (::testing::Message() << coverage).GetString().c_str());
        std::fflush(stdout);
        return coverage;
    }

    std::chrono::milliseconds reading() const override { return 150ms; }

private:
    std::uint32_t draw(std::uint32_t pBelow)
    {
        return std::uniform_int_distribution<std::uint32_t>(0, pBelow - 1)(random_);
    }

    // One edit, its draws made whatever it does: the field, the way, what it types or how many
    // steps it holds, the answer to a question it may raise, and the user's pause after it.
    void walkEdit(const WalkedSeries& pSeries, WalkCoverage& pCoverage, const std::string& pWhere)
    {
        timer->setInterval(100);
        const int field = config::opvals::TimeSeries[draw(3)];
        const bool up = draw(2) == 0;
        const std::uint32_t kind = draw(100);
        const int most = field == config::opvals::DelayTime            ? pSeries.most.delay
                         : field == config::opvals::EmbeddingDimension ? pSeries.most.dimension
                                                                       : pSeries.most.testing;
        const int typed = static_cast<int>(draw(static_cast<std::uint32_t>(most) + 1));
        const int held = 2 + static_cast<int>(draw(11));
        // Mostly No, so that the history often stays for the edits that follow.
        answer_ = draw(5) == 0 ? MsgAnswer::Yes : MsgAnswer::No;
        const int pause = 5 + static_cast<int>(draw(146));

        const qsizetype seen = user->seen().size();
        int before = models();
        const bool evolving = kind >= 96;
        if (kind < 40) {
            clickArrow(field, up);
        } else if (kind < 50) {
            holdArrow(field, up, held);
        } else if (kind < 64) {
            turnWheel(field, up);
        } else if (kind < 94) {
            type(field, typed);
        } else if (!evolving) {
            // A panel switch lays out a step still waiting.
            click(nodeOf(QStringLiteral("RUN")));
            expectHistoryKept(before, pWhere + " panel switch");
            showSettings();
        } else {
            evolveInWalk(pCoverage, pWhere + " evolution");
        }
        if (!evolving) {
            const QStringList shown = user->seen().mid(seen);
            EXPECT_LE(shown.size(), 1) << pWhere << ": " << shown.join(u'|').toStdString();
        }
        QTest::qWait(pause);
        if (!evolving)
            expectHistoryKept(before, pWhere);
        expectAgreement(pWhere);
    }

    // The history falls only once a value the check accepted, agreed to with Yes, is laid out;
    // pBefore, the count before, becomes the count now.
    void expectHistoryKept(int& pBefore, const std::string& pWhere)
    {
        const int before = std::exchange(pBefore, models());
        if (pBefore >= before)
            return;
        EXPECT_TRUE(agreedOn_.has_value()) << pWhere << ": the history went without a Yes";
        if (agreedOn_) {
            EXPECT_NE(stored(), *agreedOn_) << pWhere << ": the history went, no new value was laid out";
        }
        agreedOn_.reset();
    }

    // An evolution of two generations: it adds models, or the engine refuses the layout with its own
    // message and nothing stored changes.
    void evolveInWalk(WalkCoverage& pCoverage, const std::string& pWhere)
    {
        // The switch to the run panel lays out a step still waiting.
        int before = models();
        click(nodeOf(QStringLiteral("RUN")));
        expectHistoryKept(before, pWhere + " switch");
        agreedOn_.reset();
        const SeriesValues values = stored();
        const int rows = trainingRows();
        const QStringList shown = evolve(2);
        ++pCoverage.evolutions;
        if (shown.isEmpty()) {
            EXPECT_GT(models(), 0) << pWhere;
            return;
        }
        ++pCoverage.evolutionsRefused;
        for (const QString& text : shown)
            EXPECT_TRUE(IsEngineRefusal(text)) << pWhere << ": " << text.toStdString();
        EXPECT_EQ(stored(), values) << pWhere;
        EXPECT_EQ(trainingRows(), rows) << pWhere;
    }

    // A box of the walk: a refusal, or the question, which takes the answer drawn for the edit;
    // anything else is the engine's, which evolveInWalk judges.
    void walkBoxOpened(WalkCoverage& pCoverage)
    {
        boxOpened();
        const QString text = user->seen().back();
        if (RefusalMessages.contains(text)) {
            ++pCoverage.refusals;
            if (models() > 0)
                ++pCoverage.refusalsWithModels;
        } else if (IsHistoryQuestion(text)) {
            ++pCoverage.questions;
            user->answer(answer_);
            // The stored values the Yes is given on: the history may go once others are laid out.
            if (answer_ == MsgAnswer::Yes && !agreedOn_)
                agreedOn_ = stored();
        } else {
            EXPECT_TRUE(IsEngineRefusal(text)) << text.toStdString();
        }
    }

    std::mt19937 random_;
    MsgAnswer answer_ = MsgAnswer::No;
    std::optional<SeriesValues> agreedOn_;
};

}  // namespace

// The table's seeds of each series, and SOLVENAR_TS_WALK_SEEDS=N fresh ones besides, each printed.
TEST_F(TimeSeriesWalkTest, RandomEditsKeepTheRunAgreeingWithItsData)
{
    std::random_device fresh;
    for (const WalkedSeries& series : WalkedSeriesTable) {
        WalkCoverage reached;
        for (const std::uint32_t seed : series.seeds) {
            reached += walk(series, seed);
            if (HasFailure())
                return;
        }
        // The table's walks reach every case.
        EXPECT_GT(reached.refusals, 0) << series.run;
        EXPECT_GT(reached.refusalsWithModels, 0) << series.run;
        EXPECT_GT(reached.questions, 0) << series.run;
        EXPECT_GT(reached.evolutions, 0) << series.run;
        for (int i = 0; i < FreshWalkSeeds() && !HasFailure(); ++i)
            walk(series, fresh());
    }
}
