// Numbers typed key by key and pasted into every number field of the settings panel, the run
// panel's stop value and a number column of the editable grid, under the C, German and French
// locales: each field stores what was typed, or says why not and keeps the value it held.
#include "config/core/SettingsFields.h"
#include "config/ctlSettings.h"
#include "dataview/WdGrid.h"
#include "runcontrol/ctlRun.h"

#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ScopedLocale.h"
#include "shelltest/ScriptedPrompter.h"
#include "shelltest/ShellTestContext.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "datasets/LocaleNumber.h"
#include "grid/FlexGridView.h"
#include "objectmodel/Run.h"
#include "shell/core/VariantNumbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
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

using config::KeyFilterKind;
using config::SettingsField;

namespace {

constexpr double Refused = std::numeric_limits<double>::quiet_NaN();
const QString NoTip = QStringLiteral("no tip");

// What the user does in a field: keys typed one by one, or a text pasted; then the field is left.
struct Entry {
    const char* keys;
    const char* pasted;
    // The number meant, for a field that takes signed real numbers.
    double meant;
    bool signedOnly = false;  // a negative number: refused by a field without a sign
};

const Entry Entries[] = {
    {".5", nullptr, 0.5},          {",5", nullptr, 0.5},     {"-.5", nullptr, -0.5, true}, {"0.05", nullptr, 0.05},
    {"0,05", nullptr, 0.05},       {"1e-3", nullptr, 0.001}, {"5.", nullptr, 5},           {".", nullptr, Refused},
    {"-", nullptr, Refused, true}, {"1e", nullptr, Refused}, {nullptr, " 0,5 ", 0.5},      {nullptr, "0.05", 0.05},
};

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
};

// The stored number a field should hold after the entry; NaN when the field must refuse it.
double expectedValue(const NumberField& field, const Entry& entry)
{
    if (field.whole || std::isnan(entry.meant) || (entry.signedOnly && !field.isSigned))
        return Refused;
    return std::min(entry.meant, field.largest);
}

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
                              [run, key] { return shell::numberOf(valueOf(*run, key)); },
                              [box, tab = field.tab, this](double value) {
                                  // On its tab, enabled whatever the enable rules of the run say.
                                  find<QTabWidget>(*settings, "sstSettings")->setCurrentIndex(tab);
                                  for (QWidget* part = box; part != settings; part = part->parentWidget())
                                      part->setEnabled(true);
                                  box->setText(LocaleNumber().write(value));
                              },
                              whole, isSigned, rate ? 1.0 : std::numeric_limits<double>::infinity()});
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
                false};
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
        QToolTip::hideText();
        QCoreApplication::processEvents();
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
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        }
        elsewhere->setFocus();
        QCoreApplication::processEvents();
        return QToolTip::isVisible() ? QToolTip::text() : NoTip;
    }

    // Every entry in every field: the value typed is stored and shown, or a tip says why not and
    // the field keeps its value. pMessages gives the message boxes that a field's own rules show
    // for what is typed on the way, each answered OK.
    void enterAll(const std::vector<NumberField>& fields, const QLocale& locale, const QString& shownIn = {},
                  const std::function<int(const NumberField&, const Entry&)>& pMessages = {})
    {
        const LocaleNumber number(locale);
        for (const NumberField& field : fields) {
            const double old = field.whole ? 3 : 0.25;
            for (const Entry& entry : Entries) {
                SCOPED_TRACE(
                    QStringLiteral("%1 %2 \"%3\"")
                        .arg(locale.name(), field.name, QString::fromLatin1(entry.keys ? entry.keys : entry.pasted))
                        .toStdString());
                field.set(old);
                ASSERT_EQ(field.stored(), old);
                for (int message = pMessages ? pMessages(field, entry) : 0; message > 0; --message)
                    shell.prompter().answer(shell::MsgAnswer::OK);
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
    for (const QLocale& locale :
         {QLocale::c(), QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)}) {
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
        // The "0" on the way to "0.05" is a delay that lays out no series.
        enterAll(settingsFields(series, true), locale, {}, [](const NumberField& field, const Entry& entry) {
            return field.name == u"txtOpVals(4)" && QByteArray(entry.keys ? entry.keys : "").startsWith("0") ? 1 : 0;
        });
        find<QTimer>(*settings, "tmrUpdateTS")->stop();

        runPanel->Init(run);
        enterAll({stopValue(run)}, locale);

        enterAll({gridColumn(locale)}, locale, QStringLiteral("grid"));
    }
    for (const shelltest::ErrorReport& report : shell.errors().reports)
        ADD_FAILURE() << report.number << " " << report.source.toStdString() << " " << report.description.toStdString();
}
