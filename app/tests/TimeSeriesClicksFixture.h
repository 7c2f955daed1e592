#pragma once

// The fixture of the tests that use the time-series fields of the settings panel as a user uses
// them, in the program's window: real message boxes answered by a user who reads them (BoxUser),
// the fields by their arrows, wheel and keys, and what the run stores and lays out.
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
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

// The three values of a time series: embedding dimension, delay time, testing predictions.
struct SeriesValues {
    int dimension;
    int delay;
    int testing;
    bool operator==(const SeriesValues&) const = default;
};

inline std::ostream& operator<<(std::ostream& pOut, const SeriesValues& pValues)
{
    return pOut << pValues.dimension << ' ' << pValues.delay << ' ' << pValues.testing;
}

// The messages of a refused time-series value, and the start of the history question.
inline const QStringList RefusalMessages{"Invalid Embedding Dimension.", "Invalid Delay Time.",
                                         "Invalid number of Testing Predictions."};
inline bool IsHistoryQuestion(const QString& pText)
{
    return pText.startsWith(QLatin1String("If you change "));
}

// The engine's own refusals of an evolution: a first population of no fitness in 1000 tries, or a
// seed of zero fitness (the current model, which Optimize and an automatic complexity step start
// from). Which evolution meets them depends on the engine's draws, hence on the engine seed.
inline bool IsEngineRefusal(const QString& pText)
{
    return pText.startsWith(QLatin1String("The seed has zero fitness.")) ||
           pText.startsWith(QLatin1String("It wasn't possible to start the run after 1000 tries"));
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
        evolveOn(*shownPanel(), pGenerations);
        const QStringList shown = user->seen().mid(seen);
        showSettings();
        return shown;
    }

    // How long the user reads a box: longer than the time-series timer waits, so that a step made
    // before the box would be applied while it is up, were nothing keeping it waiting.
    virtual std::chrono::milliseconds reading() const { return std::chrono::milliseconds(1500); }

    QPointer<QWidget> panel;
    QPointer<QTimer> timer;
    shell::WidgetPrompter real;
    std::unique_ptr<shelltest::BoxUser> user;
    int mostOpen = 0;
};
