// The run templates of the program folder: the category run template a new run is copied from,
// and the complexity templates the run-name step offers.
#include "RunTemplates.h"
#include "TemplateFile.h"
#include "WizardFixtures.h"

#include "datasets/DataFileChecker.h"
#include "objectmodel/FunctionSet.h"
#include "objectmodel/Run.h"

#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

using namespace Brevant;
using wizardtest::ProgramFolder;

namespace {

// Lets a test compare a failure by its number. A body that returns normally gives 0, so expecting
// a nonzero number also fails when nothing is raised. Exceptions that are not a NumberedError pass
// through and fail the test by themselves.
long raisedNumber(const std::function<void()>& body)
{
    try {
        body();
    } catch (const NumberedError& error) {
        return error.number();
    }
    return 0;
}

}  // namespace

TEST(TemplateFileTest, TheFirstNameInOrderWhoseCategoryAndRangeFitIsChosen)
{
    // Has to exist before the TemplateFile below, which lists the templates folder of whatever
    // program folder is in force when it is constructed.
    ProgramFolder folder;
    // Seven files but only five records: ConversionTemplate.tpl is passed over although it ends in
    // .tpl, and FF_1_9.txt has the wrong extension. CL_2_3.tpl is added third yet comes back
    // first, so the order is by name and not by creation.
    for (const char* name : {"FF_5_20.tpl", "FF_1_10.tpl", "CL_2_3.tpl", "TS_1_1000.tpl", "XX_30_40.tpl",
                             "ConversionTemplate.tpl", "FF_1_9.txt"})
        folder.addEmptyFile(name);
    const TemplateFile templates;
    ASSERT_EQ(templates.Records().size(), 5u);
    EXPECT_EQ(templates.Records().front().Name, "CL_2_3.tpl");

    struct Case {
        int terminals;
        ProblemCategoryEnum category;
        QString name;
    };
    // Both ends of a range belong to it: 1 and 20 still find a function finding template, and 2
    // and 3 both find CL_2_3.tpl. One step outside, as with 21, or 1 and 4 for classification,
    // gives an empty path instead of an error.
    const Case cases[] = {
        {7, FunctionFinding, "FF_1_10.tpl"},  // both ranges hold 7: the first name wins
        {1, FunctionFinding, "FF_1_10.tpl"},
        {20, FunctionFinding, "FF_5_20.tpl"},
        {21, FunctionFinding, ""},
        {35, FunctionFinding, "XX_30_40.tpl"},  // an unknown code counts as function finding
        {2, Classification, "CL_2_3.tpl"},
        {3, Classification, "CL_2_3.tpl"},
        {1, Classification, ""},
        {4, Classification, ""},
        {10, TimeSeries, "TS_1_1000.tpl"},
    };
    for (const Case& c : cases) {
        const QString path = templates.GetTemplatePath(c.terminals, c.category);
        // A found template comes back as a full path, so the expected name gets the folder in
        // front. An empty name in the table stands for "no template fits" and is compared without
        // the folder.
        EXPECT_EQ(path.isEmpty() ? QString() : path,
                  c.name.isEmpty() ? QString() : folder.templatesFolder() + "/" + c.name)
            << c.terminals << " " << c.category;
    }
}

TEST(TemplateFileTest, TheShippedTemplatesServeTheWidestFileTheChecksPass)
{
    // No ProgramFolder object is alive here, so this reads the real templates and not a test
    // folder. Raising kMaxVariables above the upper bound in the shipped template names makes this
    // test fail.
    const TemplateFile templates(TemplatesFolder());
    for (const ProblemCategoryEnum category : {FunctionFinding, Classification, TimeSeries})
        EXPECT_FALSE(templates.GetTemplatePath(DataFileChecker::kMaxVariables, category).isEmpty()) << category;
}

// Each block has its own ProgramFolder, whose destructor restores the environment before the next
// block starts, so one block's bad file name cannot cause the failure expected in another.
TEST(TemplateFileTest, AFolderWithoutTemplatesTooManyOrABadNameCannotBeListed)
{
    {
        ProgramFolder folder;
        folder.addEmptyFile("ConversionTemplate.tpl");
        // ConversionTemplate.tpl does not count as a run template, so a folder holding nothing
        // else fails like one without templates.
        EXPECT_EQ(raisedNumber([] { TemplateFile templates; }), 53);
    }
    {
        ProgramFolder folder;
        folder.addEmptyFile("FF_a_10.tpl");
        // A lower bound that is not a number makes the whole listing fail; the file is not
        // skipped.
        EXPECT_EQ(raisedNumber([] { TemplateFile templates; }), 13);
    }
    {
        ProgramFolder folder;
        folder.addEmptyFile("FF_1.tpl");
        // A name with only one bound fails with the same number as a bound that cannot be read.
        EXPECT_EQ(raisedNumber([] { TemplateFile templates; }), 13);
    }
    ProgramFolder folder;
    // Both %1 marks take the same value, so i = 7 gives FF_7_7.tpl. The loop fills the folder
    // exactly to the limit, which must still list; the one file added after it must tip the
    // listing into error 9.
    for (int i = 1; i <= TemplateFile::MaxTemplates; ++i)
        folder.addEmptyFile(QStringLiteral("FF_%1_%1.tpl").arg(i));
    EXPECT_EQ(TemplateFile().Records().size(), 101u);
    folder.addEmptyFile("FF_500_600.tpl");
    EXPECT_EQ(raisedNumber([] { TemplateFile templates; }), 9);
}

TEST(RunTemplatesTest, TheComplexityIndexIsTheNumberAfterTheCategoryAndRunTemplate)
{
    // The digit in front is the category and has no part in the result: 0RunTemplate4.tpl gives 4
    // and 2RunTemplate12.tpl gives 12. Text or nothing where the number belongs raises 13, while 0
    // is a readable number below the first level and raises 9.
    EXPECT_EQ(GetComplexityIndex("0RunTemplate4.tpl"), 4);
    EXPECT_EQ(GetComplexityIndex("2RunTemplate12.tpl"), 12);
    EXPECT_EQ(raisedNumber([] { GetComplexityIndex("0RunTemplateX.tpl"); }), 13);
    EXPECT_EQ(raisedNumber([] { GetComplexityIndex("0RunTemplate0.tpl"); }), 9);
    EXPECT_EQ(raisedNumber([] { GetComplexityIndex("0RunTemplate.tpl"); }), 13);
}

TEST(RunTemplatesTest, TheSliderCountsTheTemplatesAndDescriptionsStopAtTheFirstGap)
{
    // Category 0 has templates 1, 2 and 4, leaving a gap at 3. The slider maximum is the count, 3,
    // and not the highest number, 4. Template 4 still gets its name entry, but its description
    // stays empty because reading descriptions ends at the missing 3.
    ProgramFolder folder;
    folder.addComplexityTemplate("0RunTemplate1.tpl", "Complexity 1: head size 5, 1 genes, 30 chromosomes.");
    folder.addComplexityTemplate("0RunTemplate2.tpl", "Two");
    folder.addComplexityTemplate("0RunTemplate4.tpl", "Four");
    // In name order 1RunTemplate12.tpl comes before 1RunTemplate2.tpl, because the character 1
    // sorts before 2. Empty files are enough here, since the checks for this category look at
    // names and slider state and not at descriptions.
    folder.addEmptyFile("1RunTemplate12.tpl");
    folder.addEmptyFile("1RunTemplate2.tpl");

    const ComplexityTemplates functionFinding = LoadComplexityTemplates(folder.templatesFolder(), "0");
    EXPECT_TRUE(functionFinding.enabled);
    EXPECT_EQ(functionFinding.minimum, 1);
    EXPECT_EQ(functionFinding.maximum, 3);
    EXPECT_EQ(functionFinding.names[4], "0RunTemplate4.tpl");
    EXPECT_EQ(functionFinding.descriptions[1], "Complexity 1: head size 5, 1 genes, 30 chromosomes.");
    EXPECT_EQ(functionFinding.descriptions[2], "Two");
    EXPECT_EQ(functionFinding.descriptions[4], "");

    // Template 12 ends the scan before template 2; without template 1 the slider stays off.
    const ComplexityTemplates classification = LoadComplexityTemplates(folder.templatesFolder(), "1");
    EXPECT_FALSE(classification.enabled);
    EXPECT_EQ(classification.maximum, 2);
    EXPECT_EQ(classification.names[2], "");

    // A category without any template gives the same disabled slider, with its maximum at 2, as
    // one that lacks template 1.
    const ComplexityTemplates none = LoadComplexityTemplates(folder.templatesFolder(), "2");
    EXPECT_FALSE(none.enabled);
    EXPECT_EQ(none.maximum, 2);
}

TEST(RunTemplatesTest, WithoutACategoryRunTemplateTheBuildShowsTheInstallationMessage)
{
    // The two ways the listing can fail: no template at all, and 102, one more than the 101 that
    // can be listed. Both must reach the user as one message that differs only in its reason.
    for (int names : {0, 102}) {
        // Declared before the window, so it is destroyed after it: the window unloads while the
        // test's program folder is still in force.
        ProgramFolder folder;
        for (int i = 1; i <= names; ++i)
            folder.addEmptyFile(QStringLiteral("CL_%1_%1.tpl").arg(i));
        wizardtest::WizardWindow window;
        // The answer is queued before the build, which shows its message box inside the BuildRun
        // call.
        window.shell.prompter().answer(shell::MsgAnswer::OK);
        window.form->BuildRun();
        const QString reason = names == 0 ? ": no run template (*.tpl) found." : ": more than 101 run templates.";
        EXPECT_EQ(window.shell.prompter().messages(),
                  QStringList{"The installation of QEL is incorrect. Please reinstall the application.\r\n" +
                              folder.templatesFolder() + reason});
        EXPECT_EQ(window.shell.prompter().prompts().back().message.icon, shell::MsgIcon::Critical);
        // The failed build leaves no temporary run path, and the failure goes to the user only:
        // nothing may arrive in the error object as well.
        EXPECT_EQ(window.form->GetTempRunPath(), "");
        EXPECT_TRUE(window.shell.errors().reports.empty());
    }
}

namespace {

// The settings every shipped template holds, with their types: those that differ between
// templates are checked apart.
struct Setting {
    // Group and name joined by #, exactly as FindOrdinal looks the parameter up.
    const char* key;
    // Compared as text with the stored value, so the spelling counts: booleans are 0 or 1, and a
    // double is written 0.1 and not 0.10.
    const char* value;
    int32_t type;
};
// A row added here is required of all 30 shipped templates at once. A setting that depends on
// category or level belongs in the test body instead.
const Setting kSettings[] = {
    {"set_gen#LinkingFunction", "43", vbInteger},
    {"set_gen#tsIsTesting", "0", vbInteger},
    {"set_gen#tsEmbeddDim", "10", vbLong},
    {"set_gen#tsDelayTime", "1", vbLong},
    {"set_gen#tsTestSamples", "0", vbLong},
    {"set_gen#ACIEnabled", "0", vbBoolean},
    {"set_gen#ACIGenerations", "2000", vbLong},
    {"set_gen#ACICycles", "3", vbLong},
    {"set_gop#Mutation", "0.044", vbDouble},
    {"set_gop#Inversion", "0.1", vbDouble},
    {"set_gop#OnePointRec", "0.3", vbDouble},
    {"set_gop#TwoPointRec", "0.3", vbDouble},
    {"set_gop#GeneRec", "0.1", vbDouble},
    {"set_gop#GeneTransp", "0.1", vbDouble},
    {"set_gop#IS", "0.1", vbDouble},
    {"set_gop#RIS", "0.1", vbDouble},
    {"set_ff#SelectionRange", "100", vbDouble},
    {"set_ff#Precision", "0.01", vbDouble},
    {"set_ff#Threshold", "0.5", vbDouble},
    {"set_ff#CustomFitnessFunction", "", vbString},
    {"set_ff#CFFTimeout", "3000", vbDouble},
    {"set_ff#CFFTrainMaxFitness", "1000", vbDouble},
    {"set_ff#CFFTestMaxFitness", "1000", vbDouble},
    {"set_ncs#NCuse", "0", vbBoolean},
    {"set_ncs#NCnumconsts", "10", vbLong},
    {"set_ncs#NCtype", "1", vbInteger},
    {"set_ncs#NClbound", "-10", vbDouble},
    {"set_ncs#NCubound", "10", vbDouble},
    {"set_ncs#NCmutation", "0.01", vbDouble},
    {"set_ncs#NCdcMutation", "0.044", vbDouble},
    {"set_ncs#NCdcTransp", "0.1", vbDouble},
    {"set_ncs#NCdcInversion", "0.1", vbDouble},
    {"data#train_Samples", "0", vbLong},
    {"data#test_Samples", "0", vbLong},
    {"data#train_TerminalCount", "0", vbLong},
    {"data#test_TerminalCount", "0", vbLong},
    {"data#UseTestSet", "0", vbLong},
    {"data#train_Path", "", vbString},
    {"data#test_Path", "", vbString},
    {"UDF#UseUDFs", "0", vbBoolean},
    {"FF#UseMathFunctions", "1", vbBoolean},
    {"run_gen#RunName", "", vbString},
    {"run_gen#Author", "", vbString},
    {"run_gen#Comments", "", vbString},
    {"run_status#EvolveUntil", "0", vbInteger},
    {"run_status#StopValue", "1000", vbLong},
    {"run_status#PlotChart", "1", vbBoolean},
    {"run_status#BackupOnChange", "0", vbBoolean},
};

// Head, genes and chromosomes of the complexity levels 1 to 9.
const int kLevels[9][3] = {{5, 1, 30},   {6, 2, 30},   {7, 3, 30},   {8, 3, 50},  {10, 4, 50},
                           {12, 4, 100}, {14, 5, 100}, {16, 6, 200}, {20, 8, 500}};

// Gives 30 names: three category templates and nine levels for each of the three categories. It
// builds the names without looking at the folder, so a template that is not there shows up as a
// failed load and not as a test that silently disappears.
QStringList shippedTemplates()
{
    QStringList names{"FF_1_1000.tpl", "CL_1_1000.tpl", "TS_1_1000.tpl"};
    for (int category = 0; category < 3; ++category)
        for (int n = 1; n <= 9; ++n)
            names.append(QStringLiteral("%1RunTemplate%2.tpl").arg(category).arg(n));
    return names;
}

// The parameter is the bare file name; category and level are worked out from it in the test.
class ShippedTemplateTest : public ::testing::TestWithParam<QString> {};

}  // namespace

TEST_P(ShippedTemplateTest, HoldsTheSettingsAndFunctionsOfItsCategoryAndLevel)
{
    const QString name = GetParam();
    const QString path = TemplatesFolder() + "/" + name;
    const bool complexity = name.contains("RunTemplate");
    // 2RunTemplate7.tpl gives category 2 from its first character. Category templates go by their
    // letters: CL is 1, TS is 2 and the rest, here FF, is 0.
    const int category = complexity ? name.left(1).toInt() : name.startsWith("CL") ? 1 : name.startsWith("TS") ? 2 : 0;
    const int level = complexity ? GetComplexityIndex(name) : 3;  // category templates have level 3's shape
    // The leading :: is needed because inside a test body the plain name Run finds the member
    // function of testing::Test first.
    auto run = std::make_shared<::Run>();
    ASSERT_TRUE(run->Load(path, false));
    IDictionary& parameters = *run->Parameters();
    // FindOrdinal moves the dictionary to the key and Value() then reads the entry it stands on,
    // so the lookup has to come first. A failed ASSERT leaves only this lambda, so the remaining
    // settings are still checked.
    const auto expect = [&](const QString& key, const QString& value, int32_t type) {
        ASSERT_TRUE(parameters.FindOrdinal(key)) << key.toStdString();
        EXPECT_EQ(parameters.Value().Value.toString(), value) << key.toStdString();
        EXPECT_EQ(parameters.Value().Type, type) << key.toStdString();
    };
    for (const Setting& setting : kSettings)
        expect(setting.key, setting.value, setting.type);
    // Levels count from 1 and rows from 0: level 3 reads row 2, that is head 7, 3 genes and 30
    // chromosomes.
    const int* shape = kLevels[level - 1];
    expect("set_gen#ProblemCategory", QString::number(category), vbInteger);
    expect("set_ff#ErrorType", category == 1 ? "11" : "0", vbInteger);
    expect("set_gen#Head", QString::number(shape[0]), vbLong);
    expect("set_gen#Genes", QString::number(shape[1]), vbLong);
    expect("set_gen#Chromosomes", QString::number(shape[2]), vbLong);
    // Never below 6: level 3 with its 3 genes expects 6, and only level 9 with 8 genes expects
    // more.
    expect("set_gen#ACIMaxComplexity", QString::number(std::max(6, shape[1])), vbLong);

    // Both lists start with the four arithmetic operators, which is what the weight check below
    // relies on: the first four items weigh 4, the other five 1.
    const QStringList symbols = category == 1 ? QStringList{"+", "-", "*", "/", "Logi", "Min", "Max", "LT", "GT"}
                                              : QStringList{"+", "-", "*", "/", "Sqrt", "Exp", "Ln", "Sin", "Cos"};
    const std::vector<FunctionItem> items = run->FunctionSet()->FunctionItems();
    // Stops the test on a wrong count, since the loop indexes the nine symbols by item position.
    ASSERT_EQ(items.size(), 9u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Symbol, symbols[static_cast<int>(i)]);
        EXPECT_EQ(items[i].Weight, i < 4 ? 4 : 1);
        EXPECT_TRUE(items[i].Checked);
        EXPECT_EQ(items[i].ItemType, ftNative);
    }
    run->Dispose(true);

    // Ties the text shown to the user to the numbers checked above, so changing a level means
    // changing its row in kLevels, the template's settings and its description together.
    if (complexity) {
        EXPECT_EQ(ReadTemplateDescription(TemplatesFolder(), name),
                  QStringLiteral("Complexity %1: head size %2, %3 genes, %4 chromosomes.")
                      .arg(level)
                      .arg(shape[0])
                      .arg(shape[1])
                      .arg(shape[2]));
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramFolder, ShippedTemplateTest, ::testing::ValuesIn(shippedTemplates()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             // replace() changes the string in place and the parameter is const,
                             // hence the copy.
                             return QString(info.param).replace('.', '_').toStdString();
                         });
