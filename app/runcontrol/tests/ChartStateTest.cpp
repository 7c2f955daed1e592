// The live chart's state text.
#include "runcontrol/Chart.h"
#include "runcontrol/ChartText.h"
#include "shell/ControlBinding.h"

#include "objectmodel/Dictionary.h"

#include "testruns/ErrorMatchers.h"

#include "ChartFixture.h"

#include <cmath>
#include <optional>

using namespace runcontrol;

namespace {

// The expected text after plotTwoGenerations under a decimal point. Colours are written as decimal
// numbers (0xFF0000 gives 16711680), a visible series as -1, and a space follows every series
// element. The attribute last='2' is the number of generations drawn.
const QString kTwoGenerations =
    QStringLiteral("<chart leftMax='1000' rightMax='1' last='2'>"
                   "<series ix='0' cl='255' vis='-1' name='Best Fitness' maxval='1000'>10 12</series> "
                   "<series ix='1' cl='16711680' vis='-1' name='Avg Fitness' maxval='1000'>5 6.5</series> "
                   "<series ix='2' cl='32768' vis='-1' name='R-square' maxval='1'>0.25 0.5</series> "
                   "</chart>");

// Plots values with and without decimals, so that a change of the decimal separator shows in some
// numbers and must leave others alone.
class ChartStateTest : public ChartFixture {
protected:
    void plotTwoGenerations(Chart& target)
    {
        setUpLikeRunPanel(target);
        plotGeneration(target, 10, 5, 0.25);
        plotGeneration(target, 12, 6.5, 0.5);
    }
};

}  // namespace

// The text follows the locale in force when it is written, yet must be readable under another one,
// as a run may be saved and opened on differently set machines.
TEST_F(ChartStateTest, TheRunPanelsChartIsWrittenInTheUsersLocale)
{
    {
        const ScopedLocale locale(pointLocale());
        plotTwoGenerations(chart);
        EXPECT_EQ(chart.ToString(), kTwoGenerations);
    }
    const ScopedLocale locale(commaLocale());
    QString comma = kTwoGenerations;
    // Just three numbers have decimals. The last pattern includes the "<" so that it matches the
    // closing 0.5 of the R-square series.
    comma.replace("6.5", "6,5").replace("0.25", "0,25").replace("0.5<", "0,5<");
    EXPECT_EQ(chart.ToString(), comma);

    // Read back under the other separator.
    const ScopedLocale point(pointLocale());
    // This chart gets no Init and no series beforehand: FromString has to build everything from
    // the text.
    Chart other(errors);
    other.FromString(comma);
    EXPECT_EQ(other.ToString(), kTwoGenerations);
    EXPECT_TRUE(errors.reports.empty());
}

TEST_F(ChartStateTest, ATextReadsBackToTheSameTextAndPicture)
{
    const ScopedLocale locale(pointLocale());
    plotTwoGenerations(chart);
    Chart other(errors);
    // Points are spaced by the width of the plot, so the pictures can be equal only if both charts
    // have the same size.
    other.resize(chart.size());
    other.show();
    other.FromString(chart.ToString());
    EXPECT_EQ(other.ToString(), kTwoGenerations);
    EXPECT_EQ(other.grab().toImage(), chart.grab().toImage());
    EXPECT_TRUE(errors.reports.empty());
}

// Being visible decides whether a series is written, not having points: three visible series
// without points appear as empty elements, while hidden ones are left out altogether.
TEST_F(ChartStateTest, WhichSeriesAreWritten)
{
    const ScopedLocale locale(pointLocale());
    setUpLikeRunPanel(chart);
    EXPECT_EQ(chart.ToString(), "<chart leftMax='1000' rightMax='1' last='0'>"
                                "<series ix='0' cl='255' vis='-1' name='Best Fitness' maxval='1000'></series> "
                                "<series ix='1' cl='16711680' vis='-1' name='Avg Fitness' maxval='1000'></series> "
                                "<series ix='2' cl='32768' vis='-1' name='R-square' maxval='1'></series> </chart>");
    chart.SetSeriesVisibility(1, false);
    // Hiding series 1 drops series 2 as well, since the latter is written only when reached
    // through a visible run of series.
    EXPECT_EQ(chart.ToString(),
              "<chart leftMax='1000' rightMax='1' last='0'>"
              "<series ix='0' cl='255' vis='-1' name='Best Fitness' maxval='1000'></series> </chart>");
    chart.SetSeriesVisibility(0, false);
    EXPECT_EQ(chart.ToString(), "<chart leftMax='1000' rightMax='1' last='0'></chart>");
}

// The position of an element decides which series it becomes; its ix is not followed. The first
// element says ix='2' but fills series 0, and writing the chart again numbers the series 0, 1, 2.
TEST_F(ChartStateTest, SeriesAreRestoredInDocumentOrder)
{
    const ScopedLocale locale(pointLocale());
    // The three spellings of vis, 'True', '1' and '-1', all mean visible, and come out as '-1'
    // below.
    chart.FromString("<chart leftMax='12345' rightMax='1' last='1'>"
                     "<series ix='2' cl='255' vis='True' name='A' maxval='1E-05'>1E-05</series> "
                     "<series ix='1' cl='65280' vis='1' name='B' maxval='1.2E+07'>3</series> "
                     "<series ix='0' cl='16711680' vis='-1' name='C' maxval='100'>4</series> </chart>");
    EXPECT_TRUE(errors.reports.empty());
    EXPECT_EQ(chart.LeftAxisMaxValue(), "12345");
    EXPECT_EQ(chart.DrawPoints(), 1);
    const char* names[] = {"A", "B", "C"};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(chart.Series(i)->Name, names[i]);
    EXPECT_EQ(chart.Series(1)->Colour, 65280u);
    EXPECT_FLOAT_EQ(chart.Series(0)->MaxValue, 1e-5f);
    EXPECT_FLOAT_EQ(chart.Series(1)->MaxValue, 1.2e7f);
    EXPECT_EQ(chart.Series(2)->Points[0].Value, 4);
    EXPECT_EQ(chart.findChildren<QLabel*>("lblLegend").size(), 3);
    EXPECT_EQ(chart.ToString(), "<chart leftMax='12345' rightMax='1' last='1'>"
                                "<series ix='0' cl='255' vis='-1' name='A' maxval='1E-05'>1E-05</series> "
                                "<series ix='1' cl='65280' vis='-1' name='B' maxval='1.2E+07'>3</series> "
                                "<series ix='2' cl='16711680' vis='-1' name='C' maxval='100'>4</series> </chart>");
}

// Attributes stand in apostrophes, so an apostrophe in a name would end the value early unless it
// is escaped; & and < are escaped too, while > may stay as it is.
TEST_F(ChartStateTest, TextsWithApostrophesAndMarkupReadBack)
{
    const ScopedLocale locale(pointLocale());
    setUpLikeRunPanel(chart);
    chart.SetLeftAxisMaxValue("a<b");
    chart.SetSeriesName(0, "Tom's & <best>");
    const QString text = chart.ToString();
    EXPECT_TRUE(text.contains("name='Tom&apos;s &amp; &lt;best>'"));
    Chart other(errors);
    other.FromString(text);
    EXPECT_EQ(other.Series(0)->Name, "Tom's & <best>");
    EXPECT_EQ(other.LeftAxisMaxValue(), "a<b");
    EXPECT_TRUE(errors.reports.empty());
}

// A text that is no well-formed XML is ignored without a report. The third one carries leftMax='1'
// before its unclosed series, so it also shows that nothing is taken over from the part before the
// mistake.
TEST_F(ChartStateTest, EmptyOrIllFormedTextsChangeNothing)
{
    const ScopedLocale locale(pointLocale());
    setUpLikeRunPanel(chart);
    plotGeneration(chart, 10, 5, 0.25);
    const QString before = chart.ToString();
    for (const char* text : {"", "<chart", "<chart leftMax='1'><series></chart>"})
        chart.FromString(text);
    EXPECT_EQ(chart.ToString(), before);
    EXPECT_TRUE(errors.reports.empty());
}

// A well-formed text with wrong contents is another matter: the error is reported, and raised
// again unless the handler says it dealt with it. The chart is then left with what was read up to
// the error.
TEST_F(ChartStateTest, ABrokenTextIsReportedAndRaisedAgainUnlessHandled)
{
    const ScopedLocale locale(pointLocale());
    struct Case {
        QString text;
        long number;
        // How many points series 0 holds after the failure, which shows how far the reading got.
        int32_t pointsOfSeries0;
    };
    const QString head = "<chart leftMax='1000' rightMax='1' last='%1'>";
    const QString series = "<series ix='0' cl='255' vis='-1' name='Best Fitness' maxval='1000'>%1</series> </chart>";
    // Asking for 3 generations from two points fails after both were read. 501 is one more than a
    // lap of 500 and is refused like 600 and -1 before any point is stored. In "10 x" the 10 is
    // kept; in " 12" the empty piece before the space fails first.
    const Case cases[] = {
        {head.arg(3) + series.arg("10 12"), 9, 2},
        {head.arg(600) + series.arg("10 12"), 13, 0},
        {head.arg(501) + series.arg("10 12"), 13, 0},
        {head.arg(-1) + series.arg(""), 13, 0},
        {head.arg(2) + series.arg("10 x"), 13, 1},
        {head.arg(2) + series.arg(" 12"), 13, 0},
        {"<chart leftMax='1000' rightMax='1'></chart>", 91, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Both flags of the recorder are set anew for each case, as the handled call at the end of
        // the previous one has left a report and handled set to true.
        errors.reports.clear();
        errors.handled = false;
        EXPECT_EQ(errorNumber([&] { chart.FromString(c.text); }), c.number);
        ASSERT_EQ(errors.reports.size(), 1u);
        EXPECT_EQ(errors.reports[0].source, "DOVRegressionTool_Chart_FromString");
        // The chart is shared by the cases, so a count of 0 after a case that left 2 points shows
        // that the old points are gone.
        EXPECT_EQ(chart.Series(0)->LastPoint, c.pointsOfSeries0);

        errors.handled = true;
        EXPECT_EQ(errorNumber([&] { chart.FromString(c.text); }), 0);
    }
}

// The chart has had no Init. Unlike FromString, ToString does not raise the error again even when
// it is unhandled: the caller gets an empty text and the handler one report.
TEST_F(ChartStateTest, AFailingWriteReportsAndAnswersNothing)
{
    errors.handled = false;
    EXPECT_EQ(chart.ToString(), "");
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0].source, "DOVRegressionTool_Chart_ToString");
}

// Seven significant digits are written, so 0.1f gives "0.1" and not the longer value stored in the
// float. 1234567 still fits without an exponent, while 12000000 needs eight digits and becomes
// 1.2E+07.
TEST(ChartTextTest, SinglesAreWrittenWithSevenDigitsAndReadWithEitherSeparator)
{
    const struct {
        float value;
        const char* point;
        const char* comma;
    } cases[] = {{0.25f, "0.25", "0,25"},
                 {1e-5f, "1E-05", "1E-05"},
                 {1.2e7f, "1.2E+07", "1,2E+07"},
                 {1000, "1000", "1000"},
                 {-6.5f, "-6.5", "-6,5"},
                 {1234567, "1234567", "1234567"},
                 {0.1f, "0.1", "0,1"},
                 {999999.9f, "999999.9", "999999,9"},
                 {0, "0", "0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ChartText::singleText(c.value, pointLocale()), c.point);
        EXPECT_EQ(ChartText::singleText(c.value, commaLocale()), c.comma);
        // The separators are crossed on purpose: comma text under the point locale and point text
        // under the comma locale.
        EXPECT_EQ(ChartText::readSingle(QString::fromLatin1(c.comma), pointLocale()), c.value);
        EXPECT_EQ(ChartText::readSingle(QString::fromLatin1(c.point), commaLocale()), c.value);
    }
    // A chart saved under one locale reads under one with a mark of its own, and back.
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    for (const auto& c : cases) {
        EXPECT_EQ(ChartText::readSingle(QString::fromLatin1(c.point), arabic), c.value) << c.point;
        EXPECT_EQ(ChartText::readSingle(QString::fromLatin1(c.comma), arabic), c.value) << c.comma;
        // Here the text is written with the Arabic locale's own signs and read under the point
        // locale.
        EXPECT_EQ(ChartText::readSingle(ChartText::singleText(c.value, arabic), pointLocale()), c.value) << c.point;
    }
    // An empty text, a group separator and a number too large for a float (the limit is about
    // 3.4E+38) are refused rather than read in part.
    EXPECT_FALSE(ChartText::readSingle(u"", pointLocale()));
    EXPECT_FALSE(ChartText::readSingle(u"1,000.5", pointLocale()));
    EXPECT_FALSE(ChartText::readSingle(u"1E+39", pointLocale()));
    // 2.5 gives 2, not 3.
    EXPECT_EQ(ChartText::readWhole(u"2.5", pointLocale()), 2);
    EXPECT_EQ(ChartText::readBoolean(u"false", pointLocale()), false);
    EXPECT_EQ(ChartText::readBoolean(u"-1", pointLocale()), true);
}

// Points that are no number or infinite, as the writer gives them ("NAN", "-INF") or in any other
// case, read alike; as a count of points or a colour they are refused, never cut to a whole number.
TEST_F(ChartStateTest, NotANumberAndInfinityReadInAnyCase)
{
    const ScopedLocale locale(pointLocale());
    // The count of generations is left open here, so that a word such as "NAN" can stand in its
    // place as well as a number.
    const QString head = "<chart leftMax='1000' rightMax='1' last='%1'>";
    const QString series = "<series ix='0' cl='%1' vis='-1' name='Best Fitness' maxval='1000'>%2</series> </chart>";
    const struct {
        const char* text;
        double value;
    } words[] = {{"NAN", NAN},      {"nan", NAN},        {"-NaN", NAN},       {"INF", INFINITY},
                 {"inf", INFINITY}, {"-inf", -INFINITY}, {"-INF", -INFINITY}, {"Infinity", INFINITY}};
    for (const auto& word : words) {
        SCOPED_TRACE(word.text);
        const QString text = QString::fromLatin1(word.text);
        errors.reports.clear();
        errors.handled = false;
        chart.FromString(head.arg(2) + series.arg(255).arg("10 " + text));
        EXPECT_TRUE(errors.reports.empty());
        ASSERT_EQ(chart.Series(0)->LastPoint, 2);
        const float point = chart.Series(0)->Points[1].Value;
        // NaN is unequal to itself, so it needs isnan; infinities can be compared directly.
        EXPECT_TRUE(std::isnan(word.value) ? std::isnan(point) : point == static_cast<float>(word.value));
        EXPECT_EQ(ChartText::readWhole(text, pointLocale()), std::nullopt);

        // The handler still answers "not handled" here, so the error comes through. First the word
        // stands as the number of generations, then as the colour.
        EXPECT_EQ(errorNumber([&] { chart.FromString(head.arg(text) + series.arg(255).arg("10 12")); }), 13);
        EXPECT_EQ(errorNumber([&] { chart.FromString(head.arg(2) + series.arg(text).arg("10 12")); }), 13);
    }
    // What the writer gives for them reads back to the same text.
    setUpLikeRunPanel(chart);
    // The fixture's helper does not raise a negative R-square to 0 as the run panel does, so
    // -INFINITY reaches the writer.
    plotGeneration(chart, INFINITY, NAN, -INFINITY);
    const QString written = chart.ToString();
    EXPECT_TRUE(written.contains(">INF<") && written.contains(">-INF<")) << written.toStdString();
    Chart other(errors);
    errors.reports.clear();
    other.FromString(written);
    // Compares texts rather than points, which lets the NaN of the average series take part in the
    // check.
    EXPECT_EQ(other.ToString(), written);
    EXPECT_TRUE(errors.reports.empty());
}

// Saves and loads the chart like any other bound control: the key is the data member and the tag
// joined by "#", and the value is the chart's state text.
TEST_F(ChartStateTest, TheStateGoesThroughItsRunParameter)
{
    const ScopedLocale locale(pointLocale());
    plotTwoGenerations(chart);
    chart.SetDataMember("run_status");
    chart.SetTag("RTData");
    Dictionary parameters;
    parameters.Init(200, 50);
    shell::SaveControls(QList<QWidget*>{&chart}, parameters);
    const Quantity stored = parameters.GetValue("run_status#RTData");
    EXPECT_EQ(stored.Value.toString(), kTwoGenerations);
    // The same number the chart gives as its DataField property.
    EXPECT_EQ(stored.Type, 100);

    Chart other(errors);
    // The second chart needs the same data member and tag, as they form the key under which the
    // text is looked up.
    other.SetDataMember("run_status");
    other.SetTag("RTData");
    shell::LoadControls(parameters, QList<QWidget*>{&other});
    EXPECT_EQ(other.ToString(), kTwoGenerations);
}
