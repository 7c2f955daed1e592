// Every box of the program that takes a number, found by itself on every panel, dialog and wizard
// page: typing and pasting never change a value, and a value is settled once, at its commit (Tab,
// Enter, a save, a panel switch, Evolve, the close of the window), with the box's own rule.
#include "BoxInput.h"
#include "WindowWalk.h"

#include "config/core/SettingsFields.h"

#include "shell/ControlBinding.h"
#include "shell/NumberBox.h"
#include "shell/core/NumberEntry.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/VariantNumbers.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "datasets/LocaleNumber.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using shell::MsgAnswer;

namespace {

const char TwentyCharacters[] = "1.23456789012345E-05";

// A whole number above the range of every box, more than a double holds.
const char* fourHundredDigits()
{
    static const std::string digits(400, '9');
    return digits.c_str();
}

// Whether the box's validator takes numbers only: a digit passes it, a letter does not.
bool validatesNumbers(const QLineEdit& box)
{
    const QValidator* validator = box.validator();
    if (validator == nullptr)
        return false;
    const auto judge = [validator](const char* text) {
        QString input = QString::fromLatin1(text);
        int position = static_cast<int>(input.size());
        return validator->validate(input, position);
    };
    return judge("1") != QValidator::Invalid && judge("x") == QValidator::Invalid;
}

// Whether the widget takes number input: a spin box, or an editable line edit bound to a number
// parameter (types 2 to 5), with a validator of numbers or an input mask, or showing a number that
// its panel does not keep hidden.
bool takesNumberInput(const QWidget& widget)
{
    if (qobject_cast<const QAbstractSpinBox*>(&widget))
        return true;
    const auto* box = qobject_cast<const QLineEdit*>(&widget);
    if (box == nullptr || box->isReadOnly() || box->isHidden() || qobject_cast<const QComboBox*>(box->parentWidget()))
        return false;
    const int type = box->property(shell::DataFieldProperty).toString().toInt();
    return (type >= 2 && type <= 5) || validatesNumbers(*box) || !box->inputMask().isEmpty() ||
           shell::enteredNumber(box->text(), LocaleNumber()).has_value();
}

// A middle click pastes the selection where it is released, at the end of the box's text.
void pasteByMiddleClick(QLineEdit& box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    QTest::mouseClick(&box, Qt::MiddleButton, {}, QPoint(box.width() - 4, box.height() / 2));
}

// How a text reaches a box: the paste keys, the box's menu, a middle click.
enum class PasteBy { Keys, Menu, MiddleClick };

class NumberBoxesTest : public WindowWalkTest {
protected:
    void SetUp() override
    {
        WindowWalkTest::SetUp();
        // No question before a change that clears the run history.
        shell.context().settings().write(shell::settings::Warnings, QStringLiteral("0"));
        activate(*window);
    }

    void TearDown() override
    {
        for (QTimer* timer : timers())
            timer->stop();
        WindowWalkTest::TearDown();
    }

    QList<QTimer*> timers() const
    {
        return window ? window->findChildren<QTimer*>(QStringLiteral("tmrUpdateTS")) : QList<QTimer*>();
    }

    // The check that keeps every number box on the shared behaviour, a box added later included:
    // every widget under pRoot that takes number input is a number box. Answers the number boxes.
    static std::vector<QLineEdit*> everyNumberInputIsANumberBox(QWidget& pRoot, const QString& pWhere)
    {
        std::vector<QLineEdit*> found;
        for (QWidget* widget : pRoot.findChildren<QWidget*>()) {
            auto* box = qobject_cast<QLineEdit*>(widget);
            if (box != nullptr && shell::IsNumberBox(*box))
                found.push_back(box);
            else if (takesNumberInput(*widget))
                ADD_FAILURE() << pWhere.toStdString() << ": " << widget->metaObject()->className() << " "
                              << widget->objectName().toStdString() << "(" << widget->property("Index").toInt()
                              << ") takes numbers without the shared number box";
        }
        return found;
    }

    // The run parameter the box is bound to, as a number; nullopt for a box bound to none.
    std::optional<double> storedOf(QLineEdit& box)
    {
        if (!shell::IsBoundControl(box) || !window || !window->currentRun())
            return std::nullopt;
        const ::Key key = shell::GetBindingKey(box);
        return shell::numberOf(shell::GetParameter(key.Namespace + u'#' + key.Element, *window->currentRun()));
    }

    // Puts the text into the box as the user types it over the whole text.
    static void typeOver(QLineEdit& box, const QString& text)
    {
        box.setFocus(Qt::MouseFocusReason);
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClicks(&box, text);
    }

    void commitByTab(QLineEdit& box)
    {
        // The window the user types in is the active one (a popup menu or a dialog may have taken
        // that from it on the offscreen platform).
        if (!box.window()->isActiveWindow())
            activate(*box.window());
        shell.prompter().answer(MsgAnswer::OK);
        const std::size_t prompts = shell.prompter().prompts().size();
        QTest::keyClick(&box, Qt::Key_Tab);
        QCoreApplication::processEvents();
        // The box's rule may say why it changed the value, once.
        EXPECT_LE(shell.prompter().prompts().size(), prompts + 1);
        shell.prompter().dropMessageAnswers();
        for (QTimer* timer : timers())
            timer->stop();
    }

    // The table of one box, each edit committed by Tab: what was typed or pasted changes nothing
    // before the commit; a paste is taken whole or refused whole with its tip; a commit that changes
    // a bound box's run parameter stores what the box shows; at most one message; no error reported.
    void enterTable(QLineEdit& box, const QString& where)
    {
        entered.insert(box.objectName());
        enteredIn.insert(where);
        struct Edit {
            const char* name;
            bool overTwoDigits;  // the box first holds what its rule makes of 30, the cursor in it
            std::function<void(QLineEdit&)> keys;
            const char* pasted;
            // Above the box's range: clamped to its maximum or refused naming the range.
            bool aboveRange = false;
        };
        const auto keys = [](std::vector<std::variant<Qt::Key, const char*>> pKeys) {
            return [pKeys](QLineEdit& b) {
                for (const auto& key : pKeys) {
                    if (std::holds_alternative<Qt::Key>(key))
                        QTest::keyClick(&b, std::get<Qt::Key>(key));
                    else
                        QTest::keyClicks(&b, QString::fromLatin1(std::get<const char*>(key)));
                }
            };
        };
        const Edit edits[] = {
            {"Home, Delete, a digit over a two-digit value", true, keys({Qt::Key_Home, Qt::Key_Delete, "4"}), nullptr},
            {"a digit before the value, past its maximum", true, keys({Qt::Key_Home, "9"}), nullptr},
            {"paste 400 digits", false, {}, fourHundredDigits(), true},
            {"05", false, [](QLineEdit& b) { typeOver(b, QStringLiteral("05")); }, nullptr},
            {"emptied, then a digit", false, [](QLineEdit& b) { typeOver(b, QStringLiteral("7")); }, nullptr},
            {"paste 1e3", false, {}, "1e3"},
            {"paste ' 0,5 '", false, {}, " 0,5 "},
            {"paste -7", false, {}, "-7"},
            {"paste twenty characters", false, {}, TwentyCharacters},
        };
        for (const Edit& edit : edits) {
            SCOPED_TRACE((where + u' ' + box.objectName() + u'(' + box.property("Index").toString() +
                          QStringLiteral(") ") + QLatin1String(edit.name))
                             .toStdString());
            boxinput::hideTipNow();
            if (edit.overTwoDigits) {
                typeOver(box, QStringLiteral("30"));
                commitByTab(box);
                box.setFocus(Qt::MouseFocusReason);
                box.deselect();
            }
            const std::optional<double> before = storedOf(box);
            const std::optional<double> shownBefore = shell::enteredNumber(box.text(), LocaleNumber());
            const qsizetype messages = shell.prompter().messages().size();
            if (edit.keys) {
                edit.keys(box);
                EXPECT_EQ(storedOf(box), before) << "typing changed the value";
            } else {
                box.setFocus(Qt::MouseFocusReason);
                box.selectAll();
                const QString shown = box.text();
                QGuiApplication::clipboard()->setText(QString::fromLatin1(edit.pasted));
                QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
                expectPasteTakenOrRefused(box, QString::fromLatin1(edit.pasted), shown);
                EXPECT_EQ(storedOf(box), before) << "pasting changed the value";
            }
            commitByTab(box);
            if (edit.aboveRange) {
                const QStringList said = shell.prompter().messages().mid(messages)
                                         << (QToolTip::isVisible() ? QToolTip::text() : QString());
                EXPECT_TRUE(said.filter(QStringLiteral("is not a")).isEmpty()) << said.join(u'|').toStdString();
                const std::optional<double> shown = shell::enteredNumber(box.text(), LocaleNumber());
                if (shownBefore) {
                    EXPECT_GE(shown.value_or(-1), *shownBefore) << box.text().toStdString();
                }
            }
            // The run holds what the box shows, or still what it held where the panel writes the
            // box on a command of its own (Predict).
            const std::optional<double> stored = storedOf(box);
            if (stored && stored != before) {
                EXPECT_EQ(shell::enteredNumber(box.text(), LocaleNumber()), stored) << box.text().toStdString();
            }
            expectNoErrorReports();
        }
    }

    // Taken whole (the box shows the pasted number) or refused whole (the box as it was, a tip
    // naming the paste).
    static void expectPasteTakenOrRefused(const QLineEdit& box, const QString& pasted, const QString& shown)
    {
        const LocaleNumber number;
        if (box.text() == shown) {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_TRUE(QToolTip::text().contains(pasted.trimmed())) << QToolTip::text().toStdString();
        } else {
            EXPECT_EQ(shell::enteredNumber(box.text(), number), shell::enteredNumber(pasted, number))
                << box.text().toStdString();
        }
    }

    void expectNoErrorReports()
    {
        for (const shelltest::ErrorReport& report : shell.errors().reports)
            ADD_FAILURE() << report.number << " " << report.source.toStdString() << " "
                          << report.description.toStdString();
        shell.errors().reports.clear();
    }

    // The names of the boxes that took the table, and the windows they are in.
    QSet<QString> entered;
    QSet<QString> enteredIn;

    // The number boxes of the window, each given the table where the user can type into it once
    // its page is reached; the random constants' boxes take numbers once the run uses them.
    // Answers how many took it.
    int enterEveryBox(QWidget& pRoot, const QString& pWhere)
    {
        if (auto* constants = pRoot.findChild<QCheckBox*>(QStringLiteral("chkUseNCs")))
            constants->setChecked(true);
        int boxes = 0;
        for (QLineEdit* box : everyNumberInputIsANumberBox(pRoot, pWhere)) {
            reach(*box);
            if (!box->isVisibleTo(box->window()) || !box->isEnabled() || box->isReadOnly())
                continue;
            enterTable(*box, pWhere);
            ++boxes;
        }
        return boxes;
    }
};

}  // namespace

// Every window of the walk: its number inputs are number boxes, and each takes the table.
TEST_F(NumberBoxesTest, EveryNumberInputIsANumberBoxAndTakesTheTableByTab)
{
    int boxes = 0;
    walkWindows([&](QWidget& root, const QString& where) { boxes += enterEveryBox(root, where); });
    // Settings (general, operators, constants, time series), stop value, samples, predictions,
    // arity, the new-run wizard's five digit boxes and the change-set wizard's one.
    EXPECT_GE(boxes, 50);
    for (const char* name :
         {"txtOpVals", "txtGeneOps", "txtNCncs", "txtNCVals", "txtNCGeneOps", "txtStopValue", "txtSamples",
          "txtPrediction", "txtArity", "txtDelayTime", "txtEmbeddDim", "txtTestingSamples"})
        EXPECT_TRUE(entered.contains(QLatin1String(name))) << name;
    // The query pages' sample boxes, on the data source of the test set-up.
    if (!IsSkipped()) {
        for (const char* where :
             {"Var1_01 change-data-set wizard query", "new-run wizard query training", "new-run wizard query testing"})
            EXPECT_TRUE(enteredIn.contains(QLatin1String(where))) << where;
    }
    expectNoErrorReports();
}

// What the walk counts as number input, on boxes bound to nothing and empty: a validator that takes
// numbers only, or an input mask, makes a box one; a box of text does not.
TEST(NumberInputCheck, AnUnboundEmptyBoxWithANumericValidatorOrMaskTakesNumbers)
{
    const auto pattern = [](const char* expression) {
        return [expression](QLineEdit& box) {
            box.setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(expression)), &box));
        };
    };
    const struct {
        const char* name;
        std::function<void(QLineEdit&)> setUp;
        bool takesNumbers;
    } cases[] = {
        {"whole numbers", [](QLineEdit& box) { box.setValidator(new QIntValidator(&box)); }, true},
        {"decimal numbers", [](QLineEdit& box) { box.setValidator(new QDoubleValidator(&box)); }, true},
        {"digits only", pattern("\\d*"), true},
        {"signed decimals", pattern("[-+]?[0-9]+([.,][0-9]*)?"), true},
        {"input mask", [](QLineEdit& box) { box.setInputMask(QStringLiteral("999")); }, true},
        {"letters", pattern("[A-Za-z]*"), false},
        {"any text", pattern(".*"), false},
        {"no validator", [](QLineEdit&) {}, false},
        {"digits, read-only",
         [](QLineEdit& box) {
             box.setValidator(new QIntValidator(&box));
             box.setReadOnly(true);
         },
         false},
    };
    for (const auto& check : cases) {
        QWidget form;
        auto& box = *new QLineEdit(&form);
        check.setUp(box);
        EXPECT_EQ(takesNumberInput(box), check.takesNumbers) << check.name;
    }
}

namespace {

// One box of each kind of the main window, with an edit that only its commit settles.
struct BoxKind {
    const char* name;
    const char* node;     // the field of the panel's node
    const char* control;  // the box's name and index
    int index;
    const char* key;                                       // the run parameter it writes
    const char* holding;                                   // typed and committed first
    std::vector<std::variant<Qt::Key, const char*>> edit;  // then typed, the cursor at the end
    const char* shown;                                     // the box while it waits for its commit
    double committed;                                      // the value the commit stores (the box's rule applied)
    bool whole;                                            // whole numbers only
};

const BoxKind BoxKinds[] = {
    {"decimal setting",
     "SETTINGS",
     "txtOpVals",
     config::opvals::Precision,
     "set_ff#Precision",
     "0.25",
     {Qt::Key_Home, Qt::Key_Delete, "1"},
     "1.25",
     1.25,
     false},
    {"rate", "SETTINGS", "txtGeneOps", 0, "set_gop#Mutation", "0.5", {Qt::Key_Home, "1"}, "10.5", 1, false},
    {"spinner box",
     "SETTINGS",
     "txtOpVals",
     config::opvals::Genes,
     "set_gen#Genes",
     "30",
     {Qt::Key_Home, "4"},
     "430",
     64,
     true},
    {"sample count",
     "SETTINGS",
     "txtOpVals",
     config::opvals::TrainingSamples,
     "data#train_Samples",
     "10",
     {Qt::Key_Backspace, Qt::Key_Backspace, "05"},
     "05",
     5,
     true},
    {"stop value",
     "RUN",
     "txtStopValue",
     -1,
     "run_status#StopValue",
     "20",
     {Qt::Key_Backspace, Qt::Key_Backspace, "05"},
     "05",
     5,
     false},
};

// How an edit is committed.
enum class CommitBy { Tab, Enter, CtrlS, FunctionKey, Evolve, CloseWindow };

class NumberBoxKindsTest : public NumberBoxesTest {
protected:
    QLineEdit* boxOf(const BoxKind& kind)
    {
        QWidget* panel = shownPanel();
        for (QLineEdit* box : panel->findChildren<QLineEdit*>(QLatin1String(kind.control)))
            if (kind.index < 0 || box->property("Index").toInt() == kind.index) {
                reach(*box);
                return box;
            }
        ADD_FAILURE() << "no box " << kind.control;
        return nullptr;
    }

    // A small run of its own opened on the box's panel, the box holding pHolding as committed.
    QLineEdit* openAt(const BoxKind& kind, const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        testruns::createSmallRun(path)->Dispose(true);
        window->OpenRunCommand(path);
        click(nodeOf(QLatin1String(kind.node)));
        if (QLatin1String(kind.node) == u"RUN") {
            // The stop value counts generations.
            shownPanel()->findChild<QComboBox*>(QStringLiteral("cmbStopCondition"))->setCurrentIndex(0);
        }
        QLineEdit* box = boxOf(kind);
        if (box == nullptr)
            return nullptr;
        typeOver(*box, QLatin1String(kind.holding));
        commitByTab(*box);
        box->setFocus(Qt::MouseFocusReason);
        box->deselect();
        box->end(false);
        return box;
    }

    std::optional<double> fileValue(const QString& path, const char* key)
    {
        const QString copy = dir.filePath("reread.dov");
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(path, copy));
        auto run = std::make_shared<::Run>();
        run->Load(copy, true);
        const std::optional<double> value = shell::numberOf(valueOf(*run, QLatin1String(key)));
        run->Dispose(true);
        return value;
    }

    void closeRuns()
    {
        while (window->openRuns().count() > 0) {
            prompter().answer(MsgAnswer::No);
            window->mnuFileClose_Click();
            prompter().dropMessageAnswers();
        }
    }
};

}  // namespace

// Each kind of box, edited so that only its commit settles the value, committed every way the
// window offers: the run holds the value the box's rule makes of the text, and a saved file too.
TEST_F(NumberBoxKindsTest, EveryWayOutCommitsWhatWasTypedWhileTheRunIsHeld)
{
    const CommitBy ways[] = {CommitBy::Tab,         CommitBy::Enter,  CommitBy::CtrlS,
                             CommitBy::FunctionKey, CommitBy::Evolve, CommitBy::CloseWindow};
    int file = 0;
    for (const BoxKind& kind : BoxKinds) {
        for (const CommitBy way : ways) {
            // Evolve is on the run panel: the settings boxes reach it by a panel switch.
            if (way == CommitBy::Evolve && QLatin1String(kind.node) != u"RUN")
                continue;
            SCOPED_TRACE(QStringLiteral("%1, way %2").arg(QLatin1String(kind.name)).arg(int(way)).toStdString());
            const QString name = QStringLiteral("Kind%1.dov").arg(++file);
            QLineEdit* box = openAt(kind, name);
            ASSERT_NE(box, nullptr);
            const std::optional<double> held = storedOf(*box);
            for (const auto& key : kind.edit) {
                if (std::holds_alternative<Qt::Key>(key))
                    QTest::keyClick(box, std::get<Qt::Key>(key));
                else
                    QTest::keyClicks(box, QString::fromLatin1(std::get<const char*>(key)));
            }
            EXPECT_EQ(box->text(), kind.shown);
            EXPECT_EQ(storedOf(*box), held) << "typing changed the value";
            std::optional<double> saved;
            switch (way) {
            case CommitBy::Tab:
                QTest::keyClick(box, Qt::Key_Tab);
                break;
            case CommitBy::Enter:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case CommitBy::CtrlS:
                QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
                saved = fileValue(dir.filePath(name), kind.key);
                break;
            case CommitBy::FunctionKey: {
                QWidget* before = shownPanel();
                QTest::keyClick(box, QLatin1String(kind.node) == u"RUN" ? Qt::Key_F3 : Qt::Key_F7);
                EXPECT_NE(shownPanel(), before);
                break;
            }
            case CommitBy::Evolve:
                // As by its access key: the focus stays in the box.
                evolveButton(*shownPanel()).click();
                EXPECT_TRUE(window->currentRun()->RunModels()->count() > 0);
                break;
            case CommitBy::CloseWindow:
                prompter().answer(MsgAnswer::Yes);
                window->close();
                saved = fileValue(dir.filePath(name), kind.key);
                break;
            }
            QCoreApplication::processEvents();
            if (way == CommitBy::CloseWindow) {
                EXPECT_FALSE(window->isVisible());
                makeWindow();
                activate(*window);
            } else {
                EXPECT_EQ(storedOf(*box), kind.committed);
                EXPECT_EQ(shell::enteredNumber(box->text(), LocaleNumber()), kind.committed)
                    << box->text().toStdString();
                closeRuns();
            }
            if (way == CommitBy::CtrlS || way == CommitBy::CloseWindow) {
                EXPECT_EQ(saved, kind.committed);
            }
            // No error dialog, no message: these rules have none.
            EXPECT_TRUE(shell.prompter().messages().filter(QStringLiteral("Do you want")).size() ==
                        shell.prompter().messages().size())
                << shell.prompter().messages().join(u'|').toStdString();
            shell.prompter().clearPrompts();
            expectNoErrorReports();
        }
    }
}

// The same pastes by the keys, the box's menu and a middle click into one box of each kind: taken
// whole where the box takes such a number, else refused whole with a tip naming the text, the box
// and the run as they were; committed, the run holds what the box shows.
TEST_F(NumberBoxKindsTest, PastesByKeysMenuAndMiddleClickAreTakenOrRefusedWhole)
{
    const struct {
        const char* text;
        bool decimal;  // a number only boxes of decimal numbers take
    } pastes[] = {{"1e3", true}, {" 0,5 ", true}, {"-7", false}, {TwentyCharacters, true}};
    bool middleClicked = false;
    int file = 0;
    for (const BoxKind& kind : BoxKinds) {
        QLineEdit* box = openAt(kind, QStringLiteral("Paste%1.dov").arg(++file));
        ASSERT_NE(box, nullptr);
        for (const auto& paste : pastes) {
            for (const PasteBy by : {PasteBy::Keys, PasteBy::Menu, PasteBy::MiddleClick}) {
                SCOPED_TRACE(QStringLiteral("%1 \"%2\" by %3")
                                 .arg(QLatin1String(kind.name), QLatin1String(paste.text))
                                 .arg(int(by))
                                 .toStdString());
                boxinput::hideTipNow();
                box->setFocus(Qt::MouseFocusReason);
                box->selectAll();
                if (by == PasteBy::MiddleClick) {
                    // The platform may have no selection (offscreen); a middle click inserts where
                    // it is released, so into an emptied box.
                    if (!QGuiApplication::clipboard()->supportsSelection())
                        continue;
                    QTest::keyClick(box, Qt::Key_Delete);
                }
                const QString shown = box->text();
                const std::optional<double> held = storedOf(*box);
                const QString text = QString::fromLatin1(paste.text);
                QGuiApplication::clipboard()->setText(text);
                if (by == PasteBy::Keys)
                    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                else if (by == PasteBy::Menu)
                    boxinput::pasteByMenu(*box);
                else
                    pasteByMiddleClick(*box, text);
                middleClicked = middleClicked || by == PasteBy::MiddleClick;
                const bool fits = text.trimmed().size() <= box->maxLength();
                const bool taken = !kind.whole && paste.decimal && fits;
                if (taken) {
                    EXPECT_EQ(shell::enteredNumber(box->text(), LocaleNumber()),
                              shell::enteredNumber(text, LocaleNumber()));
                } else {
                    EXPECT_EQ(box->text(), shown);
                    EXPECT_TRUE(QToolTip::isVisible());
                    EXPECT_TRUE(QToolTip::text().contains(text.trimmed())) << QToolTip::text().toStdString();
                }
                EXPECT_EQ(storedOf(*box), held);
                commitByTab(*box);
                EXPECT_EQ(shell::enteredNumber(box->text(), LocaleNumber()), storedOf(*box));
                expectNoErrorReports();
            }
        }
        closeRuns();
    }
    if (!middleClicked)
        std::fprintf(stderr, "The platform has no selection: the middle click was not tried.\n");
}

// Mutation at 0.044, Ctrl+A, 1.5, Ctrl+S with the focus still in the box: the file holds 1, and
// the run evolves.
TEST_F(NumberBoxKindsTest, ARateTypedAboveOneIsSavedAsOneAndTheRunEvolves)
{
    const BoxKind& rate = BoxKinds[1];
    QLineEdit* box = openAt(rate, QStringLiteral("Rate.dov"));
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("1.5"));
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fileValue(dir.filePath("Rate.dov"), rate.key), 1.0);
    EXPECT_EQ(box->text(), "1");

    QTest::keyClick(box, Qt::Key_F7);
    QWidget* runPanel = shownPanel();
    runPanel->findChild<QComboBox*>(QStringLiteral("cmbStopCondition"))->setCurrentIndex(0);
    QLineEdit* stopValue = runPanel->findChild<QLineEdit*>(QStringLiteral("txtStopValue"));
    typeOver(*stopValue, QStringLiteral("10"));
    evolveButton(*runPanel).click();
    EXPECT_GT(window->currentRun()->RunModels()->count(), 0);
    EXPECT_TRUE(shell.prompter().messages().isEmpty()) << shell.prompter().messages().join(u'|').toStdString();
    expectNoErrorReports();
    closeRuns();
}
