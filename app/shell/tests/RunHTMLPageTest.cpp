/*
 * Writes a small template and settings file into a program folder of the test's own, renders runs
 * through RunHTMLPage and compares the resulting HTML text exactly. A test first calls
 * useTemplate, which stores the files and loads the settings, and then report, which builds a new
 * page, gives it the run with Init and returns GetHTML. Most templates separate their placeholders
 * with a bar, so each expected string reads field by field in template order. Tests about errors
 * or about reusing one page create the page themselves, and one test exercises Placeholders
 * directly.
 */
#include "shell/core/RunHTMLPage.h"
#include "shell/core/AppSettings.h"
#include "shell/core/Placeholders.h"

#include "shelltest/ScopedLocale.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/ProgramFolderWithoutEngines.h"
#include "testruns/RunFixtures.h"

#include "utilities/FileShared.h"
#include "utilities/IDictionary.h"

#include "platform/ProgramFolder.h"

#include "ReportRuns.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <QFile>

#include <limits>

using shell::RunHTMLPage;

namespace {

// A program folder of its own with the report template given, and "RunMain" listing the keys.
class RunHTMLPageTest : public ::testing::Test {
protected:
    // Must run before report, because settings_ is null until the load at its end. The keys are
    // put into the XML unescaped, so they must not contain markup characters.
    void useTemplate(const QString& pTemplate, const QStringList& pRunMain = {})
    {
        writeFile(QStringLiteral("RunNoCts.htm"), pTemplate);
        QString app = QStringLiteral("<appsettings><setting name='RunMain'>");
        for (const QString& key : pRunMain)
            app += QStringLiteral("<item>") + key + QStringLiteral("</item>");
        app += QStringLiteral("</setting></appsettings>");
        // With no keys the RunMain setting is left out altogether, rather than written as an empty
        // list.
        writeFile(QStringLiteral("report.xml"), pRunMain.isEmpty() ? QStringLiteral("<appsettings/>") : app);
        // Loading comes last so that it reads the file just written.
        settings_ = std::make_unique<shell::AppSettings>(shell::AppSettings::load(platform::programFile("report.xml")));
    }

    // The report of the run through the template.
    QString report(const std::shared_ptr<::Run>& pRun)
    {
        // A new page for each call means changes made to the run between two calls show up, and
        // nothing carries over from an earlier Init.
        RunHTMLPage page(*settings_, files_);
        page.Init(pRun);
        return page.GetHTML();
    }

    // The six figures in the order fitness, maximum fitness and R-square, first for training and
    // then for testing. The expected strings of the figures test follow this order.
    static const QString& figures()
    {
        static const QString text =
            QStringLiteral("Model/Settings/TrainFit|Model/Settings/TrainMaxFit|Model/Settings/TrainRS|"
                           "Model/Settings/TestFit|Model/Settings/TestMaxFit|Model/Settings/TestRS");
        return text;
    }

private:
    // Has to return void, since ASSERT_TRUE leaves the function with a plain return.
    static void writeFile(const QString& name, const QString& text)
    {
        QFile file(platform::programFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // Members are built in this order and destroyed in reverse, so the point locale and the folder
    // are in place before files_ and settings_ and outlast them.
    ScopedLocale locale_{pointLocale()};
    ProgramFolderWithoutEngines folder_;
    FileShared files_;
    std::unique_ptr<shell::AppSettings> settings_;
};

}  // namespace

// The text is scanned once. At "key#AB" the earlier registered "key#A" matches first, so its value
// is inserted and the "B" remains, giving "value holds key#BB". The "key#B" inside an inserted
// value is not replaced, a second Set of the same key changes nothing, and the unregistered
// "key#C" stays as written.
TEST(PlaceholdersTest, OnePassFirstRegisteredWinsAndInsertedTextStays)
{
    shell::Placeholders fill;
    fill.Set("key#A", "value holds key#B");
    fill.Set("key#B", "b");
    fill.Set("key#A", "ignored");
    fill.Set("key#AB", "never reached");
    EXPECT_EQ(fill.FillIn("[key#A][key#B][key#AB][key#C]"), "[value holds key#B][b][value holds key#BB][key#C]");
}

TEST_F(RunHTMLPageTest, CurrentModelFiguresWithoutModelsWithCalcErrorsAndByCategory)
{
    // The key "x#y" does not occur in the template. It is there because a report without RunMain
    // keys comes out empty, and the figures are filled in without being listed.
    useTemplate(figures(), {"x#y"});
    EXPECT_EQ(report(reportruns::functionFinding()), "--|1000|--|--|500|--");

    std::shared_ptr<::Run> run = reportruns::functionFinding();
    reportruns::addModel(run, 812.5, 400, 0.9999999999999999, 0.5);
    // R-squares are shown with 15 decimals, as 0.5 is here, but 0.9999999999999999 rounds to one
    // and is shown as a bare "1".
    EXPECT_EQ(report(run), "812.5|1000|1|400|500|0.500000000000000");
    // Calculation errors in training blank only the training fitness and R-square; the maximum of
    // 1000 and the testing figures stay.
    putValue(*run, "results_status", "train_CalcErrors", 2, vbLong);
    EXPECT_EQ(report(run), "--|1000|--|400|500|0.500000000000000");
    // The count is stored as text this time and still has to be taken as a number above zero.
    putValue(*run, "results_status", "test_CalcErrors", "1", vbString);
    EXPECT_EQ(report(run), "--|1000|--|--|500|--");

    std::shared_ptr<::Run> untested = reportruns::functionFinding(false);
    reportruns::addModel(untested, -11111, 400, -1, 0.5);
    // Training fitness -11111 shows as "--" and training R-square -1 as "UNDEFINED". The model's
    // testing values 400 and 0.5 are not shown for this run, and its testing maximum is 0.
    EXPECT_EQ(report(untested), "--|1000|UNDEFINED|--|0|--");

    // A time series in testing mode shows its testing R-square as it stands.
    std::shared_ptr<::Run> series = reportruns::functionFinding(false);
    putValue(*series, "set_gen", "ProblemCategory", 2, vbInteger);
    putValue(*series, "set_gen", "tsIsTesting", 1, vbInteger);
    series->SetDataSet(reportruns::zeros(2, 10, 4), dsTrainingSet);
    reportruns::addModel(series, 900, 350, 0.25, 0.5);
    // The training R-square is still padded to 15 decimals, while the testing one stays "0.5".
    EXPECT_EQ(report(series), "900|1000|0.250000000000000|350|400|0.5");
}

TEST_F(RunHTMLPageTest, ReportedParameters)
{
    const QStringList keys = {"a#a", "a#b", "a#c", "a#d", "a#e", "a#f", "a#g", "a#h", "a#i", "a#j", "a#k"};
    // The same list serves as template and as RunMain, so field n of the report belongs to key n.
    // No value is stored for "a#k", which must give "--".
    useTemplate(keys.join('|'), keys);
    std::shared_ptr<::Run> run = reportruns::functionFinding();
    putValue(*run, "a", "a", 0.9999999999999999, vbDouble);
    putValue(*run, "a", "b", -1.0000000000000002, vbDouble);
    putValue(*run, "a", "c", 1e-16, vbDouble);
    putValue(*run, "a", "d", 0.25, vbDouble);
    putValue(*run, "a", "e", std::numeric_limits<double>::infinity(), vbDouble);
    putValue(*run, "a", "f", "1.#INF", vbString);
    putValue(*run, "a", "g", "", vbString);
    putValue(*run, "a", "h", "x<y & z", vbString);
    putValue(*run, "a", "i", 123456789012.0, vbDouble);
    putValue(*run, "a", "j", "2.50", vbString);
    // Doubles within rounding distance of 1, -1 and 0 snap to the whole number. Infinity and the
    // text "1.#INF" both give "UNDEFINED", and an empty text gives "--". Large numbers appear
    // without an exponent, whereas the text "2.50" keeps its trailing zero.
    EXPECT_EQ(report(run), "1|-1|0|0.25|UNDEFINED|UNDEFINED|--|x&lt;y &amp; z|123456789012|2.50|--");

    const ScopedLocale comma(commaLocale());
    // Field 3, counted from zero, is "a#d" with 0.25. It follows the locale in force when the
    // report is made.
    EXPECT_EQ(report(run).section('|', 3, 3), "0,25");
}

TEST_F(RunHTMLPageTest, FixedPlaceholders)
{
    useTemplate("<HashCode/>|run_gen#Comments|data#test_Samples|set_gen#LinkingFunction|set_ncs#NCtype|"
                "set_ff#ErrorType|dovfile/Path|Run/GeneSize|set_ff#Threshold|<TestSamplesTitle/>|<PredictionMode/>",
                {"data#test_Samples", "set_ff#Threshold", "run_gen#Comments"});
    std::shared_ptr<::Run> run = reportruns::functionFinding(false);
    putValue(*run, "run_gen", "RunName", "R&D <1>", vbString);
    putValue(*run, "run_gen", "Comments", "first\r\nsecond <b>dovfile/Path</b>\nthird", vbString);
    putValue(*run, "set_ncs", "NCtype", 1, vbInteger);
    run->SetOriginalPath("/runs/a&b.dov");
    // Comments are escaped first and their line ends, CRLF or LF, become br tags, which therefore
    // survive. The "dovfile/Path" inside the comment is not replaced by the path. The testing
    // sample count is blank here, not "--", and PredictionMode stays unfilled because this run is
    // no time series.
    EXPECT_EQ(report(run), "R&amp;D &lt;1&gt;|first<br>second &lt;b&gt;dovfile/Path&lt;/b&gt;<br>third||Addition|"
                           "Floating-Point|Relative with SR|/runs/a&amp;b.dov|5|--|Testing Samples:|<PredictionMode/>");

    // With constants the gene grows by its Dc domain; a time series names its records and its mode.
    std::shared_ptr<::Run> series = makeRun(2, 1, '*', 3);
    putValue(*series, "set_gen", "ProblemCategory", 2, vbInteger);
    putValue(*series, "set_gen", "tsIsTesting", 0, vbInteger);
    putValue(*series, "set_ncs", "NCtype", 0, vbInteger);
    putValue(*series, "data", "test_Samples", 24, vbLong);
    putValue(*series, "set_ff", "Threshold", 0.5, vbDouble);
    series->SetDataSet(reportruns::zeros(2, 10), dsTrainingSet);
    series->SetDataSet(reportruns::zeros(1, 24), dsTestingSet);
    // The first two fields, run name and comments, are cut off. For this run the ErrorType
    // placeholder is left standing and the path is empty.
    EXPECT_EQ(report(series).section('|', 2),
              "24|Multiplication|Integer|set_ff#ErrorType||8|0.5|Records in Time Series:|Prediction");
}

TEST_F(RunHTMLPageTest, FitnessFunctionsWithoutSomeFigures)
{
    useTemplate(
        "set_ff#SelectionRange|set_ff#Precision|results_status#train_Outliers|results_status#test_Outliers",
        {"set_ff#SelectionRange", "set_ff#Precision", "results_status#train_Outliers", "results_status#test_Outliers"});
    std::shared_ptr<::Run> run = reportruns::functionFinding();
    putValue(*run, "results_status", "train_Outliers", 3, vbLong);
    putValue(*run, "results_status", "test_Outliers", 2, vbLong);
    const struct {
        int errorType;
        const char* shown;
    } cases[] = {
        {0, "100|0.01|3|2"}, {2, "100|0.01|3|2"}, {1, "--|0.01|3|2"},
        {3, "--|0.01|3|2"},  {4, "--|--|--|--"},  {13, "--|--|--|--"},
    };
    // One run is reused with only the error type changed. Types 0 and 2 show everything, 1 and 3
    // lose the selection range, and 4 and 13 also hide the precision and the outlier counts,
    // although 3 and 2 remain stored in the run.
    for (const auto& c : cases) {
        putValue(*run, "set_ff", "ErrorType", c.errorType, vbInteger);
        EXPECT_EQ(report(run), c.shown) << c.errorType;
    }
}

TEST_F(RunHTMLPageTest, FunctionSetRowsAndModelHistory)
{
    useTemplate("<FunctionSet/>#<ModelHistory/>", {"x#y"});
    std::shared_ptr<::Run> run = makeRun(2, 1);
    putValue(*run, "set_ff", "ErrorType", 11, vbInteger);
    putValue(*run, "data", "test_Samples", 0, vbLong);
    run->SetDataSet(reportruns::zeros(2, 10), dsTrainingSet);
    FunctionSet& functions = *run->FunctionSet();
    initEmpty(functions);
    functions.AddFunction(functionItem(0, "Add<it>", 2, true, ftNative), ftNative);
    functions.AddFunction(functionItem(1, "Minus", 2, false, ftNative), ftNative);
    functions.AddFunction(functionItem(100, "udf1", 0, true, ftUDF, "{ return d0; }"), ftUDF);

    const QString add =
        "<tr><td width='80%'><font face='Tahoma,sans-serif' size='1'>Add&lt;it&gt;</font></td>"
        "<td width='10%' align='center'><font face='Tahoma,sans-serif' size='1'>Add&lt;it&gt;</font></td>"
        "<td width='10%' align='center'><font face='Tahoma,sans-serif' size='1'>1</font></td>"
        "<td width='10%' align='center'><font face='Tahoma,sans-serif' size='1'>2</font></td></tr>";
    // Only "Add<it>" gets a row: "Minus" is not selected, and "udf1" is selected but waits for
    // UseUDFs. Without a model the history placeholder stays in the text.
    EXPECT_EQ(report(run), add + "#<ModelHistory/>");
    putValue(*run, "UDF", "UseUDFs", 1, vbBoolean);
    const QString withUdf = report(run);
    EXPECT_TRUE(withUdf.startsWith(add + "<tr><td width='80%'><font face='Tahoma,sans-serif' size='1'>udf1</font>"));

    const std::shared_ptr<Model> model = reportruns::addModel(run, 7, 3, 0.5, -1);
    model->SetSelected(true);
    // With no end given, section returns everything after the first "#", so the later one in the
    // colour value does not cut the table short.
    const QString history = report(run).section('#', 1);
    EXPECT_TRUE(history.startsWith(
        "<table width='100%' border='1' align='center' cellpadding=3 cellspacing=0 bgcolor='#FFFFDD'>"
        "<tr><th><font face='Tahoma,sans-serif' size='1'>Generation</font></th>"));
    // The testing values 3 and -1 appear as "--", and the training R-square is not padded as it is
    // among the current model's figures.
    EXPECT_TRUE(history.contains("<tr><td><font face='Tahoma,sans-serif' size='1'>42</font></td>"
                                 "<td><font face='Tahoma,sans-serif' size='1'>7</font></td>"
                                 "<td><font face='Tahoma,sans-serif' size='1'>--</font></td>"
                                 "<td><font face='Tahoma,sans-serif' size='1'>0.5</font></td>"
                                 "<td><font face='Tahoma,sans-serif' size='1'>--</font></td></tr>"))
        << history.toStdString();
    // The model's own HTML is inserted unescaped, in a row spanning the five columns.
    EXPECT_TRUE(history.endsWith("<tr><td colspan='5'><font face='Courier,monospace' size='1'>" + model->ToHtml() +
                                 "</font></td></tr></table><br>"));
}

TEST_F(RunHTMLPageTest, Failures)
{
    useTemplate("<HashCode/>", {});
    // The fixture's files_ and settings_ are private, so a test that keeps a page of its own
    // supplies both.
    FileShared files;
    const shell::AppSettings settings = shell::AppSettings::load(platform::programFile("report.xml"));
    RunHTMLPage page(settings, files);
    // GetHTML before any Init must raise the numbered error instead of returning an empty text.
    expectNumberedError([&] { page.GetHTML(); }, 40101, "DOVRegressionTool_RunHTMLPage_GetHTML",
                        "Object uninitialised");

    // Without "RunMain" keys the report is empty.
    page.Init(reportruns::functionFinding());
    EXPECT_EQ(page.GetHTML(), "");

    QFile::remove(platform::programFile("RunNoCts.htm"));
    // This page has already loaded the template once, yet Init fails as soon as the file is gone,
    // so each Init needs it on disk.
    EXPECT_EQ(errorNumber([&] { page.Init(reportruns::functionFinding()); }), 53);
}

TEST_F(RunHTMLPageTest, RandomConstantsStayOnceSeen)
{
    useTemplate("<HashCode/>", {"x#y"});
    FileShared files;
    const shell::AppSettings settings = shell::AppSettings::load(platform::programFile("report.xml"));
    RunHTMLPage page(settings, files);
    page.Init(makeRun(2, 1, '+', 2));
    EXPECT_TRUE(page.UsesRandomConstants());
    // A second Init on the same page does not reset the flag set by the first run.
    page.Init(reportruns::functionFinding());
    EXPECT_TRUE(page.UsesRandomConstants());
}
