// The time-series fields of the settings panel used as a user uses them: quick clicks, held
// arrows, wheel turns and typed values, with real message boxes answered by a user who reads them.
// At most one box is open at any moment, one refusal shows one message, no box shows an internal
// error, and the values the run stores are those its training data are laid out with.
#include "TimeSeriesClicksFixture.h"

#include "enginetest/TestEngineSeed.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using shell::MsgAnswer;
using namespace std::chrono_literals;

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
// question (an evolution: only the engine's own refusals of a layout too small to evolve). Each
// layout is judged as it comes: only a tick of the timer or a panel switch lays out a step, and
// the history goes exactly when a value new to the run is laid out, after a Yes to that edit.
struct WalkedSeries {
    const char* run;
    SeriesValues most;  // the largest values typed
    std::vector<std::uint32_t> seeds;
};

// Seeds chosen so that together the walks of a series reach every case of the coverage below (each
// walk prints what it reached). A seed that a failure names walks the same edits again from here,
// or alone through WalkSeedVariable.
const WalkedSeries WalkedSeriesTable[] = {
    {"Sunspots_01", {40, 16, 60}, {3u, 4u, 8u}},
    // A series of 60 values with random constants.
    {"Predicted", {8, 8, 12}, {3u, 5u, 8u}},
};

constexpr int WalkEdits = 100;

// The one seed to walk on each series, in place of the others.
constexpr const char* WalkSeedVariable = "SOLVENAR_TS_WALK_SEED";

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

// The ticks of a timer, each seen as it comes (a filter of the timer's events) and again once the
// handlers connected before this watch have run.
class TickWatch final : public QObject {
public:
    TickWatch(QTimer& timer, std::function<void()> coming, const std::function<void()>& handled)
        : timer_(&timer), coming_(std::move(coming))
    {
        timer.installEventFilter(this);
        connect(&timer, &QTimer::timeout, this, handled);
    }
    ~TickWatch() override
    {
        if (timer_)
            timer_->removeEventFilter(this);
    }
    TickWatch(const TickWatch&) = delete;
    TickWatch& operator=(const TickWatch&) = delete;

    bool watches(const QTimer* timer) const { return timer_ == timer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            coming_();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QTimer> timer_;
    std::function<void()> coming_;
};

class TimeSeriesWalkTest : public TimeSeriesClicksTest {
protected:
    // Walks the series with the seed: opens a copy, walks it and closes it.
    WalkCoverage walk(const WalkedSeries& pSeries, std::uint32_t pSeed)
    {
        const QString name = QLatin1String(pSeries.run);
        const std::uint32_t engineSeed = enginetest::TestEngineSeed();
        std::printf("time-series walk of %s, seed %u, engine seed %u\n", pSeries.run, pSeed, engineSeed);
        std::fflush(stdout);
        SCOPED_TRACE(::testing::Message() << pSeries.run << " seed " << pSeed << " engine seed " << engineSeed << " ("
                                          << WalkSeedVariable << '=' << pSeed << ' ' << enginetest::EngineSeedVariable
                                          << '=' << engineSeed << " walk it again)");
        WalkCoverage coverage;
        openSettings(name);
        if (HasFatalFailure())
            return coverage;
        random_.seed(pSeed);
        mostOpen = 0;
        user->clear();
        user->onBox([this, &coverage](qsizetype) { walkBoxOpened(coverage); });
        chooseMode(1);
        watchTicks();
        noted_ = noteRun();
        agreed_ = false;
        // Evolved first, so that the walk starts with a history.
        evolveInWalk(coverage, "first evolution");
        for (int edit = 0; edit < WalkEdits && !HasFailure(); ++edit)
            walkEdit(pSeries, coverage, "edit " + std::to_string(edit));
        edit_ = "settled";
        settle();
        noteBetweenLayouts("settled");
        ticks_.reset();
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

    void TearDown() override
    {
        // No tick is judged once the window goes.
        ticks_.reset();
        TimeSeriesClicksTest::TearDown();
    }

private:
    // What the run stores and how many models it holds.
    struct RunNoted {
        SeriesValues values;
        int models;
    };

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

        edit_ = pWhere;
        editTicks_ = 0;
        const qsizetype seen = user->seen().size();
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
            switchToRunPanel(pWhere + " panel switch");
            showSettings();
            watchTicks();
        } else {
            evolveInWalk(pCoverage, pWhere + " evolution");
        }
        if (!evolving) {
            const QStringList shown = user->seen().mid(seen);
            EXPECT_LE(shown.size(), 1) << pWhere << ": " << shown.join(u'|').toStdString();
        }
        QTest::qWait(pause);
        noteBetweenLayouts(pWhere);
        expectAgreement(pWhere);
    }

    // The ticks of the settings panel's timer noted as they come and once handled; a step of an
    // edit, or of one before it, may be laid out at any of them.
    void watchTicks()
    {
        if (ticks_ && ticks_->watches(timer))
            return;
        ticks_.reset();
        if (timer == nullptr)
            return;
        ticks_ = std::make_unique<TickWatch>(
            *timer, [this] { noteBetweenLayouts(edit_ + " before tick " + std::to_string(editTicks_ + 1)); },
            [this] { noteLayout(edit_ + " at tick " + std::to_string(++editTicks_)); });
    }

    RunNoted noteRun() { return {stored(), models()}; }

    // Where nothing is laid out (before a tick or a panel switch, after an edit): the stored values
    // and the history stay.
    void noteBetweenLayouts(const std::string& pWhere)
    {
        const RunNoted before = std::exchange(noted_, noteRun());
        EXPECT_EQ(noted_.values, before.values)
            << pWhere << ": a value was laid out, neither at a tick nor by a switch";
        EXPECT_GE(noted_.models, before.models) << pWhere << ": the history went, no new value was laid out";
        forgetYesOnceEditEnded();
    }

    // After a moment that may lay out the step waiting (a tick, a panel switch): the history goes
    // exactly when a value new to the run is laid out on it, and only after a Yes to that edit.
    void noteLayout(const std::string& pWhere)
    {
        const RunNoted before = std::exchange(noted_, noteRun());
        const bool laidOut = noted_.values != before.values;
        if (noted_.models < before.models) {
            EXPECT_TRUE(agreed_) << pWhere << ": the history went without a Yes";
            EXPECT_TRUE(laidOut) << pWhere << ": the history went, no new value was laid out";
        } else if (laidOut) {
            EXPECT_EQ(before.models, 0) << pWhere << ": " << noted_.values << " was laid out, the history stayed";
        }
        forgetYesOnceEditEnded();
    }

    // A Yes holds for its edit while the edit waits for the timer; one laid out or given up takes
    // it along.
    void forgetYesOnceEditEnded()
    {
        if (timer == nullptr || !timer->isActive())
            agreed_ = false;
    }

    // The run panel shown as the user switches to it; the switch lays out a step still waiting.
    void switchToRunPanel(const std::string& pWhere)
    {
        noteBetweenLayouts(pWhere);
        click(nodeOf(QStringLiteral("RUN")));
        noteLayout(pWhere);
    }

    // An evolution of two generations: it adds models, or the engine refuses the layout with its own
    // message and nothing stored changes.
    void evolveInWalk(WalkCoverage& pCoverage, const std::string& pWhere)
    {
        switchToRunPanel(pWhere + " switch");
        const SeriesValues values = stored();
        const int rows = trainingRows();
        const QStringList shown = evolve(2);
        watchTicks();
        // The history the edits after it may cost.
        noted_ = noteRun();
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
            // Asked only where no edit agreed to waits: a Yes agrees to the step's edit, a No gives
            // the step up.
            agreed_ = answer_ == MsgAnswer::Yes;
        } else {
            EXPECT_TRUE(IsEngineRefusal(text)) << text.toStdString();
        }
    }

    std::mt19937 random_;
    MsgAnswer answer_ = MsgAnswer::No;
    // The edit walked, for the notes of the ticks, and how many ticks came during it.
    std::string edit_;
    int editTicks_ = 0;
    std::unique_ptr<TickWatch> ticks_;
    RunNoted noted_{};
    // A Yes was given to the edit waiting.
    bool agreed_ = false;
};

}  // namespace

// The table's seeds of each series, and SOLVENAR_TS_WALK_SEEDS=N fresh ones besides, each printed;
// SOLVENAR_TS_WALK_SEED=<n> walks that seed alone on each series.
TEST_F(TimeSeriesWalkTest, RandomEditsKeepTheRunAgreeingWithItsData)
{
    const std::optional<std::uint32_t> replayed = enginetest::SeedVariable(WalkSeedVariable, "walk seed");
    std::random_device fresh;
    for (const WalkedSeries& series : WalkedSeriesTable) {
        if (replayed) {
            walk(series, *replayed);
            if (HasFailure())
                return;
            continue;
        }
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
