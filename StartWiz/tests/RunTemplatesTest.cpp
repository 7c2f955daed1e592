// The run templates of the program folder: the category run template a new run is copied from,
// and the complexity templates the run-name step offers.
#include "RunTemplates.h"
#include "TemplateFile.h"
#include "WizardFixtures.h"


#include "utilities/NumberedError.h"

#include <QLineEdit>
#include <QSlider>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Brevant;
using wizardtest::ProgramFolder;

namespace {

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
    ProgramFolder folder;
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
        EXPECT_EQ(path.isEmpty() ? QString() : path, c.name.isEmpty() ? QString() : folder.templatesFolder() + "/" + c.name)
            << c.terminals << " " << c.category;
    }
}

TEST(TemplateFileTest, AFolderWithoutTemplatesTooManyOrABadNameCannotBeListed)
{
    {
        ProgramFolder folder;
        folder.addEmptyFile("ConversionTemplate.tpl");
        EXPECT_EQ(raisedNumber([] { TemplateFile templates; }), 53);
    }
    {
        ProgramFolder folder;
        folder.addEmptyFile("FF_a_10.tpl");
        EXPECT_EQ(raisedNumber([] { TemplateFile templates; }), 13);
    }
    {
        ProgramFolder folder;
        folder.addEmptyFile("FF_1.tpl");
        EXPECT_EQ(raisedNumber([] { TemplateFile templates; }), 13);
    }
    ProgramFolder folder;
    for (int i = 1; i <= TemplateFile::MaxTemplates; ++i)
        folder.addEmptyFile(QStringLiteral("FF_%1_%1.tpl").arg(i));
    EXPECT_EQ(TemplateFile().Records().size(), 101u);
    folder.addEmptyFile("FF_500_600.tpl");
    EXPECT_EQ(raisedNumber([] { TemplateFile templates; }), 9);
}

TEST(RunTemplatesTest, TheComplexityIndexIsTheNumberAfterTheCategoryAndRunTemplate)
{
    EXPECT_EQ(GetComplexityIndex("0RunTemplate4.tpl"), 4);
    EXPECT_EQ(GetComplexityIndex("2RunTemplate12.tpl"), 12);
    EXPECT_EQ(raisedNumber([] { GetComplexityIndex("0RunTemplateX.tpl"); }), 13);
    EXPECT_EQ(raisedNumber([] { GetComplexityIndex("0RunTemplate0.tpl"); }), 9);
    EXPECT_EQ(raisedNumber([] { GetComplexityIndex("0RunTemplate.tpl"); }), 13);
}

TEST(RunTemplatesTest, TheSliderCountsTheTemplatesAndDescriptionsStopAtTheFirstGap)
{
    ProgramFolder folder;
    folder.addComplexityTemplate("0RunTemplate1.tpl", "Complexity 1: head size 5, 1 genes, 30 chromosomes.");
    folder.addComplexityTemplate("0RunTemplate2.tpl", "Two");
    folder.addComplexityTemplate("0RunTemplate4.tpl", "Four");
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

    const ComplexityTemplates none = LoadComplexityTemplates(folder.templatesFolder(), "2");
    EXPECT_FALSE(none.enabled);
    EXPECT_EQ(none.maximum, 2);
}

TEST(RunTemplatesTest, WithoutACategoryRunTemplateTheBuildShowsTheInstallationMessage)
{
    for (int names : {0, 102}) {
        ProgramFolder folder;
        for (int i = 1; i <= names; ++i)
            folder.addEmptyFile(QStringLiteral("CL_%1_%1.tpl").arg(i));
        wizardtest::WizardWindow window;
        window.shell.prompter().answer(shell::MsgAnswer::OK);
        window.form->BuildRun();
        EXPECT_EQ(window.shell.prompter().messages(),
                  QStringList{"The installation of QEL is incorrect. Please reinstall the application."});
        EXPECT_EQ(window.shell.prompter().prompts().back().message.icon, shell::MsgIcon::Critical);
        EXPECT_EQ(window.form->GetTempRunPath(), "");
        EXPECT_TRUE(window.shell.errors().reports.empty());
    }
}
