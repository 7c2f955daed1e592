/*
 * Checks which stored settings are reported as out of range and how the report reads. FieldRange
 * gives the fixed limits of a single field; SettingsOutOfRange goes through a run and returns the
 * offending settings, which OutOfRangeSentence and OutOfRangeMessage turn into text. The tests
 * start from small runs whose settings are in range, spoil chosen values and compare the whole
 * text. Numbers appear in the current locale's form, so a test that expects one sets the locale
 * first.
 */
#include "config/core/SettingRanges.h"

#include "shelltest/ScopedLocale.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "objectmodel/Run.h"
#include "platform/ProgramFolder.h"
#include "utilities/DictionaryRecords.h"
#include "utilities/IDictionary.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace config;

namespace {

// Keeps the order in which the settings are reported, so the comparisons below check the order as
// well as the wording.
QStringList sentencesOf(Run& run)
{
    QStringList sentences;
    for (const SettingOutOfRange& setting : SettingsOutOfRange(run))
        sentences << OutOfRangeSentence(setting);
    return sentences;
}

// A stored value: a number or text, or none to remove the key.
struct Stored {
    const char* nameSpace;
    const char* element;
    std::optional<QVariant> value;
    // The type code stored along with the value. Whole-number settings pass vbLong and texts
    // vbString; the default suits the rates, and the "rounded" case uses it to put a fraction
    // where a whole number belongs.
    int type = vbDouble;
};

// Writes the value, or removes the key when there is none, which is how a case gets a setting that
// "is not set". Removing a key that isn't there does nothing.
void store(Run& run, const Stored& stored)
{
    if (stored.value) {
        putValue(run, stored.nameSpace, stored.element, *stored.value, stored.type);
        return;
    }
    IDictionary& parameters = *run.Parameters();
    // Remove takes no key: it acts on the entry that FindOrdinal has just found, so the two calls
    // belong together. Keys have the form "set_gen#Genes".
    if (parameters.FindOrdinal(QLatin1String(stored.nameSpace) + QLatin1Char('#') + QLatin1String(stored.element)))
        parameters.Remove();
}

class SettingRangesTest : public ::testing::Test {
protected:
    // Each run gets a file of its own, run1.dov, run2.dov and so on, because one test may create
    // many. The list keeps the runs until TearDown.
    std::shared_ptr<::Run> smallRun(const testruns::SmallRunOptions& options)
    {
        const QString path = dir.filePath(QStringLiteral("run%1.dov").arg(++files));
        runs.push_back(testruns::createSmallRun(path, options));
        return runs.back();
    }

    // Disposes the runs while dir still exists; the folder with their files is removed only when
    // the fixture itself is destroyed.
    void TearDown() override
    {
        for (const std::shared_ptr<::Run>& run : runs)
            run->Dispose(true);
    }

    QTemporaryDir dir;
    int files = 0;
    std::vector<std::shared_ptr<::Run>> runs;
};

}  // namespace

TEST(SettingRanges, SpinnersGiveTheirLargestValueAndRatesZeroToOne)
{
    // An index of -1 stands for a control that has no index. Rows with nullopt have no fixed
    // limits: the training samples, for one, are bounded by the rows of the run's data, as the
    // next test shows.
    const struct {
        const char* control;
        int index;
        std::optional<SettingRange> range;
    } cases[] = {
        {"txtOpVals", opvals::Genes, SettingRange{1, 64}},
        {"txtOpVals", opvals::Head, SettingRange{1, 256}},
        {"txtOpVals", opvals::Chromosomes, SettingRange{1, 4096}},
        {"txtOpVals", opvals::TestingPredictions, SettingRange{0, 32766}},
        {"txtNCncs", -1, SettingRange{1, 100}},
        {"txtGeneOps", 7, SettingRange{0, 1}},
        {"txtNCGeneOps", 0, SettingRange{0, 1}},
        {"txtOpVals", opvals::TrainingSamples, std::nullopt},
        {"txtOpVals", opvals::Precision, std::nullopt},
        {"txtNCVals", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + "(" + std::to_string(c.index) + ")");
        // The field found is dereferenced unchecked, so each row must name a control and index
        // that exist.
        const std::optional<SettingRange> range =
            FieldRange(*FindSettingsField(QString::fromLatin1(c.control), c.index));
        // Must end the test on a mismatch, since the lines below read c.range whenever range has a
        // value.
        ASSERT_EQ(range.has_value(), c.range.has_value());
        if (range) {
            EXPECT_EQ(range->Min, c.range->Min);
            EXPECT_EQ(range->Max, c.range->Max);
        }
    }
}

TEST_F(SettingRangesTest, NamesEachSettingTheEngineReadsOutsideItsRange)
{
    // The sentences show numbers in the user's form, so the expected "1.5" needs a locale with a
    // decimal point.
    const ScopedLocale locale(pointLocale());
    const testruns::SmallRunOptions plain;
    // The testing set of this run has 5 rows and its training set 10, which are the upper limits
    // in the sample count cases.
    const testruns::SmallRunOptions constants{.constants = true, .testingSet = true};
    const testruns::SmallRunOptions series{.timeSeries = true};
    const struct {
        const char* name;
        testruns::SmallRunOptions options;
        std::vector<Stored> stored;
        // The expected order is that of the settings, not of the stored values: the second case
        // stores RNC Mutation first, yet Head Size is named first. In the "rounded" case Genes =
        // 64.5 goes to the even number 64 and passes, while Head = 0.4 becomes 0 and fails but is
        // shown as stored.
        QStringList named;
    } cases[] = {
        {"in range at both ends",
         constants,
         {{"set_gen", "Genes", 64, vbLong},
          {"set_gen", "Head", 1, vbLong},
          {"set_gop", "Mutation", 0},
          {"set_gop", "RIS", 1},
          {"set_ncs", "NCnumconsts", 100, vbLong},
          {"data", "train_Samples", 10, vbLong},
          {"data", "test_Samples", 1, vbLong}},
         {}},
        {"a rate and a head size",
         constants,
         {{"set_ncs", "NCmutation", 1.5}, {"set_gen", "Head", 0, vbLong}},
         {"Head Size is 0; it must be between 1 and 256.", "RNC Mutation is 1.5; it must be between 0 and 1."}},
        {"sizes",
         plain,
         {{"set_gen", "Genes", 65, vbLong}, {"set_gen", "Chromosomes", 0, vbLong}},
         {"Number of Genes is 65; it must be between 1 and 64.",
          "Number of Chromosomes is 0; it must be between 1 and 4096."}},
        // Read as the engine reads a whole number: 0.4 is 0, 256.5 is 256.
        {"rounded",
         plain,
         {{"set_gen", "Head", 0.4}, {"set_gen", "Genes", 64.5}},
         {"Head Size is 0.4; it must be between 1 and 256."}},
        {"negative rate, text, empty text, missing",
         plain,
         {{"set_gop", "IS", -0.1},
          {"set_gop", "Inversion", QStringLiteral("abc"), vbString},
          {"set_gop", "GeneRec", QString(), vbString},
          {"set_gop", "Mutation", std::nullopt}},
         {"Mutation is not set; it must be between 0 and 1.", "Inversion is abc; it must be between 0 and 1.",
          "Gene Recombination is not set; it must be between 0 and 1.",
          "IS Transposition is -0.1; it must be between 0 and 1."}},
        {"sample counts against the rows",
         constants,
         {{"data", "train_Samples", 11, vbLong}, {"data", "test_Samples", 0, vbLong}},
         {"Training Samples is 11; it must be between 1 and 10 (the rows of the training set).",
          "Testing Samples is 0; it must be between 1 and 5 (the rows of the testing set)."}},
        // Without a testing set its count is not read.
        {"no testing set", plain, {{"data", "test_Samples", 0, vbLong}}, {}},
        // The constants' settings count only in a run that uses them.
        {"constants unused", plain, {{"set_ncs", "NCmutation", 1.5}, {"set_ncs", "NCnumconsts", 0, vbLong}}, {}},
        {"constants per gene",
         constants,
         {{"set_ncs", "NCnumconsts", 101, vbLong}, {"set_ncs", "NCdcInversion", 2}},
         {"Constants per Gene is 101; it must be between 1 and 100.",
          "Dc Inversion is 2; it must be between 0 and 1."}},
        // The complexity increase and the layout of a series are not the engine's.
        {"not read by the engine",
         series,
         {{"set_gen", "ACICycles", 0, vbLong},
          {"set_gen", "ACIMaxComplexity", 0, vbLong},
          {"set_gen", "tsDelayTime", 0, vbLong}},
         {}},
        {"testing predictions of a series",
         series,
         {{"set_gen", "tsTestSamples", 40000, vbLong}},
         {"Testing Predictions is 40000; it must be between 0 and 32766."}},
        {"testing predictions of another run", plain, {{"set_gen", "tsTestSamples", 40000, vbLong}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run for each case, so that a spoiled value can't carry over into the next one.
        const std::shared_ptr<::Run> run = smallRun(c.options);
        for (const Stored& stored : c.stored)
            store(*run, stored);
        EXPECT_EQ(sentencesOf(*run), c.named);
    }
}

TEST_F(SettingRangesTest, TheMessageSaysWhereAndShowsNumbersInTheUsersForm)
{
    const std::shared_ptr<::Run> run = smallRun({.constants = true});
    const ScopedLocale locale(commaLocale());
    putValue(*run, "set_ncs", "NCmutation", 1.5, vbDouble);
    // The comma locale changes only how the number is shown: the stored 1.5 reads "1,5". With a
    // single setting the closing line says "it".
    EXPECT_EQ(OutOfRangeMessage(SettingsOutOfRange(*run)),
              QStringLiteral("Wrong settings.\r\n\r\nRNC Mutation is 1,5; it must be between 0 and 1.\r\n\r\n"
                             "Please change it on the Settings panel."));
    // Text that isn't a number is shown as stored, with its point, beside a number in the comma
    // form. RIS Transposition is named first although it was spoiled second, and two settings turn
    // "it" into "them".
    putValue(*run, "set_gop", "RIS", QStringLiteral("0.5x"), vbString);
    EXPECT_EQ(OutOfRangeMessage(SettingsOutOfRange(*run)),
              QStringLiteral("Wrong settings.\r\n\r\nRIS Transposition is 0.5x; it must be between 0 and 1.\r\n"
                             "RNC Mutation is 1,5; it must be between 0 and 1.\r\n\r\n"
                             "Please change them on the Settings panel."));
    // Nothing out of range gives an empty message, which a caller can test for instead of counting
    // the settings.
    EXPECT_EQ(OutOfRangeMessage({}), QString());
}

// The runs that come with the program and the fixture runs of every kind start as they are.
TEST_F(SettingRangesTest, SampleAndFixtureRunsAreInRange)
{
    for (const char* name : {"Var1_01", "Cancer1_01", "Production_01", "SI_01", "Sunspots_01"}) {
        SCOPED_TRACE(name);
        const QString copy = dir.filePath(QLatin1String(name) + QStringLiteral(".dov"));
        // Loads a copy, so that the run file that comes with the program isn't opened by the test.
        ASSERT_TRUE(QFile::copy(platform::programFile(QLatin1String(name) + QStringLiteral(".dov")), copy));
        // A copied file takes over the permissions of its source, so a read-only original would
        // give a copy that can't be written.
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto run = std::make_shared<::Run>();
        run->Load(copy, true);
        // Hands the run to TearDown, which disposes it along with those made by smallRun.
        runs.push_back(run);
        EXPECT_EQ(sentencesOf(*run), QStringList());
    }
    // Covers plain runs, constants, testing sets and series in several combinations. The cases of
    // the test above rely on this result: on a run that starts in range, only the values they
    // store can be named.
    for (const testruns::SmallRunOptions& options :
         {testruns::SmallRunOptions{}, testruns::SmallRunOptions{.constants = true, .testingSet = true},
          testruns::SmallRunOptions{.testingSet = true, .timeSeries = true},
          testruns::SmallRunOptions{.constants = true, .timeSeries = true}})
        EXPECT_EQ(sentencesOf(*smallRun(options)), QStringList());
}
