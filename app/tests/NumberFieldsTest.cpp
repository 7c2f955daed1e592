// Numbers typed key by key and pasted (by the keys or the box's menu) into every number field of
// the settings panel, the run panel's stop value, a number column of the editable grid and the
// new-run wizard's digit boxes, under the C, German, French, Arabic and Persian locales: each
// field stores what was typed, or says why not and keeps the value it held.
#include "BoxInput.h"

#include "config/core/SettingsFields.h"
#include "config/ctlSettings.h"
#include "dataview/WdGrid.h"
#include "runcontrol/ctlRun.h"

#include "startwiz/ctLWiz.h"

#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ScopedLocale.h"
#include "shelltest/ScriptedPrompter.h"
#include "shelltest/ShellTestContext.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "datasets/LocaleNumber.h"
#include "grid/FlexGridView.h"
#include "objectmodel/Run.h"
#include "shell/core/NumberEntry.h"
#include "shell/core/VariantNumbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <variant>

using config::KeyFilterKind;
using config::SettingsField;

namespace {

constexpr double Refused = std::numeric_limits<double>::quiet_NaN();
const QString NoTip = QStringLiteral("no tip");

// What the user does in a field: keys typed one by one, or a text pasted by the paste keys or by
// the Paste of the box's menu; then the field is left.
struct Entry {
    const char* keys;
    const char* pasted;
    // The number meant, for a field that takes signed real numbers.
    double meant;
    bool signedOnly = false;  // a negative number: refused by a field without a sign
    bool byMenu = false;
};

const Entry Entries[] = {
    {".5", nullptr, 0.5},
    {",5", nullptr, 0.5},
    {"-.5", nullptr, -0.5, true},
    {"0.05", nullptr, 0.05},
    {"0,05", nullptr, 0.05},
    {"1e-3", nullptr, 0.001},
    // Above 1 on the way, in a rate: cut only when the box is left.
    {"5e-3", nullptr, 0.005},
    {"2e-2", nullptr, 0.02},
    {"5.", nullptr, 5},
    {".", nullptr, Refused},
    {"-", nullptr, Refused, true},
    {"1e", nullptr, Refused},
    {nullptr, " 0,5 ", 0.5},
    {nullptr, "0.05", 0.05},
    {nullptr, "0.05", 0.05, false, true},
    // Twenty characters: too long for a box of sixteen, whichever way it is pasted.
    {nullptr, "1.23456789012345E-05", 1.23456789012345E-05},
    {nullptr, "1.23456789012345E-05", 1.23456789012345E-05, false, true},
};

// The locales of the tables: a point, a comma, and the Arabic separator U+066B (Arabic and
// Persian, whose digits are not ASCII: the boxes take and show ASCII digits).
const QLocale TableLocales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::French, QLocale::France), QLocale(QLocale::Arabic, QLocale::Egypt),
                                QLocale(QLocale::Persian, QLocale::Iran)};

// One number field: its box (for the grid, the editor is found once the grid opens it), the
// number it holds now, how it takes numbers, and how it is given a value.
struct NumberField {
    QString name;
    QWidget* typedInto;
    std::function<std::optional<double>()> stored;
    std::function<void(double)> set;
    bool whole;
    bool isSigned;
    double largest = std::numeric_limits<double>::infinity();
    int maxLength = 32767;
    QScrollBar* spinner = nullptr;
};

// The stored number a field should hold after the entry; NaN when the field must refuse it.
double expectedValue(const NumberField& field, const Entry& entry)
{
    if (field.whole || std::isnan(entry.meant) || (entry.signedOnly && !field.isSigned) ||
        (entry.pasted && QByteArray(entry.pasted).trimmed().size() > field.maxLength))
        return Refused;
    return std::min(entry.meant, field.largest);
}

// An edit of a whole number in a box with a spinner that holds 30: keys after a click into the
// box (which selects all), then Tab.
struct SpinnerEdit {
    const char* name;
    std::vector<std::variant<Qt::Key, const char*>> keys;
    int meant;  // AboveMaximum: nines, as many as the box takes (at most five)
};
constexpr int AboveMaximum = -1;

const SpinnerEdit SpinnerEdits[] = {
    {"Home, Delete, 5", {Qt::Key_Home, Qt::Key_Delete, "5"}, 50},
    {"05", {"05"}, 5},
    {"07", {"07"}, 7},
    {"emptied, then 12", {Qt::Key_Delete, "12"}, 12},
    {"above the maximum", {}, AboveMaximum},
};

class NumberFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&window);
        settings = new config::ctlSettings(shell.context(), host);
        runPanel = new runcontrol::ctlRun(shell.context(), host);
        grid = new WdGrid;
        elsewhere = new QPushButton(QStringLiteral("&Elsewhere"));
        for (QWidget* part : {static_cast<QWidget*>(settings), static_cast<QWidget*>(runPanel),
                              static_cast<QWidget*>(grid), static_cast<QWidget*>(elsewhere)})
            layout->addWidget(part);
        window.resize(1400, 900);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void TearDown() override
    {
        for (const std::shared_ptr<::Run>& made : runs)
            made->Dispose(true);
    }

    std::shared_ptr<::Run> createRun(const testruns::SmallRunOptions& options)
    {
        runs.push_back(testruns::createSmallRun(dir.filePath(QStringLiteral("run%1.dov").arg(runs.size())), options));
        return runs.back();
    }

    template <class Control>
    Control* find(QWidget& parent, const char* name, int index = -1) const
    {
        for (Control* control : parent.findChildren<Control*>(QString::fromLatin1(name)))
            if (index < 0 || control->property("Index").toInt() == index)
                return control;
        ADD_FAILURE() << "no control " << name << "(" << index << ")";
        return nullptr;
    }

    // A time-series value is stored once the run's data are laid out with it, after the settings
    // panel's timer: the value last handed over for that (the host lays nothing out), else the run's.
    std::optional<double> appliedTimeSeries(int index, ::Run& run, const QString& key)
    {
        QTimer& timer = *find<QTimer>(*settings, "tmrUpdateTS");
        timer.setInterval(0);
        EXPECT_TRUE(QTest::qWaitFor([&timer] { return !timer.isActive(); }, 3000));
        const std::vector<shelltest::PanelEvent>& events = host.events();
        for (auto event = events.rbegin(); event != events.rend(); ++event)
            if (event->name == u"TimeSeriesValuesChanged")
                return index == config::opvals::EmbeddingDimension ? event->embeddingDimension
                       : index == config::opvals::DelayTime        ? event->delayTime
                                                                   : event->testingSamples;
        return shell::numberOf(valueOf(run, key));
    }

    // The settings panel's number fields of the run, each on its tab, enabled and shown.
    std::vector<NumberField> settingsFields(const std::shared_ptr<::Run>& run, bool timeSeries)
    {
        std::vector<NumberField> fields;
        for (const SettingsField& field : config::SettingsFields()) {
            if (field.kind != config::FieldControl::TextBox || field.keys == KeyFilterKind::None)
                continue;
            const QString control = QLatin1String(field.control);
            const bool seriesField = control == u"txtOpVals" && (field.index == config::opvals::EmbeddingDimension ||
                                                                 field.index == config::opvals::DelayTime ||
                                                                 field.index == config::opvals::TestingPredictions);
            if (seriesField != timeSeries || (control == u"txtOpVals" && field.index == config::opvals::MaxComplexity))
                continue;
            QLineEdit* box = find<QLineEdit>(*settings, field.control, field.index);
            const QString key = config::FieldKey(field);
            const bool rate = control == u"txtGeneOps" || control == u"txtNCGeneOps";
            const bool isSigned = field.keys == KeyFilterKind::SignedDigits ||
                                  field.keys == KeyFilterKind::SignedNumber || control == u"txtNCVals";
            // The bounds take whole numbers while the constants are integers.
            const bool whole = control == u"txtNCVals"
                                   ? find<QComboBox>(*settings, "cmbNCType")->currentData().toInt() == 0
                                   : field.keys == KeyFilterKind::Digits || field.keys == KeyFilterKind::SignedDigits;
            fields.push_back({control + (field.index >= 0 ? QString("(%1)").arg(field.index) : QString()), box,
                              [run, key, seriesField, index = field.index, this] {
                                  return seriesField ? appliedTimeSeries(index, *run, key)
                                                     : shell::numberOf(valueOf(*run, key));
                              },
                              [box, tab = field.tab, this](double value) {
                                  // On its tab, enabled whatever the enable rules of the run say.
                                  find<QTabWidget>(*settings, "sstSettings")->setCurrentIndex(tab);
                                  for (QWidget* part = box; part != settings; part = part->parentWidget())
                                      part->setEnabled(true);
                                  box->setText(LocaleNumber().write(value));
                              },
                              whole, isSigned, rate ? 1.0 : std::numeric_limits<double>::infinity(), box->maxLength(),
                              field.spinner ? find<QScrollBar>(*settings, field.spinner, field.index) : nullptr});
        }
        return fields;
    }

    NumberField stopValue(const std::shared_ptr<::Run>& run)
    {
        QLineEdit* box = find<QLineEdit>(*runPanel, "txtStopValue");
        return {QStringLiteral("txtStopValue"),
                box,
                [run] { return shell::numberOf(valueOf(*run, "run_status#StopValue")); },
                [box](double value) { box->setText(LocaleNumber().write(value)); },
                false,
                false,
                std::numeric_limits<double>::infinity(),
                box->maxLength()};
    }

    // A real column of the grid, as the constants of a seed are edited.
    NumberField gridColumn(const QLocale& locale)
    {
        grid->SetNumberLocale(locale);
        grid->SetCols(2);
        grid->SetRows(2);
        grid->SetColumnType(1, 3);
        grid->SetTextMatrix(1, 0, QStringLiteral("c0"));
        return {QStringLiteral("grid"),
                grid->grid(),
                [this, locale] { return LocaleNumber(locale).read(grid->TextMatrix(1, 1)); },
                [this, locale](double value) { grid->SetTextMatrix(1, 1, LocaleNumber(locale).write(value)); },
                false,
                true};
    }

    // Types or pastes the entry into the field and leaves it; the tip in sight once the focus has
    // arrived elsewhere, or NoTip.
    QString enter(const NumberField& field, const Entry& entry)
    {
        QCoreApplication::processEvents();
        boxinput::hideTipNow();
        QString tip = NoTip;
        const bool isGrid = field.typedInto == grid->grid();
        if (isGrid) {
            grid->SetRow(1);
            grid->SetCol(1);
        }
        field.typedInto->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), field.typedInto);
        if (entry.keys) {
            if (auto* box = qobject_cast<QLineEdit*>(field.typedInto))
                box->selectAll();
            // Each key goes where the focus is: in the grid the first one opens the editor.
            for (const char* key = entry.keys; *key; ++key)
                QTest::keyClick(QApplication::focusWidget(), *key);
        } else {
            if (isGrid) {
                short open = 0;
                grid->GridEdit(open);
            }
            auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            EXPECT_NE(box, nullptr);
            if (box)
                box->selectAll();
            QGuiApplication::clipboard()->setText(QString::fromLatin1(entry.pasted));
            if (entry.byMenu && box) {
                // Seen as the menu closes: leaving the box next hides it.
                boxinput::pasteByMenu(*box);
                tip = QToolTip::isVisible() ? QToolTip::text() : NoTip;
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            }
        }
        elsewhere->setFocus();
        QCoreApplication::processEvents();
        return QToolTip::isVisible() ? QToolTip::text() : tip;
    }

    // Every entry in every field: the value typed is stored and shown, or a tip says why not and
    // the field keeps its value.
    void enterAll(const std::vector<NumberField>& fields, const QLocale& locale, const QString& shownIn = {})
    {
        const LocaleNumber number(locale);
        for (const NumberField& field : fields) {
            const double old = field.whole ? 3 : 0.25;
            for (const Entry& entry : Entries) {
                SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\"%4")
                                 .arg(locale.name(), field.name,
                                      QString::fromLatin1(entry.keys ? entry.keys : entry.pasted),
                                      entry.byMenu ? QStringLiteral(" by the menu") : QString())
                                 .toStdString());
                field.set(old);
                ASSERT_EQ(field.stored(), old);
                const QString tip = enter(field, entry);
                const double expected = expectedValue(field, entry);
                const QString shown =
                    shownIn.isEmpty() ? qobject_cast<QLineEdit*>(field.typedInto)->text() : grid->TextMatrix(1, 1);
                if (std::isnan(expected)) {
                    EXPECT_EQ(field.stored(), old);
                    EXPECT_EQ(shown, number.write(old));
                    EXPECT_NE(tip, NoTip);
                } else {
                    ASSERT_TRUE(field.stored().has_value());
                    EXPECT_DOUBLE_EQ(*field.stored(), expected);
                    // A box shows the stored value as the user writes it; a cell is the stored value.
                    if (shownIn.isEmpty())
                        EXPECT_EQ(shown, number.write(expected));
                    else
                        EXPECT_EQ(number.read(shown), expected) << shown.toStdString();
                    EXPECT_EQ(tip, NoTip);
                }
            }
        }
    }

    void expectNoErrorReports()
    {
        for (const shelltest::ErrorReport& report : shell.errors().reports)
            ADD_FAILURE() << report.number << " " << report.source.toStdString() << " "
                          << report.description.toStdString();
    }

    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    QTemporaryDir dir;
    std::vector<std::shared_ptr<::Run>> runs;
    QWidget window;
    config::ctlSettings* settings = nullptr;
    runcontrol::ctlRun* runPanel = nullptr;
    WdGrid* grid = nullptr;
    QPushButton* elsewhere = nullptr;
};

}  // namespace

TEST_F(NumberFieldsTest, EveryNumberFieldStoresWhatWasTypedOrKeepsItsValueAndSaysWhy)
{
    // The machine may lack these locales; the program reads numbers through Qt's default locale.
    for (const QLocale& locale : TableLocales) {
        testruns::SmallRunOptions options;
        options.constants = true;
        options.testingSet = true;
        const std::shared_ptr<::Run> run = createRun(options);
        options.timeSeries = true;
        options.seriesValues = 60;
        const std::shared_ptr<::Run> series = createRun(options);
        const ScopedLocale scoped(locale);
        shell.context().setDecimalSeparator(locale.decimalPoint());

        settings->Init(run);
        find<QCheckBox>(*settings, "chkUseNCs")->setChecked(true);
        // Floating-point bounds take signed numbers.
        QComboBox& constantType = *find<QComboBox>(*settings, "cmbNCType");
        constantType.setCurrentIndex(constantType.findData(1));
        enterAll(settingsFields(run, false), locale);
        // Integer bounds take whole numbers.
        constantType.setCurrentIndex(constantType.findData(0));
        std::vector<NumberField> bounds;
        for (const NumberField& field : settingsFields(run, false))
            if (field.name.startsWith(u"txtNCVals"))
                bounds.push_back(field);
        enterAll(bounds, locale);

        settings->Init(series);
        // The "0" on the way to "0.05" is below the delay's spinner: it waits, and lays out no series.
        enterAll(settingsFields(series, true), locale);
        find<QTimer>(*settings, "tmrUpdateTS")->stop();

        runPanel->Init(run);
        enterAll({stopValue(run)}, locale);

        enterAll({gridColumn(locale)}, locale, QStringLiteral("grid"));
    }
    expectNoErrorReports();
}

TEST_F(NumberFieldsTest, WholeNumbersWithASpinnerWaitBelowTheMinimumAndAreKeptInRangeWhenLeft)
{
    testruns::SmallRunOptions options;
    options.constants = true;
    const std::shared_ptr<::Run> run = createRun(options);
    options.timeSeries = true;
    // Long enough for a delay of 50 with room for the embedding dimension and the predictions.
    options.seriesValues = 1200;
    const std::shared_ptr<::Run> series = createRun(options);
    for (const bool timeSeries : {false, true}) {
        settings->Init(timeSeries ? series : run);
        find<QCheckBox>(*settings, "chkUseNCs")->setChecked(true);
        for (const NumberField& field : settingsFields(timeSeries ? series : run, timeSeries)) {
            if (!field.spinner)
                continue;
            auto& box = *qobject_cast<QLineEdit*>(field.typedInto);
            const int largest = field.spinner->maximum() - 1;
            for (const SpinnerEdit& edit : SpinnerEdits) {
                SCOPED_TRACE(QStringLiteral("%1 %2").arg(field.name, edit.name).toStdString());
                field.set(30);
                ASSERT_EQ(field.stored(), 30);
                const QString nines(std::min(box.maxLength(), 5), u'9');
                if (edit.meant == AboveMaximum && nines.toInt() <= largest) {
                    // The box takes too few characters for a number above its maximum.
                    continue;
                }
                QToolTip::hideText();
                box.setFocus();
                box.selectAll();
                for (const auto& key : edit.keys) {
                    if (std::holds_alternative<Qt::Key>(key))
                        QTest::keyClick(&box, std::get<Qt::Key>(key));
                    else
                        QTest::keyClicks(&box, QString::fromLatin1(std::get<const char*>(key)));
                }
                if (edit.meant == AboveMaximum) {
                    QTest::keyClicks(&box, nines);
                    // Typed, a number stays as it is, above the maximum too, until it is committed.
                    EXPECT_EQ(box.text(), nines);
                    EXPECT_EQ(field.stored(), 30);
                }
                QTest::keyClick(&box, Qt::Key_Tab);
                QCoreApplication::processEvents();
                EXPECT_NE(QApplication::focusWidget(), &box);
                const int expected = edit.meant == AboveMaximum ? largest : edit.meant;
                EXPECT_EQ(field.stored(), expected);
                EXPECT_EQ(box.text(), QString::number(expected));
                EXPECT_EQ(field.spinner->value(), field.spinner->maximum() - expected);
                EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
            }
            // Emptied and left, the box takes the spinner's minimum.
            field.set(30);
            box.setFocus();
            box.selectAll();
            QTest::keyClick(&box, Qt::Key_Delete);
            EXPECT_EQ(field.stored(), 30);
            elsewhere->setFocus();
            EXPECT_EQ(box.text(), QString::number(field.spinner->minimum()));
            EXPECT_EQ(field.stored(), field.spinner->minimum());
        }
        find<QTimer>(*settings, "tmrUpdateTS")->stop();
    }
    EXPECT_TRUE(shell.prompter().prompts().empty());
    expectNoErrorReports();
}

TEST_F(NumberFieldsTest, TheWizardsDigitBoxesTakeAPasteOnlyWhenItIsAWholeNumber)
{
    const struct {
        const char* pasted;
        bool taken;
    } pastes[] = {{"1e3", false}, {" 0,5 ", false}, {"-3", false}, {" 12 ", true}};
    int checked = 0;
    shell.prompter().onModal([&](QDialog& wizard) {
        wizard.show();
        wizard.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&wizard));
        std::vector<QLineEdit*> boxes;
        for (const char* name : {"txtDelayTime", "txtEmbeddDim", "txtTestingSamples"})
            boxes.push_back(find<QLineEdit>(wizard, name));
        for (const int set : {1, 2})
            boxes.push_back(find<QLineEdit>(wizard, "txtSamples", set));
        for (QLineEdit* box : boxes) {
            // On its step, shown and enabled whatever the wizard's rules say.
            for (QWidget* part = box; part != &wizard; part = part->parentWidget()) {
                part->setEnabled(true);
                if (auto* steps = qobject_cast<QStackedWidget*>(part->parentWidget()))
                    steps->setCurrentWidget(part);
            }
            for (const auto& paste : pastes) {
                for (const bool byMenu : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("%1 \"%2\"%3")
                                     .arg(box->objectName(), QString::fromLatin1(paste.pasted),
                                          byMenu ? QStringLiteral(" by the menu") : QString())
                                     .toStdString());
                    box->setText(QStringLiteral("7"));
                    box->setFocus();
                    box->selectAll();
                    QCoreApplication::processEvents();
                    boxinput::hideTipNow();
                    QGuiApplication::clipboard()->setText(QString::fromLatin1(paste.pasted));
                    if (byMenu)
                        boxinput::pasteByMenu(*box);
                    else
                        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                    const QString trimmed = QString::fromLatin1(paste.pasted).trimmed();
                    if (paste.taken) {
                        EXPECT_EQ(box->text(), trimmed);
                        EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
                    } else {
                        EXPECT_EQ(box->text(), "7");
                        EXPECT_TRUE(QToolTip::isVisible());
                        EXPECT_EQ(QToolTip::text(),
                                  shell::RefusedNumberText(trimmed, true, QStringLiteral("the field"), "7"));
                    }
                    ++checked;
                }
            }
        }
        return static_cast<int>(QDialog::Rejected);
    });
    Brevant::ctLWiz wizard;
    wizard.SetErrObj(&shell.context().errObj());
    wizard.SetPrompter(&shell.prompter());
    wizard.Start();
    EXPECT_EQ(checked, 5 * 4 * 2);
    EXPECT_TRUE(wizard.TempRunPath().isEmpty());
    expectNoErrorReports();
}
