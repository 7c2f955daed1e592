// The run panel's rules without a window: the stop value, the result codes, the complexity
// increase and the testing figures of a time series.
#include "runcontrol/ComplexityIncrease.h"
#include "runcontrol/RunResults.h"
#include "runcontrol/RunTexts.h"
#include "runcontrol/StopCondition.h"
#include "runcontrol/StoredFigures.h"

#include "shelltest/ScopedLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace runcontrol;
using shell::MsgIcon;

namespace {

// Has to stay above the message texts: they are built from it when the program starts, and the
// objects of one source file are initialized in the order they are defined.
const QString CrLf = QStringLiteral("\r\n");

// One text typed under one condition, with the maximum fitness given as the label shows it,
// leading space included. An empty message means that no box is due; it does not by itself mean
// that the value can start a run, as -5 shows.
struct StopCase {
    std::int32_t condition;
    const char* text;
    const char* maxFitness;
    double value;
    const char* correctedText;
    const char* message;
};

// Names the case in GoogleTest's output by its condition and text, which together are enough to
// find its row.
void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << "condition " << c.condition << " '" << c.text << "'";
}

class StopValueTest : public ::testing::TestWithParam<StopCase> {};

}  // namespace

// Value, text and message are checked for every case, since they vary independently: 150.5 changes
// only the value, 1200 both value and text, and "abc" for a generation only the message and the
// value, which becomes -1.
TEST_P(StopValueTest, ChecksAndCorrectsTheText)
{
    const StopCase& c = GetParam();
    const StopValueCheck check =
        CheckStopValue(QString::fromUtf8(c.text), c.condition, QString::fromUtf8(c.maxFitness));
    EXPECT_EQ(check.Value, c.value);
    EXPECT_EQ(check.Text, QString::fromUtf8(c.correctedText));
    EXPECT_EQ(check.Message, QString::fromUtf8(c.message));
}

// An R-square of 0 becomes 1 just as 1.5 and -0.2 do, so 0 does not count as a usable stop value
// there. With a maximum of 1000, a fitness of 1000.4 is still left alone while 1200 is cut to
// 1000. With no condition selected a number gives 0, but an empty text is still reported as empty.
INSTANTIATE_TEST_SUITE_P(Conditions, StopValueTest,
                         ::testing::Values(
                             // Generations: whole numbers, halves to even.
                             StopCase{scGenerationNumber, "150.5", " 1000", 150, "150.5", ""},
                             StopCase{scGenerationNumber, "151.5", " 1000", 152, "151.5", ""},
                             StopCase{scGenerationNumber, " 30 ", " 1000", 30, " 30 ", ""},
                             StopCase{scGenerationNumber, "", " 1000", -1, "", "Empty Stop Condition."},
                             StopCase{scGenerationNumber, "abc", " 1000", -1, "abc", "Invalid Stop Condition."},
                             // A negative number passes; the start refuses it without a message.
                             StopCase{scGenerationNumber, "-5", " 1000", -5, "-5", ""},
                             // Fitness: above the maximum becomes the maximum; an unreadable maximum changes nothing.
                             StopCase{scFitness, "1200", " 1000", 1000, "1000", ""},
                             StopCase{scFitness, "999.7", " 1000", 999.7, "999.7", ""},
                             StopCase{scFitness, "1000.4", " 1000", 1000.4, "1000.4", ""},
                             StopCase{scFitness, "1200", " --", 1200, "1200", ""},
                             // R-square: beyond 0..1 becomes 1.
                             StopCase{scRSquare, "1.5", "", 1, "1", ""}, StopCase{scRSquare, "-0.2", "", 1, "1", ""},
                             StopCase{scRSquare, "0", "", 1, "1", ""},
                             StopCase{scRSquare, "0.95", "", 0.95, "0.95", ""},
                             // Max. Fitness needs no text.
                             StopCase{scMaxFitness, "", " 1000", 1, "", ""},
                             StopCase{scMaxFitness, "abc", " 1000", 1, "abc", ""},
                             // Nothing selected.
                             StopCase{-1, "7", "", 0, "7", ""}, StopCase{-1, "", "", -1, "", "Empty Stop Condition."}));

// The parameterized suite is registered as Conditions/StopValueTest, so the plain tests under this
// name form a suite of their own and do not clash with it.
TEST(StopValueTest, ReadsTheUsersDecimalSeparatorAndThePoint)
{
    const ScopedLocale german(commaLocale());
    // Under a locale with a decimal comma both spellings have to give 0.95; reading the point as a
    // group separator would give 95, which would then be corrected to 1.
    EXPECT_EQ(CheckStopValue(QStringLiteral("0,95"), scRSquare, {}).Value, 0.95);
    EXPECT_EQ(CheckStopValue(QStringLiteral("0.95"), scRSquare, {}).Value, 0.95);
    // The maximum is read in the same locale, and its text is taken over as the user sees it, with
    // the comma but without the leading space of the label.
    EXPECT_EQ(CheckStopValue(QStringLiteral("1200"), scFitness, QStringLiteral(" 1000,4")).Text,
              QStringLiteral("1000,4"));
}

// Two separate rules: what the box shows for a text under a given condition, and what an edit
// turns a text into. The first replaces an empty or too large R-square by 1 but leaves the other
// conditions alone, so a 3 stays a 3 for fitness.
TEST(StopValueTest, FieldAndEditRules)
{
    EXPECT_EQ(StopValueFieldText({}, scRSquare), QStringLiteral("1"));
    EXPECT_EQ(StopValueFieldText(QStringLiteral("3"), scRSquare), QStringLiteral("1"));
    EXPECT_EQ(StopValueFieldText(QStringLiteral("0.5"), scRSquare), QStringLiteral("0.5"));
    EXPECT_EQ(StopValueFieldText({}, scGenerationNumber), QString());
    EXPECT_EQ(StopValueFieldText(QStringLiteral("3"), scFitness), QStringLiteral("3"));

    EXPECT_EQ(EditedStopValueText(QStringLiteral("-3")), QStringLiteral("0"));
    EXPECT_EQ(EditedStopValueText(QStringLiteral("3")), QStringLiteral("3"));
    // "1e" is no number yet, but may become one such as 1e5 while the user is typing, so the edit
    // rule leaves it as it is.
    EXPECT_EQ(EditedStopValueText(QStringLiteral("1e")), QStringLiteral("1e"));
}

namespace {

// What an engine code should lead to. Unlike the panel's own test this one also tells Processed
// from Ignored, which look alike on screen because neither has a text.
struct ResultCase {
    std::int32_t code;
    ResultKind kind;
    QString text;
    MsgIcon icon;
};

// Failures then name the engine code, and not the bytes of the struct.
void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << "code " << c.code;
}

// The fallback text, with the code filled in for the user to quote; the codes that use it are the
// ones with no advice of their own.
QString runError(std::int32_t code)
{
    return QStringLiteral("There was an error in the run (%1).").arg(code) + CrLf +
           QStringLiteral("Restart the application before continuing.");
}

// Shared by the codes -4 and -6, which differ in number only.
const QString UdfErrors =
    QStringLiteral("UDF calculation errors.") + CrLf + QStringLiteral("Please check the correctness of the UDFs.");

// The engine's refusals of a setting, a size or the samples say what to check.
const QString SettingsRefused = QStringLiteral("Wrong settings.") + CrLf + CrLf +
                                QStringLiteral("The engine could not read the settings of the run, or one of them") +
                                CrLf +
                                QStringLiteral("is outside the range it accepts. Please check the Settings panel") +
                                CrLf + QStringLiteral("and the function set.");
// Wrong settings come with two texts: this one for a size of zero, code -3, and the one above for
// a setting that is unreadable or out of range, code -5.
const QString ZeroSize = QStringLiteral("Wrong settings.") + CrLf + CrLf +
                         QStringLiteral("A size the run needs is zero: the head size, the functions, the") + CrLf +
                         QStringLiteral("variables or the training samples, or, with random numerical") + CrLf +
                         QStringLiteral("constants, the Selection Range. Please check the Settings panel.");
const QString SamplesRefused =
    QStringLiteral("The engine could not read the samples of the run: a sample count") + CrLf +
    QStringLiteral("may exceed the rows of its data set, or a value is not a number.") + CrLf +
    QStringLiteral("Please check the sample counts on the Settings panel and the data.");

class ResultHandlingTest : public ::testing::TestWithParam<ResultCase> {};

}  // namespace

// Works on the mapping alone, with no panel or engine, so a wrong text here points at
// HandlingOfResult and not at the way the panel shows it.
TEST_P(ResultHandlingTest, GivesTheActionTextAndIcon)
{
    const ResultCase& c = GetParam();
    const ResultHandling handling = HandlingOfResult(c.code);
    EXPECT_EQ(handling.Kind, c.kind);
    EXPECT_EQ(handling.Text, c.text);
    EXPECT_EQ(handling.Icon, c.icon);
}

// The icon follows the kind of trouble: Information for scripts and for runs that could not get
// started, Exclamation for settings or samples the engine refused, Critical for lack of memory and
// the errors that ask for a restart. Code 4 sits just past the processed range 0 to 3 and is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Codes, ResultHandlingTest,
    ::testing::Values(ResultCase{0, ResultKind::Processed, {}, MsgIcon::None},
                      ResultCase{1, ResultKind::Processed, {}, MsgIcon::None},
                      ResultCase{2, ResultKind::Processed, {}, MsgIcon::None},
                      ResultCase{3, ResultKind::Processed, {}, MsgIcon::None},
                      ResultCase{-12004, ResultKind::Processed, {}, MsgIcon::None},
                      ResultCase{4, ResultKind::Ignored, {}, MsgIcon::None},
                      ResultCase{-4, ResultKind::Message, UdfErrors, MsgIcon::Information},
                      ResultCase{-6, ResultKind::Message, UdfErrors, MsgIcon::Information},
                      ResultCase{-12006, ResultKind::Message,
                                 QStringLiteral("It wasn't possible to start the run after 1000 tries due") + CrLf +
                                     QStringLiteral("to the values of the various settings. Try changing the") + CrLf +
                                     QStringLiteral("Fitness Function or choosing a simpler architecture."),
                                 MsgIcon::Information},
                      ResultCase{-12011, ResultKind::Message,
                                 QStringLiteral("A script ran past its time-out or out of stack or memory.") + CrLf +
                                     QStringLiteral("Please check the UDFs, the dynamic functions and the") + CrLf +
                                     QStringLiteral("custom fitness function of the run."),
                                 MsgIcon::Information},
                      ResultCase{static_cast<std::int32_t>(0x8007000EU), ResultKind::Message,
                                 QStringLiteral("Out of memory.") + CrLf +
                                     QStringLiteral("The run settings exceed the capabilities of the computer."),
                                 MsgIcon::Critical},
                      ResultCase{-3, ResultKind::Message, ZeroSize, MsgIcon::Exclamation},
                      ResultCase{-5, ResultKind::Message, SettingsRefused, MsgIcon::Exclamation},
                      ResultCase{-7, ResultKind::Message, SamplesRefused, MsgIcon::Exclamation},
                      ResultCase{-12001, ResultKind::Message, runError(-12001), MsgIcon::Critical},
                      ResultCase{-12005, ResultKind::Message, runError(-12005), MsgIcon::Critical},
                      ResultCase{-12007, ResultKind::Message, runError(-12007), MsgIcon::Critical},
                      ResultCase{-12009, ResultKind::Message, runError(-12009), MsgIcon::Critical},
                      ResultCase{-12010, ResultKind::Message, runError(-12010), MsgIcon::Critical}));

namespace {

using Step = ComplexityIncrease::Step;

// Runs that each end at the increase's stop without a rise of the best fitness; the steps taken
// after each, with the genes growing at every increase.
std::vector<Step> chainSteps(ComplexityIncrease& aci, std::int32_t genes, int runs)
{
    // The result can hold fewer steps than the number of runs asked for, because End leaves the
    // loop. A caller passes a generous number and checks where the chain stopped by itself.
    std::vector<Step> steps;
    for (int run = 0; run < runs; ++run) {
        std::int32_t flag = 1;
        // Plays one run: the same fitness of 500 is reported until CountReport sets the flag to 0.
        // This ends only if the increase is enabled with a limit on the generations.
        while (flag == 1) {
            aci.RecordBest(500);
            aci.CountReport(flag);
        }
        const Step step = aci.Next(genes);
        steps.push_back(step);
        // The order matters: Next only names the step, and the caller has to carry it out, by
        // adding the gene and then confirming it through ComplexityIncreased, before the following
        // run starts.
        if (step == Step::IncreaseComplexity) {
            ++genes;
            aci.ComplexityIncreased();
        }
        if (step == Step::End)
            break;
    }
    return steps;
}

}  // namespace

TEST(ComplexityIncreaseTest, ExtinctionsThenAGeneUpToTheMaximum)
{
    ComplexityIncrease aci;
    aci.Start({.Enabled = true, .Generations = 4, .Cycles = 3, .MaxComplexity = 5}, 3);
    // With three cycles every third stop adds a gene and the two before it are extinctions.
    // Starting from 3 genes the chain goes to 4, then 5, and at the third increase the maximum of
    // 5 is reached, so it ends after 9 of the 20 runs allowed.
    EXPECT_EQ(chainSteps(aci, 3, 20),
              (std::vector<Step>{Step::MassExtinction, Step::MassExtinction, Step::IncreaseComplexity,
                                 Step::MassExtinction, Step::MassExtinction, Step::IncreaseComplexity,
                                 Step::MassExtinction, Step::MassExtinction, Step::End}));
    // The last run was ended by the increase, but Next has dealt with that stop, so it no longer
    // counts as one that is waiting.
    EXPECT_FALSE(aci.Stopped());
}

TEST(ComplexityIncreaseTest, CyclesOfOneAndZero)
{
    ComplexityIncrease every;
    every.Start({.Enabled = true, .Generations = 2, .Cycles = 1, .MaxComplexity = 5}, 3);
    // One cycle means no extinctions at all: 3 genes become 4, then 5, and the third stop ends the
    // chain.
    EXPECT_EQ(chainSteps(every, 3, 5),
              (std::vector<Step>{Step::IncreaseComplexity, Step::IncreaseComplexity, Step::End}));

    ComplexityIncrease never;
    never.Start({.Enabled = true, .Generations = 2, .Cycles = 0, .MaxComplexity = 5}, 3);
    // With zero cycles the turn for a gene never comes. All six runs are used up by extinctions,
    // and no End cuts the chain short.
    EXPECT_EQ(chainSteps(never, 3, 6), std::vector<Step>(6, Step::MassExtinction));
}

// The best fitness rises from 1 to 6 over generations 0 to 5 and then stands still. The report of
// generation 5 is the first one counted after the last rise, so the tenth is that of generation
// 14.
TEST(ComplexityIncreaseTest, StopsAtTheReportThatCompletesTheLimitSinceTheLastRise)
{
    ComplexityIncrease aci;
    aci.Start({.Enabled = true, .Generations = 10, .Cycles = 3, .MaxComplexity = 5}, 3);
    std::int32_t stoppedAt = -1;
    // The bound of 30 only keeps the loop finite should the stop fail to come; stoppedAt would
    // then still be -1.
    for (std::int32_t generation = 0; generation <= 30 && stoppedAt < 0; ++generation) {
        aci.RecordBest(generation <= 5 ? generation + 1.0 : 6.0);
        std::int32_t flag = 1;
        aci.CountReport(flag);
        if (flag == 0)
            stoppedAt = generation;
    }
    EXPECT_EQ(stoppedAt, 14);
    EXPECT_TRUE(aci.Stopped());
    // The count stands at 9 because the tenth report sets the flag to 0 and is not added to it.
    EXPECT_EQ(aci.GenerationsWithoutGain(), 9);
}

TEST(ComplexityIncreaseTest, ARiseIsMeasuredFromTheLastBestFitnessSet)
{
    ComplexityIncrease aci;
    aci.Start({.Enabled = true, .Generations = 3, .Cycles = 3, .MaxComplexity = 5}, 3);
    aci.RecordBest(900);
    std::int32_t flag = 1;
    aci.CountReport(flag);
    aci.CountReport(flag);
    // Two reports stay below the limit of three, so the flag is still 1 and the count can be
    // compared before and after the new start.
    ASSERT_EQ(aci.GenerationsWithoutGain(), 2);

    // A new evolution starts from 0: its 500 is a rise.
    aci.SetLastBestFitness(0);
    // Against the 900 from before, 500 would be no rise and the count would go on from 2. It goes
    // back to 0 only because the reference was set to 0 first.
    aci.RecordBest(500);
    EXPECT_EQ(aci.GenerationsWithoutGain(), 0);

    // A report the user stopped is not counted; with the increase off nothing is.
    std::int32_t stopped = 0;
    // The flag comes in as 0 here, so the stop is the user's own; counting it would bring the
    // increase nearer to a step that no generation has earned.
    aci.CountReport(stopped);
    EXPECT_EQ(aci.GenerationsWithoutGain(), 0);
    ComplexityIncrease off;
    // Default settings leave the increase off: reports pass without touching the flag, and Next
    // answers End, so a caller needs no special case for it.
    off.Start({}, 3);
    std::int32_t going = 1;
    off.CountReport(going);
    EXPECT_EQ(going, 1);
    EXPECT_EQ(off.Next(3), Step::End);
}

TEST(ComplexityIncreaseTest, MaximumComplexityBetweenTheGenesAndTheEnginesLimit)
{
    // The maximum is first cut to 64 and then raised to the genes the run already has. So 100
    // becomes 64 with 3 genes but 70 with 70, and a maximum of 2 or 0 gives way to the genes in
    // use.
    const struct {
        std::int32_t maximum;
        std::int32_t genes;
        std::int32_t expected;
    } cases[] = {{10, 3, 10}, {2, 3, 3}, {100, 3, 64}, {100, 70, 70}, {0, 5, 5}};
    for (const auto& c : cases) {
        ComplexityIncrease aci;
        aci.Start({.Enabled = true, .Generations = 5, .Cycles = 1, .MaxComplexity = c.maximum}, c.genes);
        EXPECT_EQ(aci.MaxComplexity(), c.expected) << c.maximum << " " << c.genes;
    }
}

// Checks the label texts together with the fitness that is kept, because the two part ways: a
// fitness that is not a number, or is 0, shows dashes and is kept as 0, while the 5 of the last
// row shows dashes for its error type but is kept as 5.
TEST(RunTextsTest, TimeSeriesTestingLabels)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double fitness, rSquare, maxFitness;
        std::int32_t errorType;
        const char *f, *r, *m;
        double kept;
    } cases[] = {
        {812.5, 0.75, 1000, 0, " 812.5", " 0.75", " 1000", 812.5},
        {-11111, -11111, -11111, 0, " --", " --", " --", -11111},
        {nan, -1, 1000, 0, " --", " UNDEFINED", " 1000", 0},
        {0, 0, 1000, 0, " --", " 0", " 1000", 0},
        {5, -1, 1000, 4, " --", " UNDEFINED", " 1000", 5},
    };
    for (const auto& c : cases) {
        const TimeSeriesTestingTexts texts = TimeSeriesTestingLabels(c.fitness, c.rSquare, c.maxFitness, c.errorType);
        EXPECT_EQ(texts.Fitness, QString::fromUtf8(c.f)) << c.fitness;
        EXPECT_EQ(texts.RSquare, QString::fromUtf8(c.r)) << c.rSquare;
        EXPECT_EQ(texts.MaxFitness, QString::fromUtf8(c.m)) << c.maxFitness;
        EXPECT_EQ(texts.KeptFitness, c.kept) << c.fitness;
    }
}

// Live figures carry a leading space and plain numbers do not; both use the user's decimal
// separator. Small numbers get an exponent of at least two digits, as in 1E-05.
TEST(RunTextsTest, NumbersInTheUsersFormat)
{
    const ScopedLocale german(commaLocale());
    EXPECT_EQ(LiveText(0.25), QStringLiteral(" 0,25"));
    EXPECT_EQ(NumberText(1000), QStringLiteral("1000"));
    EXPECT_EQ(NumberText(1e-5), QStringLiteral("1E-05"));
    // Day 5 and month 3 differ, so a swapped order would show, and an hour past noon tells the
    // 24-hour form from the one with PM.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(GeneralDateText(when), QStringLiteral("05.03.24 14:07:09"));
    EXPECT_EQ(GeneralDateText(when, pointLocale()), QStringLiteral("3/5/24 2:07:09 PM"));
}

// A figure is stored as text, and nothing records the locale that wrote it. The conversion gets
// just that text and the user's locale, so it has to recognize Arabic digits, the Arabic decimal
// separator and a comma by itself. Leading spaces survive, and texts that are no number, such as
// the dashes, come back unchanged.
TEST(RunTextsTest, KeptFiguresShowInTheUsersFormatWhateverLocaleWroteThem)
{
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    const struct {
        const char* kept;
        QLocale user;
        const char* shown;
    } cases[] = {
        {" 7057\u066B40953721936", QLocale::c(), " 7057.40953721936"},
        {" \u0667\u0660\u0665\u0667\u066B\u0664", QLocale::c(), " 7057.4"},
        {"\u061C-0\u066B5", QLocale::c(), "-0.5"},
        {" 1234,5", QLocale::c(), " 1234.5"},
        {" 0.25", commaLocale(), " 0,25"},
        {" 1E-05", arabic, " 1E-05"},
        {" 0.5", arabic, " 0\u066B5"},
        {"20", QLocale::c(), "20"},
        {" --", QLocale::c(), " --"},
        {" UNDEFINED", commaLocale(), " UNDEFINED"},
        {"", QLocale::c(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalFigureText(QString::fromUtf8(c.kept), c.user), QString::fromUtf8(c.shown)) << c.kept;

    // The time of a change, written by one locale and shown in another.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    // Five writers and three users give 15 pairs. Each text is compared with what the user's own
    // locale would have written for the same time, so neither the order of day and month nor the
    // seconds may be lost on the way.
    const QLocale locales[] = {arabic, commaLocale(), pointLocale(), QLocale::c(), QLocale(QLocale::Persian)};
    for (const QLocale& writer : locales)
        for (const QLocale& user : {QLocale::c(), commaLocale(), arabic}) {
            const QString kept = QLatin1Char(' ') + GeneralDateText(when, writer);
            EXPECT_EQ(LocalDateText(kept, user), QLatin1Char(' ') + GeneralDateText(when, user))
                << writer.name().toStdString() << " " << user.name().toStdString();
        }
    EXPECT_EQ(LocalDateText(QStringLiteral("--"), arabic), QStringLiteral("--"));
    // A text that merely contains digits is no date and has to come back as it was.
    EXPECT_EQ(LocalDateText(QStringLiteral("no time 12"), arabic), QStringLiteral("no time 12"));
}
