// A time-series edit between its step and the timer's tick, the tick given by hand: an evolution
// that the engine cannot start, a mode switch, or the panel bound to another run comes first. Each
// action shows at most the one box that names the field acted on, nothing of the edit outlives
// it, and a history goes only after a Yes to a value that is laid out on that run.
#include "TimeSeriesClicksFixture.h"

#include "objectmodel/Run.h"

#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <string>

using shell::MsgAnswer;
using namespace config::opvals;

namespace {

// The history question as its box shows it.
QString Question(const char* pPhrase)
{
    return QStringLiteral("If you change ") + QLatin1String(pPhrase) +
           QStringLiteral(" all the\nModels in the Run History will be invalidated.\n\n"
                          "Are you sure you want to proceed?");
}

class TimeSeriesEditTest : public TimeSeriesClicksTest {
protected:
    // The run pName opened with its settings shown; its timer ticks only when the test says so.
    void openHeld(const QString& pName)
    {
        openSettings(pName);
        holdTicks();
    }

    void holdTicks() { timer->setInterval(std::chrono::hours(1)); }

    // The timer's tick, now, as the timer gives it.
    void tick()
    {
        ASSERT_TRUE(timer->isActive());
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
    }

    // Evolved on the run panel as the user starts it, the settings shown again with ticks held:
    // the boxes it showed.
    QStringList evolveHeld(int pGenerations)
    {
        const QStringList shown = evolve(pGenerations);
        holdTicks();
        return shown;
    }

    // The settings node of the other open run, the current one's being selected.
    QTreeWidgetItem* otherSettingsNode()
    {
        for (QTreeWidgetItem* node : nodes())
            if (fieldOf(node) == u"SETTINGS" && node != window->tvTreeView().currentItem())
                return node;
        return nullptr;
    }

    int modelsOf(::Run& pRun)
    {
        const std::shared_ptr<Models> history = pRun.RunModels();
        return history ? static_cast<int>(history->count()) : 0;
    }

    // Evolved with evolveHeld for a history: the run has models afterwards, whatever the engine
    // seed, and a box it showed is one of the engine's own refusals, never anything else.
    void evolveForModels(int pGenerations)
    {
        const QStringList shown = evolveHeld(pGenerations);
        for (const QString& text : shown)
            EXPECT_TRUE(IsEngineRefusal(text)) << text.toStdString();
        ASSERT_GT(models(), 0) << "no models; the boxes: " << shown.join(u'|').toStdString();
    }

    static bool AllEngineRefusals(const QStringList& pShown)
    {
        return !pShown.isEmpty() && std::all_of(pShown.begin(), pShown.end(), IsEngineRefusal);
    }
};

}  // namespace

// Sunspots_01 evolved, prediction mode: Delay Time 7 and Embedding Dimension 43 typed (one window
// left), the engine cannot start on it; one click on Embedding Dimension's up arrow leaves none.
TEST_F(TimeSeriesEditTest, AnEvolutionTheEngineCannotStartLeavesNothingOfTheEditWaiting)
{
    openHeld(QStringLiteral("Sunspots_01"));
    chooseMode(0);
    ASSERT_NO_FATAL_FAILURE(evolveForModels(3));
    user->clear();
    user->answer(MsgAnswer::Yes);
    type(DelayTime, 7);
    type(EmbeddingDimension, 43);
    EXPECT_EQ(user->seen(), QStringList{Question("the Delay Time")});
    EXPECT_TRUE(timer->isActive());
    EXPECT_GT(models(), 0) << "the history went before the edit was laid out";

    // The switch to the run panel lays the edit out, agreed to: the history goes with it.
    user->clear();
    const QStringList evolving = evolveHeld(2);
    EXPECT_TRUE(AllEngineRefusals(evolving)) << evolving.join(u'|').toStdString();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(stored(), (SeriesValues{43, 7, 0}));
    EXPECT_EQ(models(), 0);
    expectAgreement("evolution refused");

    user->clear();
    clickArrow(EmbeddingDimension);
    EXPECT_EQ(user->seen(), QStringList{"Invalid Embedding Dimension."});
    EXPECT_FALSE(timer->isActive());
    expectFieldsShowStored("refused");
    expectAgreement("refused");
}

// Sunspots_01 without models, prediction mode: Delay Time 2 and Embedding Dimension 150 typed, an
// evolution; testing mode then leaves no window.
TEST_F(TimeSeriesEditTest, AnEvolutionLaysTheEditOutAndAModeSwitchAfterItShowsOnlyItsRefusal)
{
    openHeld(QStringLiteral("Sunspots_01"));
    ASSERT_EQ(models(), 0);
    chooseMode(0);
    user->clear();
    type(DelayTime, 2);
    type(EmbeddingDimension, 150);
    EXPECT_EQ(user->seen(), QStringList());
    EXPECT_TRUE(timer->isActive());

    ASSERT_NO_FATAL_FAILURE(evolveForModels(2));
    const int evolved = models();
    EXPECT_EQ(stored(), (SeriesValues{150, 2, 0}));
    EXPECT_FALSE(timer->isActive());

    user->clear();
    auto& mode = *panel->findChild<QComboBox*>(QStringLiteral("cmbTimeSeriesMode"));
    mode.setCurrentIndex(mode.findData(1));
    EXPECT_EQ(user->seen(), QStringList{"Invalid number of Testing Predictions."});
    EXPECT_EQ(mode.currentData().toInt(), 0);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(models(), evolved);
    EXPECT_EQ(stored(), (SeriesValues{150, 2, 0}));
    expectFieldsShowStored("mode refused");
    expectAgreement("mode refused");
}

// A step agreed to and waiting, then the mode list: a refused switch leaves the edit waiting for
// its tick; one laid out takes the edit with it, on the one Yes already given.
TEST_F(TimeSeriesEditTest, AModeSwitchTakesTheWaitingEditWithItOrLeavesItWaiting)
{
    openHeld(QStringLiteral("Sunspots_01"));
    chooseMode(0);
    auto& mode = *panel->findChild<QComboBox*>(QStringLiteral("cmbTimeSeriesMode"));
    const auto chooseTesting = [&] { mode.setCurrentIndex(mode.findData(1)); };
    struct Case {
        const char* name;
        int delay;
        bool switched;
    };
    // Delay Time 16 leaves 9 windows, none once testing holds 10 back; Delay Time 2 leaves many.
    const Case cases[] = {{"refused switch", 16, false}, {"switch laid out", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(evolveForModels(3));
        const SeriesValues before = stored();
        user->clear();
        user->answer(MsgAnswer::Yes);
        type(DelayTime, c.delay);
        ASSERT_EQ(user->seen(), QStringList{Question("the Delay Time")});
        user->clear();
        chooseTesting();
        if (!c.switched) {
            EXPECT_EQ(user->seen(), QStringList{"Invalid number of Testing Predictions."});
            EXPECT_EQ(mode.currentData().toInt(), 0);
            EXPECT_TRUE(timer->isActive());
            EXPECT_EQ(box(DelayTime).text(), QString::number(c.delay));
            EXPECT_EQ(stored(), before);
            EXPECT_GT(models(), 0);
            user->clear();
            tick();
            EXPECT_EQ(user->seen(), QStringList());
            EXPECT_EQ(stored(), (SeriesValues{before.dimension, c.delay, 0}));
            // Back to a layout the engine evolves.
            type(DelayTime, 1);
            tick();
        } else {
            EXPECT_EQ(user->seen(), QStringList());
            EXPECT_FALSE(timer->isActive());
            EXPECT_EQ(mode.currentData().toInt(), 1);
            EXPECT_EQ(stored(), (SeriesValues{before.dimension, c.delay, 10}));
        }
        EXPECT_EQ(models(), 0);
        expectFieldsShowStored(c.name);
        expectAgreement(c.name);
    }
}

// Two runs with models; an edit of the first agreed to and waiting. The panel is bound to the
// second one by a deferred click on the tree: before the tick, while the tick lays the edit out,
// or while the edit's question is up. The second run keeps its history and its values.
TEST_F(TimeSeriesEditTest, AnEditStaysWithItsRunWhenThePanelIsBoundToAnother)
{
    enum class When { BeforeTheTick, InTheTick, InTheQuestion };
    const struct {
        const char* name;
        When when;
    } cases[] = {
        {"before the tick", When::BeforeTheTick},
        {"in the tick", When::InTheTick},
        {"in the question", When::InTheQuestion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openHeld(QStringLiteral("Sunspots_01"));
        ASSERT_NO_FATAL_FAILURE(evolveForModels(3));
        const std::shared_ptr<::Run> first = window->currentRun();
        // The second run, with a history of its own; then the first one's settings again.
        openWalkedRun(QStringLiteral("Predicted"));
        const std::shared_ptr<::Run> second = window->currentRun();
        ASSERT_NE(first, second);
        second->RunModels()->CreateModel(second);
        const int secondModels = modelsOf(*second);
        const auto valuesOf = [](::Run& pRun) {
            const auto value = [&pRun](const char* pKey) {
                return static_cast<int>(shell::toLong(shell::GetParameter(QLatin1String(pKey), pRun)));
            };
            return SeriesValues{value("set_gen#tsEmbeddDim"), value("set_gen#tsDelayTime"),
                                value("set_gen#tsTestSamples")};
        };
        const SeriesValues secondValues = valuesOf(*second);
        showSettings();
        holdTicks();
        ASSERT_EQ(window->currentRun(), first);
        QTreeWidgetItem* other = otherSettingsNode();
        ASSERT_NE(other, nullptr);
        const auto bindToSecond = [this, other] {
            QTimer::singleShot(0, window.get(), [this, other] {
                window->tvTreeView().setCurrentItem(other);
                window->tvTreeView_NodeClick(other);
            });
        };
        // The deferred click has bound the panel to the second run.
        const auto boundToSecond = [this, &second] {
            return QTest::qWaitFor([this, &second] { return window->currentRun() == second; }, 30000);
        };

        user->clear();
        if (c.when == When::InTheQuestion) {
            user->onBox([&](qsizetype) {
                boxOpened();
                bindToSecond();
            });
            user->answer(MsgAnswer::Yes);
            type(EmbeddingDimension, 12);
            user->onBox([this](qsizetype) { boxOpened(); });
            // The panel shows the second run, which takes nothing of the step; the first one
            // keeps its values and its history.
            EXPECT_TRUE(boundToSecond());
            EXPECT_EQ(valuesOf(*first).dimension, 10);
            EXPECT_GT(modelsOf(*first), 0);
            EXPECT_FALSE(timer->isActive());
            expectFieldsShowStored("bound in the question");
        } else {
            user->answer(MsgAnswer::Yes);
            type(EmbeddingDimension, 12);
            ASSERT_TRUE(timer->isActive());
            bindToSecond();
            if (c.when == When::InTheTick)
                tick();
            EXPECT_TRUE(boundToSecond());
            EXPECT_FALSE(timer->isActive());
            // The first run took its own edit, agreed to.
            EXPECT_EQ(valuesOf(*first).dimension, 12);
            EXPECT_EQ(modelsOf(*first), 0);
        }
        EXPECT_EQ(user->seen(), QStringList{Question("the Embedding Dimension")});
        EXPECT_EQ(modelsOf(*second), secondModels) << "the second run lost its history";
        EXPECT_EQ(valuesOf(*second), secondValues);
        expectAgreement("second run");
        user->clear();
        prompter().showMessagesBy(nullptr);
        closeCurrentRun();
        closeCurrentRun();
        ASSERT_EQ(window->openRuns().count(), 0);
    }
}
