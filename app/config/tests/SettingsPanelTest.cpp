// The panel's frame: loading a run, the panel protocol, the write-back and its failures.
#include "SettingsPanelFixture.h"

#include "config/core/SettingsFields.h"

#include "objectmodel/Model.h"
#include "utilities/NumberedError.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QStringList>
#include <QTest>

using namespace config;

namespace {

// Reads the texts in list order, so that the last item can be checked as well as the number of
// items.
QStringList itemsOf(const QComboBox& pList)
{
    QStringList items;
    for (int i = 0; i < pList.count(); ++i)
        items << pList.itemText(i);
    return items;
}

}  // namespace

TEST_F(SettingsPanelTest, ListsTheFitnessFunctionsOfTheCategoryAndSelectsTheStoredOne)
{
    const struct {
        int category;
        int errorType;
        int items;
        const char* selected;
    } cases[] = {
        {Classification, SensitivitySpecificty, 11, "Sensitivity/Specificity"},
        {Classification, Custom, 11, "Custom"},
        {FunctionFinding, MAE, 12, "MAE"},
        {TimeSeries, Custom, 12, "Custom"},
        // A stored value the list does not hold leaves its first item.
        {FunctionFinding, NumberOfHits, 12, "Relative with SR"},
    };
    // One run serves all rows: each row overwrites both parameters and loads the run again, so the
    // list must be rebuilt when the category changes and not just added to.
    run = createRun();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        putValue(*run, "set_gen", "ProblemCategory", static_cast<int16_t>(c.category), vbInteger);
        putValue(*run, "set_ff", "ErrorType", static_cast<int16_t>(c.errorType), vbInteger);
        panel->Init(run);
        const QStringList items = itemsOf(*list("cmbErrorType"));
        EXPECT_EQ(items.size(), c.items);
        EXPECT_EQ(items.last(), "Custom");
        EXPECT_EQ(list("cmbErrorType")->currentText(), c.selected);
        EXPECT_EQ(list("cmbCategoria")->currentData().toInt(), c.category);
        // The category's list holds the right entry but isn't shown, so the stored category can be
        // read from it while the user can't change it there.
        EXPECT_TRUE(list("cmbCategoria")->isHidden());
    }
    // Covers the last row too: a stored value that isn't in the list is no error.
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(SettingsPanelTest, FieldsWithoutTheirParameterShowTheirResetValue)
{
    loadRun();
    // Makes sure that the run really lacks the parameter, as otherwise the 1 below could be a
    // stored value.
    ASSERT_FALSE(stored("set_gen#ACIGenerations").isValid());
    for (const int index : {opvals::ACIGenerations, opvals::ACICycles, opvals::MaxComplexity})
        EXPECT_EQ(opVal(index)->text(), "1") << index;
    // The spinner stands at its maximum less the number.
    EXPECT_EQ(spinner(opvals::ACIGenerations)->value(), 32766);
    EXPECT_EQ(opVal(opvals::Genes)->text(), "3");
    // The same rule for a field that has its parameter: the spinner's maximum is 65, and 65 - 3 is
    // 62. A vertical scroll bar's value falls as it moves up, so this way the number rises.
    EXPECT_EQ(spinner(opvals::Genes)->value(), 62);
    EXPECT_EQ(opVal(opvals::Precision)->text(), "0.01");

    // A series in testing mode without its number of testing predictions.
    testruns::SmallRunOptions series;
    series.timeSeries = true;
    series.testingSet = true;
    run = createRun(series);
    ASSERT_EQ(stored("set_gen#tsIsTesting").toInt(), 1);
    // The parameter has to go before Init, which is when the panel reads it and falls back to 10.
    removeParameter("set_gen#tsTestSamples");
    panel->Init(run);
    EXPECT_EQ(opVal(opvals::TestingPredictions)->text(), "10");
    EXPECT_EQ(spinner(opvals::TestingPredictions)->minimum(), 1);
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(SettingsPanelTest, InitWritesNothingBackAndAnEditWritesEveryFieldAndTheModelsStructure)
{
    run = createRun();
    addModel();
    const std::shared_ptr<Model> model = run->RunModels()->CurrentModel();
    // 45 is the character code of "-", the linking function that the model reports below. It
    // differs from the run's "+", so a write to the model becomes visible.
    model->SetSpecialValues(QStringLiteral("45"), 3, 6);
    // Adding a model may have marked the run as changed; cleared here, the flag can only be set by
    // what the panel does.
    run->SetIsDirty(false);
    const QString before = run->Parameters()->ToXml();

    panel->Init(run);
    // Init fills the boxes, and a filled box looks like an edit. The unchanged XML shows that
    // these changes aren't taken for the user's.
    EXPECT_EQ(run->Parameters()->ToXml(), before);
    EXPECT_FALSE(run->IsDirty());
    EXPECT_EQ(model->LinkingFunction(), "-");
    EXPECT_TRUE(events.names().isEmpty());

    // The number of chromosomes invalidates nothing: no question, no event.
    opVal(opvals::Chromosomes)->setText(QStringLiteral("50"));
    // setText alone is enough, with no Enter and no change of focus: the write-back follows the
    // change of the text.
    EXPECT_EQ(stored("set_gen#Chromosomes").toInt(), 50);
    // Every field went in, those the run lacked included.
    EXPECT_EQ(stored("set_gen#ACIGenerations").toInt(), 1);
    EXPECT_EQ(stored("set_gop#Mutation").toDouble(), 0.1);
    EXPECT_TRUE(run->IsDirty());
    // The write-back also gives the current model the run's structure, so "-" has become "+".
    EXPECT_EQ(model->LinkingFunction(), "+");
    EXPECT_TRUE(events.names().isEmpty());
}

TEST_F(SettingsPanelTest, RestoreSelectsTheTabAndLoadsTheRunEvenWhenTheTabIsRefused)
{
    run = createRun();
    // The text is what Status() returned earlier: the index of the selected tab.
    panel->Restore(run, QStringLiteral("2"));
    EXPECT_EQ(panel->Status(), "2");
    EXPECT_EQ(opVal(opvals::Genes)->text(), "3");
    // Restore changes the tab without a StatusChanged event, unlike a change made by the user.
    EXPECT_TRUE(events.names().isEmpty());

    // Changed behind the panel's back, so that the box can show 5 only if the refused Restore
    // below has still loaded the run.
    putValue(*run, "set_gen", "Genes", 5, vbLong);
    try {
        // The panel has the tabs 0 to 3, so 7 is refused with an error, and the tab selected
        // before stays.
        panel->Restore(run, QStringLiteral("7"));
        ADD_FAILURE() << "no error";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 40001);
        EXPECT_EQ(error.source(), "DOVRegressionTool_ctlSettings_Restore");
    }
    EXPECT_EQ(panel->Status(), "2");
    EXPECT_EQ(opVal(opvals::Genes)->text(), "5");
    EXPECT_EQ(panel->CurrentRun(), run);
}

TEST_F(SettingsPanelTest, TabsReportTheirIndexAndShowTheDefaultsButtonWhereRatesAre)
{
    loadRun();
    QTabWidget& tabs = *panel->findChild<QTabWidget*>(QStringLiteral("sstSettings"));
    QPushButton& defaults = *find<QPushButton>("cmdDefaults");
    EXPECT_EQ((QStringList{tabs.tabText(0), tabs.tabText(1), tabs.tabText(2), tabs.tabText(3)}),
              (QStringList{"General Settings", "Fitness Function ", "Genetic Operators", "Numerical Constants"}));
    // The button shows on the two tabs with rates, and on the constants' tab it is enabled only
    // while constants are in use. Between the two rows for tab 3 the tab doesn't change, so there
    // the check box by itself has to enable the button.
    const struct {
        int tab;
        bool constants;
        bool shown;
        bool enabled;
    } cases[] = {{1, false, false, false},
                 {2, false, true, true},
                 {3, false, true, false},
                 {3, true, true, true},
                 {0, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        find<QCheckBox>("chkUseNCs")->setChecked(c.constants);
        tabs.setCurrentIndex(c.tab);
        EXPECT_EQ(events.last("StatusChanged").text, QString::number(c.tab));
        EXPECT_EQ(panel->Status(), QString::number(c.tab));
        EXPECT_EQ(!defaults.isHidden(), c.shown);
        EXPECT_EQ(defaults.isEnabled(), c.enabled);
    }
}

TEST_F(SettingsPanelTest, TabbingScrollsOnlyAsFarAsTheFocusedBoxAndEachTabShowsFromItsLeftEdge)
{
    loadRun();
    QTabWidget& tabs = *panel->findChild<QTabWidget*>(QStringLiteral("sstSettings"));
    tabs.setCurrentIndex(GeneticOperatorsTab);
    // Smaller than the tabs need: the surface scrolls both ways.
    panel->resize(260, 180);
    panel->show();
    // The scroll ranges come from the layout, which is settled only once the shown panel has
    // processed its events.
    QCoreApplication::processEvents();
    auto* scroller = panel->findChild<QScrollArea*>(QStringLiteral("surfaceScroller"));
    ASSERT_NE(scroller, nullptr);
    QScrollBar& across = *scroller->horizontalScrollBar();
    ASSERT_GT(across.maximum(), 0);

    QPushButton& defaults = *find<QPushButton>("cmdDefaults");
    find<QLineEdit>("txtGeneOps", 0)->setFocus();
    // The limit of 40 keeps the loop from running on if Tab never reaches the button; the
    // assertion below then reports it.
    for (int i = 0; i < 40 && panel->focusWidget() != &defaults; ++i)
        QTest::keyClick(panel->focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(panel->focusWidget(), &defaults);
    // The button's right edge meets the view's: scrolled that far and no further.
    const int right = defaults.mapTo(scroller->widget(), QPoint(defaults.width() - 1, 0)).x();
    // right is the button's last pixel, counted from 0, hence the + 1. With right = 299 and a view
    // 240 wide, the surface must stand at 60.
    EXPECT_EQ(across.value(), right + 1 - scroller->viewport()->width());

    for (const int tab : {NumericalConstantsTab, GeneralTab}) {
        SCOPED_TRACE(tab);
        tabs.setCurrentIndex(tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(across.value(), 0);
        // Scrolls fully to the right, so that the 0 expected in the next round proves that the tab
        // change moved it back.
        across.setValue(across.maximum());
    }
}

TEST_F(SettingsPanelTest, DefaultsWriteTheRatesOfTheShownTab)
{
    loadRun();
    // The button acts on the shown tab, so the tab must be selected before the click.
    panel->findChild<QTabWidget*>(QStringLiteral("sstSettings"))->setCurrentIndex(GeneticOperatorsTab);
    find<QPushButton>("cmdDefaults")->click();
    EXPECT_EQ(find<QLineEdit>("txtGeneOps", 0)->text(), "0.044");
    EXPECT_EQ(stored("set_gop#Mutation").toDouble(), 0.044);
    EXPECT_EQ(stored("set_gop#OnePointRec").toDouble(), 0.3);
    // The constants' rates stay.
    EXPECT_EQ(stored("set_ncs#NCmutation").toDouble(), 0.05);
}

TEST_F(SettingsPanelTest, AFailureWhileLoadingIsReportedAndLaterEditsAreStillWritten)
{
    run = createRun();
    // Text that can't be converted to a number makes Init fail partway through the fields.
    putValue(*run, "set_gen", "Chromosomes", QStringLiteral("many"), vbString);
    panel->Init(run);
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].source, "DOVRegressionTool_ctlSettings_Init");
    EXPECT_EQ(shell.errors().reports[0].number, 13);

    // Init holds back the write-back while it fills the boxes. This edit shows that the hold is
    // also lifted when loading fails; otherwise the panel would silently drop later input.
    opVal(opvals::Head)->setText(QStringLiteral("8"));
    EXPECT_EQ(stored("set_gen#Head").toInt(), 8);

    // Unhandled, the failure reaches the caller.
    shell.errors().handled = false;
    EXPECT_THROW(panel->Init(run), NumberedError);
    // The same must hold when the error leaves Init as an exception.
    opVal(opvals::Head)->setText(QStringLiteral("9"));
    EXPECT_EQ(stored("set_gen#Head").toInt(), 9);
}

TEST_F(SettingsPanelTest, AFailedWriteBackIsReported)
{
    loadRun();
    addModel();
    // The run has a single model, so index 7 points at none and the part of the write-back that
    // updates the current model fails.
    run->RunModels()->SetCurrentModelIndex(7);
    opVal(opvals::Chromosomes)->setText(QStringLiteral("40"));
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    // The source names the edit handler, not Init: the failure comes from the user's change and is
    // reported there instead of leaving setText.
    EXPECT_EQ(shell.errors().reports[0].source, "DOVRegressionTool_ctlSettings_SettingsEdited");
    // The parameters went in before the model failed.
    EXPECT_EQ(stored("set_gen#Chromosomes").toInt(), 40);
}

TEST_F(SettingsPanelTest, HidingReleasesTheRun)
{
    loadRun();
    panel->show();
    panel->hide();
    EXPECT_EQ(panel->CurrentRun(), nullptr);
    // A count of 3 would mean that the hidden panel still holds the run.
    EXPECT_EQ(run.use_count(), 2);  // the test's and the fixture's list
    // The focus leaves a number box only after the run has gone: nothing to do, nothing to report.
    emit opVal(opvals::Chromosomes)->editingFinished();
    QLineEdit& rate = *find<QLineEdit>("txtNCGeneOps", 0);
    // 5 lies outside the 0 to 1 of a rate, so leaving the box has a value to object to, but no run
    // to apply it to.
    rate.setText(QStringLiteral("5"));
    emit rate.editingFinished();
    EXPECT_TRUE(shell.errors().reports.empty());
}
