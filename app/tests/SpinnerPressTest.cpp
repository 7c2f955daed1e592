// One press on a control that steps while held down is one step: whatever the step asks is asked
// once, No keeps the value, and nothing runs on by itself. Every such control of the program is
// found by the walk; real message boxes are answered with the mouse by a user who reads them for a
// while, so that a repeat left running shows as it does to a user.
#include "WindowWalk.h"

#include "config/core/SettingsFields.h"

#include "shell/ControlBinding.h"
#include "shell/NumberBox.h"
#include "shell/WidgetPrompter.h"
#include "shell/core/NumberEntry.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"
#include "shelltest/BoxUser.h"

#include "datasets/LocaleNumber.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QWheelEvent>

#include <map>
#include <optional>
#include <set>

using shell::MsgAnswer;
using namespace std::chrono_literals;

namespace {

// Longer than a scroll bar waits before it repeats a step held down (500 ms), as a user reads.
constexpr auto Reading = 600ms;
// How long a test waits for the settings panel's time-series timer: it fires a second after the
// last edit, later on a busy machine.
constexpr int TimeSeriesTimerLimitMs = 30000;

// Qt's controls that step again while held down: sliders and scroll bars, spin boxes, and buttons
// that repeat.
bool repeatsWhilePressed(const QWidget& widget)
{
    if (qobject_cast<const QAbstractSlider*>(&widget) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr)
        return true;
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    return button != nullptr && button->autoRepeat();
}

// A repeating control that holds a value of the program: not the scroll bar of a scroll area nor
// the scroll arrows of a tab bar, which move a view.
bool holdsAValue(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    return parent != nullptr && !parent->objectName().startsWith(QLatin1String("qt_scrollarea_")) &&
           qobject_cast<const QTabBar*>(parent) == nullptr;
}

// Whether a button still steps as one held down; a slider shows it by its value.
bool stillHeld(const QWidget& widget)
{
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(&widget))
        return slider->isSliderDown();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->isDown();
    return false;
}

// What the control shows: a slider's value, a spin box's text, nothing of a button.
QString shownOf(const QWidget& widget)
{
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(&widget))
        return QString::number(slider->value());
    if (const auto* spinBox = qobject_cast<const QAbstractSpinBox*>(&widget))
        return spinBox->text();
    return {};
}

// Where a press steps the control: the first arrow of a slider or scroll bar (a spinner stands
// upside down, so its upper arrow counts up), the upper button of a spin box, a button's middle.
QPoint stepPoint(const QWidget& widget)
{
    if (qobject_cast<const QAbstractSlider*>(&widget) != nullptr)
        return {widget.width() / 2 > 1 ? 1 : 0, 1};
    if (qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr)
        return {widget.width() - 3, 3};
    return widget.rect().center();
}

// The controls under pRoot that repeat while held down, each on its page brought to the front,
// those the user can press.
QList<QWidget*> repeatingControls(QWidget& pRoot)
{
    QList<QWidget*> found;
    for (QWidget* widget : pRoot.findChildren<QWidget*>()) {
        if (!repeatsWhilePressed(*widget))
            continue;
        WindowWalkTest::reach(*widget);
        if (widget->isVisibleTo(pRoot.window()) && widget->isEnabled())
            found << widget;
    }
    return found;
}

class SpinnerPressTest : public WindowWalkTest {
protected:
    void SetUp() override
    {
        WindowWalkTest::SetUp();
        activate(*window);
        // Questions that keep coming are failures of their own; the user then gives up as a user
        // would: lets go of the control (as the box never let it) and answers Yes.
        user.onBox([this](qsizetype pSeen) {
            if (pSeen <= 3)
                return;
            if (held)
                QTest::mouseRelease(held, Qt::LeftButton, {}, stepPoint(*held));
            user.answer(MsgAnswer::Yes);
        });
    }

    // Presses the control with the mouse and lets it go, as the user clicks it: over the control
    // when nothing was asked, else over the box that opened (BoxUser). Answers the boxes seen.
    QStringList clickOnce(QWidget& pControl)
    {
        user.clear();
        held = &pControl;
        QTest::mousePress(&pControl, Qt::LeftButton, {}, stepPoint(pControl));
        if (user.seen().isEmpty() && held)
            QTest::mouseRelease(&pControl, Qt::LeftButton, {}, stepPoint(pControl));
        held.clear();
        QCoreApplication::processEvents();
        return user.seen();
    }

    // A box opened by the program while the control is held down ends the hold: once the box is
    // answered, the control no longer steps. The rule that covers every repeating control.
    void expectABoxEndsTheHold(QWidget& pControl, const QString& pWhere)
    {
        SCOPED_TRACE((pWhere + u' ' + pControl.metaObject()->className() + u' ' + pControl.objectName()).toStdString());
        if (auto* slider = qobject_cast<QAbstractSlider*>(&pControl); slider != nullptr) {
            // Room for the steps of the first arrow held: a bar that moves nothing shows nothing.
            if (slider->maximum() - slider->minimum() < 20 * slider->singleStep())
                return;
            slider->setValue(slider->maximum());
        }
        user.clear();
        held = &pControl;
        QTest::mousePress(&pControl, Qt::LeftButton, {}, stepPoint(pControl));
        user.answer(MsgAnswer::OK);
        shell::MessageBoxRequest message;
        message.text = QStringLiteral("A message while the control is held.");
        real.ShowMessage(message);
        EXPECT_EQ(user.seen().size(), 1);
        // A held arrow steps every 50 ms.
        const QString shown = shownOf(pControl);
        QTest::qWait(200);
        const bool ranOn = stillHeld(pControl) || shownOf(pControl) != shown;
        EXPECT_FALSE(ranOn) << "the control steps on after the box";
        // A control the box did not let go of is let go here, so that the walk goes on.
        if (ranOn)
            QTest::mouseRelease(&pControl, Qt::LeftButton, {}, stepPoint(pControl));
        held.clear();
    }

    // Each kind of repeating control of the window, once: the rule holds for it. The spinners of
    // the settings panel took their clicks already.
    void checkRepeatingControls(QWidget& pRoot, const QString& pWhere)
    {
        std::set<QString> kinds;
        for (QWidget* control : repeatingControls(pRoot)) {
            if (stepped.count(control) > 0)
                continue;
            reach(*control);
            const QString kind = QString::fromLatin1(control->metaObject()->className()) +
                                 (holdsAValue(*control) ? QString() : QStringLiteral(" view"));
            if (kinds.insert(kind).second)
                expectABoxEndsTheHold(*control, pWhere);
        }
    }

    // The run parameter the box is bound to, as a number.
    std::optional<double> storedOf(const QLineEdit& pBox)
    {
        const ::Key key = shell::GetBindingKey(const_cast<QLineEdit&>(pBox));
        return shell::numberOf(shell::GetParameter(key.Namespace + u'#' + key.Element, *window->currentRun()));
    }

    static std::optional<double> shownNumber(const QLineEdit& pBox)
    {
        return shell::enteredNumber(pBox.text(), LocaleNumber());
    }

    bool hasModels() { return window->currentRun()->RunModels()->count() > 0; }

    // The settings panel with every spinner enabled: the complexity increase and the random
    // constants on, a time series in testing mode.
    QWidget& settingsWithEverySpinner()
    {
        click(nodeOf(QStringLiteral("SETTINGS")));
        QWidget& panel = *shownPanel();
        prompter().answer(MsgAnswer::Yes).answer(MsgAnswer::Yes).answer(MsgAnswer::Yes);
        for (const char* name : {"chkAGC", "chkUseNCs"})
            if (auto* box = panel.findChild<QCheckBox*>(QLatin1String(name)); box != nullptr && !box->isChecked())
                box->click();
        if (auto* mode = panel.findChild<QComboBox*>(QStringLiteral("cmbTimeSeriesMode")); mode && mode->isVisible())
            mode->setCurrentIndex(mode->findData(1));
        prompter().dropMessageAnswers();
        return panel;
    }

    // The field of the settings panel a spinner steps.
    static const config::SettingsField* fieldOf(const QWidget& pSpinner)
    {
        const int index = pSpinner.property("Index").toInt();
        for (const config::SettingsField& field : config::SettingsFields())
            if (field.spinner != nullptr && pSpinner.objectName() == QLatin1String(field.spinner) &&
                (field.index < 0 || field.index == index))
                return &field;
        return nullptr;
    }

    // The box a spinner of the settings panel steps.
    static QLineEdit* boxOf(QWidget& pPanel, const QWidget& pSpinner)
    {
        const config::SettingsField* field = fieldOf(pSpinner);
        if (field == nullptr)
            return nullptr;
        for (QLineEdit* box : pPanel.findChildren<QLineEdit*>(QLatin1String(field->control)))
            if (field->index < 0 || box->property("Index").toInt() == field->index)
                return box;
        return nullptr;
    }

    // Every spinner of the settings panel of the current run, clicked once on its upper arrow with
    // the run's history holding models: answered No, then Yes. Two seconds later each still holds
    // what the clicks left.
    void clickEverySpinner(const QString& pRun)
    {
        QWidget* panel = &settingsWithEverySpinner();
        evolveCurrentRun(10);
        click(nodeOf(QStringLiteral("SETTINGS")));
        panel = shownPanel();
        int spinners = 0;
        prompter().showMessagesBy(&real);
        for (QWidget* spinner : repeatingControls(*panel)) {
            if (!holdsAValue(*spinner))
                continue;
            ++spinners;
            const QString name = spinner->objectName() + u'(' + spinner->property("Index").toString() + u')';
            SCOPED_TRACE((pRun + u' ' + name).toStdString());
            QLineEdit* box = boxOf(*panel, *spinner);
            ASSERT_NE(box, nullptr) << "a spinner without its box";
            if (!hasModels()) {
                prompter().showMessagesBy(nullptr);
                evolveCurrentRun(10);
                click(nodeOf(QStringLiteral("SETTINGS")));
                prompter().showMessagesBy(&real);
            }
            reach(*spinner);
            // The fields whose change invalidates the models ask first.
            const bool asks = !config::FieldPhrase(*fieldOf(*spinner)).isEmpty();
            const std::optional<double> before = storedOf(*box);
            ASSERT_TRUE(before.has_value());

            if (asks)
                user.answer(MsgAnswer::No);
            QStringList asked = clickOnce(*spinner);
            EXPECT_EQ(asked.size(), asks ? 1 : 0) << asked.join(u'|').toStdString();
            const double afterNo = asks ? *before : *before + 1;
            EXPECT_EQ(storedOf(*box), afterNo);
            EXPECT_EQ(shownNumber(*box), afterNo) << box->text().toStdString();
            EXPECT_EQ(hasModels(), true);

            if (asks)
                user.answer(MsgAnswer::Yes);
            asked = clickOnce(*spinner);
            // A time-series value is stored once the run's data are laid out with it.
            auto* timeSeries = panel->findChild<QTimer*>(QStringLiteral("tmrUpdateTS"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !timeSeries->isActive(); }, TimeSeriesTimerLimitMs));
            EXPECT_EQ(asked.size(), asks ? 1 : 0) << asked.join(u'|').toStdString();
            EXPECT_EQ(storedOf(*box), afterNo + 1);
            EXPECT_EQ(shownNumber(*box), afterNo + 1) << box->text().toStdString();
            EXPECT_FALSE(stillHeld(*spinner));
            stepped.insert(spinner);
        }
        // Genes, head, chromosomes, the three of the complexity increase, the constants; the
        // three of a time series.
        EXPECT_GE(spinners, 7);
        // What a step changes besides its own field has changed by now.
        std::map<QString, double> left;
        for (QWidget* spinner : repeatingControls(*panel))
            if (QLineEdit* box = holdsAValue(*spinner) ? boxOf(*panel, *spinner) : nullptr)
                left[spinner->objectName() + u'(' + spinner->property("Index").toString() + u')'] = *storedOf(*box);
        QTest::qWait(2000);
        for (QWidget* spinner : repeatingControls(*panel)) {
            QLineEdit* box = holdsAValue(*spinner) ? boxOf(*panel, *spinner) : nullptr;
            if (box == nullptr)
                continue;
            const QString name = spinner->objectName() + u'(' + spinner->property("Index").toString() + u')';
            EXPECT_EQ(storedOf(*box), left[name]) << (pRun + u' ' + name).toStdString() << " ran on";
            EXPECT_EQ(shownNumber(*box), left[name]) << (pRun + u' ' + name).toStdString() << " ran on";
        }
        prompter().showMessagesBy(nullptr);
    }

    std::set<QWidget*> stepped;
    shell::WidgetPrompter real;
    shelltest::BoxUser user{Reading};
    // The control pressed, which a run-away repeat is ended on.
    QPointer<QWidget> held;
};

}  // namespace

// Every spinner of the settings panel of each walked run, and every repeating control of every
// window of the walk: a click is one step, asking at most once.
TEST_F(SpinnerPressTest, OneClickIsOneStepAskingAtMostOnceOnEveryRepeatingControl)
{
    walkWindows([this](QWidget& root, const QString& where) { checkRepeatingControls(root, where); },
                [this](const QString& run) { clickEverySpinner(run); });
}

// A number typed into one box and not yet committed stays out of the run while another spinner
// steps and while the time-series timer applies its values; the box's commit then runs its rule.
TEST_F(SpinnerPressTest, AWriteBackLeavesOutANumberStillBeingTyped)
{
    const auto typeInto = [](QLineEdit& box, const QString& text) {
        activate(*box.window());
        box.setFocus(Qt::MouseFocusReason);
        box.selectAll();
        QTest::keyClicks(&box, text);
        EXPECT_TRUE(shell::HoldsUncommittedText(box));
    };
    const auto opVal = [this](int index) {
        for (QLineEdit* box : shownPanel()->findChildren<QLineEdit*>(QStringLiteral("txtOpVals")))
            if (box->property("Index").toInt() == index)
                return box;
        return static_cast<QLineEdit*>(nullptr);
    };
    const auto spinner = [this](int index) {
        for (QScrollBar* bar : shownPanel()->findChildren<QScrollBar*>(QStringLiteral("vsOpVals")))
            if (bar->property("Index").toInt() == index)
                return bar;
        return static_cast<QScrollBar*>(nullptr);
    };

    // Another spinner's step, with models in the history.
    openWalkedRun(QStringLiteral("Var1_01"));
    evolveCurrentRun(10);
    click(nodeOf(QStringLiteral("SETTINGS")));
    QLineEdit& genes = *opVal(config::opvals::Genes);
    const std::optional<double> genesBefore = storedOf(genes);
    const std::optional<double> chromosomes = storedOf(*opVal(config::opvals::Chromosomes));
    const std::int32_t modelGenes = window->currentRun()->RunModels()->CurrentModel()->Genes();
    typeInto(genes, QStringLiteral("43"));
    clickOnce(*spinner(config::opvals::Chromosomes));
    EXPECT_EQ(storedOf(*opVal(config::opvals::Chromosomes)), *chromosomes + 1);
    EXPECT_EQ(storedOf(genes), genesBefore);
    EXPECT_EQ(window->currentRun()->RunModels()->CurrentModel()->Genes(), modelGenes);
    EXPECT_TRUE(prompter().messages().isEmpty());
    prompter().answer(MsgAnswer::Yes);
    QTest::keyClick(&genes, Qt::Key_Tab);
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().front().startsWith(QStringLiteral("If you change the Number of Genes")));
    EXPECT_EQ(storedOf(genes), 43);
    closeCurrentRun();

    // The time-series timer's write-back, without models: the rule brings 99 genes to 64.
    openWalkedRun(QStringLiteral("Sunspots_01"));
    click(nodeOf(QStringLiteral("SETTINGS")));
    QLineEdit& seriesGenes = *opVal(config::opvals::Genes);
    const std::optional<double> seriesGenesBefore = storedOf(seriesGenes);
    clickOnce(*spinner(config::opvals::DelayTime));
    typeInto(seriesGenes, QStringLiteral("99"));
    auto* timer = shownPanel()->findChild<QTimer*>(QStringLiteral("tmrUpdateTS"));
    ASSERT_TRUE(timer->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timer->isActive(); }, TimeSeriesTimerLimitMs));
    EXPECT_EQ(storedOf(seriesGenes), seriesGenesBefore);
    QTest::keyClick(&seriesGenes, Qt::Key_Tab);
    EXPECT_EQ(seriesGenes.text(), "64");
    EXPECT_EQ(storedOf(seriesGenes), 64);
    closeCurrentRun();
}

// A number typed into a spinner's own box and a click on its arrow, or a wheel turn over it: the
// typed number is settled first, the action asks at most once and takes no step of its own.
TEST_F(SpinnerPressTest, ATypedNumberAndItsSpinnerOrTheWheelAskAtMostOnce)
{
    openWalkedRun(QStringLiteral("Var1_01"));
    evolveCurrentRun(10);
    click(nodeOf(QStringLiteral("SETTINGS")));
    QWidget& panel = *shownPanel();
    const auto indexed = [&panel](const char* name, int index) {
        for (QWidget* widget : panel.findChildren<QWidget*>(QLatin1String(name)))
            if (widget->property("Index").toInt() == index)
                return widget;
        return static_cast<QWidget*>(nullptr);
    };
    // One turn of the wheel up over the control, as the user turns it once: answers the boxes seen.
    const auto turnWheel = [this](QWidget& pControl) {
        user.clear();
        const QPoint at = pControl.rect().center();
        QWheelEvent turn(at, pControl.mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&pControl, &turn);
        QCoreApplication::processEvents();
        return user.seen();
    };
    auto& genes = *qobject_cast<QLineEdit*>(indexed("txtOpVals", config::opvals::Genes));
    QWidget& genesArrow = *indexed("vsOpVals", config::opvals::Genes);
    prompter().showMessagesBy(&real);

    // No: the stored number comes back; Yes: the typed one is stored. Either way the action is
    // spent on it. Each round types a number that the run does not hold then (it holds 3).
    const int typedNumbers[] = {5, 4, 5, 2};
    const int* typedNumber = typedNumbers;
    for (const bool wheel : {false, true}) {
        for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
            SCOPED_TRACE(std::string(wheel ? "wheel " : "click ") + (answer == MsgAnswer::No ? "No" : "Yes"));
            const std::optional<double> stored = storedOf(genes);
            const int typed = *typedNumber++;
            activate(*window);
            genes.setFocus(Qt::MouseFocusReason);
            genes.selectAll();
            QTest::keyClicks(&genes, QString::number(typed));
            user.answer(answer);
            EXPECT_EQ((wheel ? turnWheel(genesArrow) : clickOnce(genesArrow)).size(), 1);
            const double settled = answer == MsgAnswer::No ? *stored : typed;
            EXPECT_EQ(storedOf(genes), settled);
            EXPECT_EQ(shownNumber(genes), settled);
            if (!hasModels()) {
                prompter().showMessagesBy(nullptr);
                evolveCurrentRun(10);
                click(nodeOf(QStringLiteral("SETTINGS")));
                prompter().showMessagesBy(&real);
            }
        }
    }

    // One turn of the wheel over the head size's spinner, its box as stored: one question, one step.
    auto& head = *qobject_cast<QLineEdit*>(indexed("txtOpVals", config::opvals::Head));
    QWidget& headArrow = *indexed("vsOpVals", config::opvals::Head);
    WindowWalkTest::reach(headArrow);
    const std::optional<double> headBefore = storedOf(head);
    user.answer(MsgAnswer::Yes);
    EXPECT_EQ(turnWheel(headArrow).size(), 1);
    EXPECT_EQ(storedOf(head), *headBefore + 1);
    EXPECT_EQ(shownNumber(head), *headBefore + 1);
    prompter().showMessagesBy(nullptr);
}
