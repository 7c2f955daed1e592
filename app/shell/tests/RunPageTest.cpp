/*
 * Checks the HTML run page: finding, hiding, showing and filling elements by id, the template that
 * has to hold those ids and keys, and the choice of elements for a given run. The page tests build
 * a run in memory, set its parameters and pass it to runPage, which fills the template and then
 * adjusts the elements. Hidden elements are left out of the resulting HTML, so the tests only ask
 * whether an id is there. A page is a snapshot: after a setting of the run changes, it has to be
 * built again.
 */
#include "shell/core/RunPage.h"
#include "shell/core/AppSettings.h"
#include "shell/core/PageElements.h"
#include "shell/core/RunHTMLPage.h"

#include "shelltest/ScopedLocale.h"

#include "testruns/ErrorMatchers.h"

#include "utilities/FileShared.h"

#include "platform/ProgramFolder.h"

#include "ReportRuns.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using shell::PageElements;

namespace {

// Matches the id with both single quotes, so "TestingFilePath" is not found in
// id='TestingFilePathTitle'. An id written in double quotes does not count.
bool hasElement(const QString& html, const QString& id)
{
    return html.contains(QStringLiteral("id='") + id + u'\'');
}

// The run page of the run from the program folder's template and settings, as the panel shows it.
QString runPage(const std::shared_ptr<::Run>& run)
{
    // The order matters: the report needs the run before it can give its HTML, PageElements works
    // on the finished text, and the adjustment asks the report whether random constants are in
    // use.
    const shell::AppSettings settings = shell::AppSettings::fromProgramFolder();
    const FileShared files;
    shell::RunHTMLPage report(settings, files);
    report.Init(run);
    PageElements page(report.GetHTML());
    shell::AdjustRunPage(page, *run, report.UsesRandomConstants());
    // Html() drops hidden elements, while Text() would keep them, so hasElement on this result
    // tells whether an element is visible.
    return page.Html();
}

// PageElements raises an error for an id it does not find, so an id lost from the template would
// break the page. The ids are case-sensitive: train_FFcalce and train_ff are different elements.
const char* const kPageIds[] = {"train_warn",
                                "test_warn",
                                "TrainingFilePathTitle",
                                "TestingFilePathTitle",
                                "TestingFilePath",
                                "TS",
                                "TimeSeriesTestingSamples",
                                "ComplexIncrease",
                                "NCs",
                                "train_classification",
                                "train_confmatrix",
                                "test_classification",
                                "test_confmatrix",
                                "roundthreshold",
                                "precision",
                                "selectionrange",
                                "train_adinfotitle",
                                "train_outliers",
                                "train_FFcalce",
                                "test_adinfotitle",
                                "test_outliers",
                                "test_FFcalce",
                                "train_ff",
                                "test_ff",
                                "TrainingResults",
                                "TestingResults",
                                "ModelHistoryTitle",
                                "ModelHistory"};

}  // namespace

TEST(PageElementsTest, ShowHideAndFillByIdCountingNestedTags)
{
    // Element a holds another div before b, so its end is found only by counting the nested tags.
    // The ids come in both quote styles, and c starts out hidden by its own style.
    PageElements page("<div id='a'>A<div>in</div><div id=\"b\" style='color:red'>B</div>"
                      "<div id='c' style='display: none;'>C</div></div><p id='d'>old <b>x</b></p><br id='e'>");
    // The text replaces everything inside the element, the nested b tag included, and is escaped,
    // so its "<" cannot open a tag.
    page.Fill("d", "x < y & \"z\"");
    // Hiding twice is the same as hiding once: the single Show below brings the element back.
    page.Hide("b");
    page.Hide("b");
    // Only the display rule is taken out of the style; the emptied attribute stays as style=''.
    page.Show("c");
    EXPECT_EQ(page.Html(), "<div id='a'>A<div>in</div><div id='c' style=''>C</div></div>"
                           "<p id='d'>x &lt; y &amp; &quot;z&quot;</p><br id='e'>");
    page.Show("b");
    // Looks at the text with the hidden elements in it, where a leftover display rule would still
    // be seen.
    EXPECT_EQ(page.Text().count("display"), 0);

    // Hidden elements are still found; the page leaves out the outer one whole.
    page.Hide("a");
    page.Fill("b", "still here");
    page.Show("b");
    EXPECT_EQ(page.Html(), "<p id='d'>x &lt; y &amp; &quot;z&quot;</p><br id='e'>");

    // "z" does not exist, "A" differs from a only in case, and "e" is a br, which has no closing
    // tag and so no content to enclose. Each has to raise error 91 and leave the text as it was.
    for (const char* missing : {"z", "A", "e"}) {
        const QString before = page.Text();
        expectNumberedError([&] { page.Hide(missing); }, 91, "PageElements",
                            QStringLiteral("The page has no element \"%1\".").arg(QLatin1String(missing)));
        EXPECT_EQ(page.Text(), before);
    }
}

TEST(RunPageTest, TheTemplateHoldsEveryIdAndEveryReportedKey)
{
    int16_t error = 0;
    const QString page = FileShared().GetFileAsString(platform::programFile("RunNoCts.htm"), error);
    ASSERT_EQ(error, 0);
    for (const char* id : kPageIds)
        EXPECT_TRUE(hasElement(page, QLatin1String(id))) << id;
    const QStringList keys = shell::AppSettings::fromProgramFolder().GetItems("RunMain");
    // An empty key list would let the loop below pass without checking anything.
    EXPECT_GT(keys.size(), 40);
    for (const QString& key : keys)
        EXPECT_TRUE(page.contains(key)) << key.toStdString();
    for (const char* placeholder :
         {"<HashCode/>", "dovfile/Path", "Run/GeneSize", "Model/Settings/TrainFit", "Model/Settings/TrainMaxFit",
          "Model/Settings/TrainRS", "Model/Settings/TestFit", "Model/Settings/TestMaxFit", "Model/Settings/TestRS",
          "<TestSamplesTitle/>", "<PredictionMode/>", "<FunctionSet/>", "<ModelHistory/>"})
        EXPECT_TRUE(page.contains(QLatin1String(placeholder))) << placeholder;
}

TEST(RunPageTest, ARunWithoutModelsShowsNoResultsAndNoHistory)
{
    // The locale needs a named variable: a temporary would be gone before the page is built.
    const ScopedLocale locale(pointLocale());
    const QString html = runPage(reportruns::functionFinding());
    for (const char* id : {"TrainingResults", "TestingResults", "ModelHistoryTitle", "ModelHistory", "TS", "NCs",
                           "ComplexIncrease", "train_classification", "roundthreshold"})
        EXPECT_FALSE(hasElement(html, QLatin1String(id))) << id;
    // The settings of the run are shown even without a model; only results and history depend on
    // one.
    for (const char* id : {"TestingFilePathTitle", "TestingFilePath", "precision", "selectionrange"})
        EXPECT_TRUE(hasElement(html, QLatin1String(id))) << id;
    EXPECT_TRUE(html.contains("<span id='TrainingFilePathTitle'>Training File:</span>"));
    // The placeholder goes with its hidden element, so no raw tag is left on the page.
    EXPECT_FALSE(html.contains("<ModelHistory/>"));
    // Every key was filled in.
    EXPECT_FALSE(html.contains(QRegularExpression("\\b(set_gen|set_ff|set_gop|set_ncs|data|run_gen|results_status)#")));
}

TEST(RunPageTest, TimeSeriesShowTheirTestingResultsOnlyInTestingMode)
{
    const ScopedLocale locale(pointLocale());
    std::shared_ptr<::Run> series = reportruns::functionFinding(false);
    // Category 2 makes the run a time series, which also changes the title of the training file to
    // "Time Series:" below.
    putValue(*series, "set_gen", "ProblemCategory", 2, vbInteger);
    putValue(*series, "set_gen", "tsIsTesting", 0, vbInteger);
    series->SetDataSet(reportruns::zeros(4, 20, 5), dsTrainingSet);
    // The testing set is there from the start, so what is missing from the first page is missing
    // because of the mode and not for want of data.
    series->SetDataSet(reportruns::zeros(1, 27), dsTestingSet);
    reportruns::addModel(series, 900, 350, 0.25, 0.5);

    QString html = runPage(series);
    EXPECT_FALSE(hasElement(html, "TestingResults"));
    EXPECT_FALSE(hasElement(html, "TimeSeriesTestingSamples"));
    EXPECT_FALSE(hasElement(html, "TestingFilePathTitle"));
    EXPECT_TRUE(hasElement(html, "TS"));
    EXPECT_TRUE(html.contains("<span id='TrainingFilePathTitle'>Time Series:</span>"));
    EXPECT_TRUE(
        html.contains("To see the values of all statistical functions, test the model in the Predictions panel."));

    // Only this flag changes; the run, its data and its model stay the same, so the elements that
    // appear now follow from it alone.
    putValue(*series, "set_gen", "tsIsTesting", 1, vbInteger);
    html = runPage(series);
    EXPECT_TRUE(hasElement(html, "TestingResults"));
    EXPECT_TRUE(hasElement(html, "TimeSeriesTestingSamples"));
    EXPECT_TRUE(hasElement(html, "ModelHistory"));
}

TEST(RunPageTest, AClassificationTestedOnTrainingOnly)
{
    const ScopedLocale locale(pointLocale());
    std::shared_ptr<::Run> run = reportruns::functionFinding();
    // Category 1 is a classification, and error type 12 is the one ErrorTypeName calls
    // "Sensitivity/Specificty".
    putValue(*run, "set_gen", "ProblemCategory", 1, vbInteger);
    putValue(*run, "set_ff", "ErrorType", 12, vbInteger);
    // The model counts as tested on the training set alone, so the two halves of the page differ:
    // training shows its figures, testing its warning.
    reportruns::addModel(run, 0.9, 0.8, 0.7, 0.6)->SetTested(dsTrainingSet);

    const QString html = runPage(run);
    // TestingResults stays visible although the model was not tested there, because the warning
    // needs its frame.
    for (const char* id : {"TrainingResults", "train_ff", "train_classification", "train_confmatrix", "TestingResults",
                           "test_warn", "roundthreshold", "ModelHistory"})
        EXPECT_TRUE(hasElement(html, QLatin1String(id))) << id;
    // precision and selectionrange give way to roundthreshold in a classification; a function
    // finding run shows them the other way round.
    for (const char* id : {"train_warn", "test_ff", "test_classification", "test_confmatrix", "precision",
                           "selectionrange", "train_outliers", "test_outliers"})
        EXPECT_FALSE(hasElement(html, QLatin1String(id))) << id;
    EXPECT_TRUE(html.contains("test the model in the Results panel."));
}

TEST(RunPageTest, RandomConstantsAndComplexityIncreaseFollowTheirSettings)
{
    const ScopedLocale locale(pointLocale());
    std::shared_ptr<::Run> run = reportruns::functionFinding();
    // The two settings are opposed here and swapped below, so each element is seen to follow its
    // own setting and not the other's.
    putValue(*run, "set_ncs", "NCuse", "0", vbBoolean);
    putValue(*run, "set_gen", "ACIEnabled", "1", vbBoolean);
    QString html = runPage(run);
    EXPECT_FALSE(hasElement(html, "NCs"));
    EXPECT_TRUE(hasElement(html, "ComplexIncrease"));

    putValue(*run, "set_ncs", "NCuse", "1", vbBoolean);
    putValue(*run, "set_ncs", "NCnumconsts", 2, vbLong);
    putValue(*run, "set_gen", "ACIEnabled", "0", vbBoolean);
    html = runPage(run);
    EXPECT_TRUE(hasElement(html, "NCs"));
    EXPECT_FALSE(hasElement(html, "ComplexIncrease"));
}

// A set the current model is not tested on shows the figures the model holds there only once a
// change of the scoring basis dropped the counts of its last evaluation ("--" Fitness Calculation
// Errors) and scored it anew: those figures, "--" for the counts, and the note how to see them all.
TEST(RunPageTest, AModelScoredAnewShowsItsFiguresAndDashesForTheCounts)
{
    const ScopedLocale locale(pointLocale());
    // Only the third case shows the figures: a count of 0 is still a count, so it hides them just
    // as a missing one does.
    const struct {
        const char* name;
        QVariant trainingErrors;  // results_status#train_CalcErrors; none when invalid
        bool shown;
    } cases[] = {
        {"no counts held", {}, false},
        {"counts of an evaluation", 0, false},
        {"counts dropped at a change", QStringLiteral("--"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<::Run> run = reportruns::functionFinding();
        putValue(*run, "set_gen", "ProblemCategory", 1, vbInteger);
        putValue(*run, "set_ff", "ErrorType", 12, vbInteger);
        // An invalid value means the key is not written at all, which differs from writing an
        // empty one.
        if (c.trainingErrors.isValid())
            putValue(*run, "results_status", "train_CalcErrors", c.trainingErrors, vbString);
        // Set in all three cases, so this dash alone does not bring up the figures;
        // train_CalcErrors decides.
        putValue(*run, "results_status", "train_TP", QStringLiteral("--"), vbString);
        // The model is not marked as tested on either set. Its fitness of 321 is easy to recognise
        // in the page.
        reportruns::addModel(run, 321, 0.8, 0.5, 0.6);

        const QString html = runPage(run);
        for (const char* id : {"train_ff", "train_classification", "train_confmatrix"})
            EXPECT_EQ(hasElement(html, QLatin1String(id)), c.shown) << id;
        // The "<" after 321 makes sure that the whole number is matched, and the font tag may
        // carry any attributes.
        EXPECT_EQ(html.contains(QRegularExpression("Fitness:</font></td><td><font[^>]*>321<")), c.shown);
        // The warning is there in every case, also beside figures that are shown.
        EXPECT_TRUE(hasElement(html, "train_warn"));
        // The testing set keeps its counts: its figures stay hidden.
        for (const char* id : {"test_ff", "test_classification", "test_confmatrix"})
            EXPECT_FALSE(hasElement(html, QLatin1String(id))) << id;
    }
}
