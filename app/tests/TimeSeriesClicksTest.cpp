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

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

using shell::MsgAnswer;
using namespace std::chrono_literals;

namespace {

// The three values of a time series: embedding dimension, delay time, testing predictions.
struct SeriesValues {
    int dimension;
    int delay;
    int testing;
};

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

    // A box opened: how many are up, what it says; a question gets a random answer when the walk
    // asks for one.
    void boxOpened()
    {
        int open = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(top) != nullptr && top->isVisible())
                ++open;
        mostOpen = std::max(mostOpen, open);
        if (randomAnswers)
            user->answer(QRandomGenerator::global()->bounded(2) == 0 ? MsgAnswer::Yes : MsgAnswer::No);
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

    // The training data are laid out with the values the run stores, and the run counts them.
    void expectAgreement(const std::string& pWhere)
    {
        const SeriesValues values = stored();
        IDataSet3& training = *run().GetDataSet(dsTrainingSet);
        const auto records = static_cast<std::int64_t>(parameter(QStringLiteral("data#test_Samples")));
        EXPECT_EQ(training.Rows(), seriesWindowCount(records, values.dimension, values.delay, values.testing))
            << pWhere << ": " << values.dimension << ' ' << values.delay << ' ' << values.testing;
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
            [this] { return !timer->isActive() && QApplication::activeModalWidget() == nullptr; }, 15000));
        QTest::qWait(20);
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

    // An arrow held down for pHeld, or until a box opens.
    void holdArrow(int pIndex, bool pUp, std::chrono::milliseconds pHeld)
    {
        QScrollBar& bar = arrows(pIndex);
        const qsizetype seen = user->seen().size();
        QTest::mousePress(&bar, Qt::LeftButton, {}, arrowPoint(bar, pUp));
        // The press ends by itself when a box opens.
        (void)QTest::qWaitFor([&] { return user->seen().size() > seen; }, static_cast<int>(pHeld.count()));
        if (user->seen().size() == seen)
            QTest::mouseRelease(&bar, Qt::LeftButton, {}, arrowPoint(bar, pUp));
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
        ASSERT_EQ(stored().delay, pValues.delay);
    }

    // How long the user reads a box: longer than the time-series timer waits, so that a step made
    // before the box would be applied while it is up, were nothing keeping it waiting.
    virtual std::chrono::milliseconds reading() const { return 1500ms; }

    QPointer<QWidget> panel;
    QPointer<QTimer> timer;
    shell::WidgetPrompter real;
    std::unique_ptr<shelltest::BoxUser> user;
    int mostOpen = 0;
    bool randomAnswers = false;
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
            auto* mode = panel->findChild<QComboBox*>(QStringLiteral("cmbTimeSeriesMode"));
            mode->setCurrentIndex(mode->findData(1));
            settle();
            ASSERT_TRUE(box(config::opvals::TestingPredictions).isEnabled());
        }
        for (const bool held : {false, true}) {
            const std::string where = std::string(c.name) + (held ? " held" : " clicked");
            SCOPED_TRACE(where);
            reach(c.start);
            user->clear();
            mostOpen = 0;
            if (held) {
                holdArrow(c.field, true, 10s);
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

namespace {

// Random time-series edits with their gaps at a fifth of the user's (10 to 300 ms against the
// timer's 200 ms, as 0.05 to 1.5 s against 1 s): clicks, holds, wheel turns, typed values and panel
// switches; questions of a run with models answered at random. After every edit the run's stored
// values agree with its data; no box shows anything but a refusal or the history question.
class TimeSeriesWalkTest : public TimeSeriesClicksTest {
protected:
    void walk(const QString& pRun, int pEdits, int pMaxDelay, int pMaxDimension, int pMaxTesting)
    {
        openSettings(pRun);
        const QStringList expected{"Invalid Embedding Dimension.", "Invalid Delay Time.",
                                   "Invalid number of Testing Predictions."};
        QStringList unexpected;
        int refusals = 0;
        user->onBox([&](qsizetype) {
            boxOpened();
            const QString text = user->seen().back();
            if (expected.contains(text))
                ++refusals;
            else if (!text.startsWith(QLatin1String("If you change ")))
                unexpected << text;
        });
        randomAnswers = true;
        auto* mode = panel->findChild<QComboBox*>(QStringLiteral("cmbTimeSeriesMode"));
        mode->setCurrentIndex(mode->findData(1));
        settle();

        QRandomGenerator random(QRandomGenerator::global()->generate());
        const quint32 seed = random.generate();
        random.seed(seed);
        SCOPED_TRACE(::testing::Message() << pRun.toStdString() << " seed " << seed);
        for (int edit = 0; edit < pEdits; ++edit) {
            timer->setInterval(200);
            const int field = config::opvals::TimeSeries[random.bounded(3)];
            const bool up = random.bounded(2) == 0;
            const int kind = random.bounded(100);
            if (kind < 45) {
                clickArrow(field, up);
            } else if (kind < 55) {
                holdArrow(field, up, std::chrono::milliseconds(random.bounded(100, 900)));
            } else if (kind < 75) {
                turnWheel(field, up);
            } else if (kind < 97) {
                const int most = field == config::opvals::DelayTime            ? pMaxDelay
                                 : field == config::opvals::EmbeddingDimension ? pMaxDimension
                                                                               : pMaxTesting;
                type(field, random.bounded(0, most + 1));
            } else {
                // A panel switch applies a step still waiting; some switches evolve, so that the
                // history question comes again.
                prompter().showMessagesBy(nullptr);
                if (random.bounded(2) == 0)
                    evolveCurrentRun(2);
                else
                    click(nodeOf(QStringLiteral("RUN")));
                showSettings();
            }
            QTest::qWait(random.bounded(10, 300));
            expectAgreement("edit " + std::to_string(edit));
            if (HasFailure())
                break;
        }
        settle();
        expectAgreement("settled");
        expectFieldsShowStored("settled");
        EXPECT_LE(mostOpen, 1);
        EXPECT_EQ(unexpected, QStringList());
        // The walk reached the refusals.
        EXPECT_GT(refusals, 0);
        randomAnswers = false;
        user->onBox([this](qsizetype) { boxOpened(); });
    }

    std::chrono::milliseconds reading() const override { return 300ms; }
};

}  // namespace

TEST_F(TimeSeriesWalkTest, RandomEditsOfTheSunspotsKeepTheRunAgreeingWithItsData)
{
    walk(QStringLiteral("Sunspots_01"), 300, 14, 14, 35);
}

// A series of 60 values with random constants.
TEST_F(TimeSeriesWalkTest, RandomEditsOfAShortSeriesKeepTheRunAgreeingWithItsData)
{
    walk(QStringLiteral("Predicted"), 300, 8, 8, 12);
}
