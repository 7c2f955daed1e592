/*
 * Checks that time-series settings are either laid out and stored together or change nothing.
 * IsValidTimeSeries judges the settings by the record count among the run's parameters and must
 * leave the run alone; ApplyTimeSeriesSettings lays out the training set and stores the values.
 * The two can disagree, because the stored count may differ from the values the series holds.
 * Snapshots of the run taken before a call and compared after it show whether anything changed.
 */
#include "config/core/SharedTimeSeries.h"

#include "testruns/FakeDataSet.h"
#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "datasets/IDataSet3.h"
#include "objectmodel/Run.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace config;

namespace {

// What a time-series apply may change: the training set's samples and properties and the run's
// parameters.
struct RunState {
    QStringList samples;
    QStringList properties;
    QString parameters;

    // Compares all members, so one added later is covered too.
    bool operator==(const RunState&) const = default;
};

// Needs a run with a training set. The parameters are taken as one XML text, so a change to any
// parameter written there shows up, not only to the time-series ones.
RunState stateOf(::Run& pRun)
{
    RunState state;
    IDataSet3& training = *pRun.GetDataSet(dsTrainingSet);
    for (std::int32_t row = 0; row < training.Rows(); ++row) {
        QStringList values;
        for (std::int32_t column = 0; column < training.Columns(); ++column)
            values << QString::number(training.GetItem(column, row));
        state.samples << values.join(u' ');
    }
    for (const char* name : {"EmbeddingDimension", "DelayTime", "TestingSamples"})
        state.properties << training.GetProperty(QString::fromLatin1(name));
    state.parameters = pRun.Parameters()->ToXml();
    return state;
}

class SharedTimeSeriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testruns::SmallRunOptions options;
        options.timeSeries = true;
        options.seriesValues = 100;
        run = testruns::createSmallRun(dir.filePath("series.dov"), options);
    }
    void TearDown() override { run->Dispose(true); }

    // Declared before the run so that it is destroyed after it: the run's file lies in this
    // folder.
    QTemporaryDir dir;
    std::shared_ptr<::Run> run;
};

}  // namespace

// The records are data#test_Samples; the series itself holds 100 values.
TEST_F(SharedTimeSeriesTest, ChecksAndAppliesByTheSamplesLeft)
{
    // The numbers beside the rows are records / delay - embedding - predictions, which must round
    // to at least 1. For 13 records, delay 2, 3 predictions and embedding 2 that is 6.5 - 2 - 3 =
    // 1.5. Halves go to the even neighbour, so 1.5 gives 2 and 0.5 gives 0.
    const struct {
        int records;
        int delay;
        int predictions;
        int embedding;
        bool valid;
        bool applied;
    } cases[] = {
        {100, 1, 10, 5, true, true},    // 85
        {16, 1, 10, 6, false, false},   // 0
        {10, 3, 2, 1, false, false},    // 0.33 rounds to 0: the check refuses what is not laid out
        {11, 2, 3, 2, false, false},    // 0.5 rounds to 0
        {13, 2, 3, 2, true, true},      // 1.5 rounds to 2
        {100, 0, 10, 5, false, false},  // no delay
        {100, -1, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " " << c.delay << " " << c.predictions << " " << c.embedding);
        putValue(*run, "data", "test_Samples", c.records, vbLong);
        // Taken after the record count is put, because the count is itself a parameter and would
        // otherwise show as a change.
        const RunState before = stateOf(*run);
        EXPECT_EQ(IsValidTimeSeries(*run, c.embedding, c.delay, c.predictions), c.valid);
        EXPECT_EQ(stateOf(*run), before);

        EXPECT_EQ(ApplyTimeSeriesSettings(*run, c.embedding, c.delay, c.predictions), c.applied);
        if (!c.applied) {
            EXPECT_EQ(stateOf(*run), before);
            continue;
        }
        IDataSet3& training = *run->GetDataSet(dsTrainingSet);
        EXPECT_EQ(training.GetProperty("EmbeddingDimension"), QString::number(c.embedding));
        EXPECT_EQ(training.GetProperty("DelayTime"), QString::number(c.delay));
        EXPECT_EQ(training.GetProperty("TestingSamples"), QString::number(c.predictions));
        // One column more than the embedding dimension. The case with embedding 2 comes after one
        // laid out with 5, so the set must shrink from 6 columns to 3.
        EXPECT_EQ(training.Columns(), c.embedding + 1);
        EXPECT_EQ(valueOf(*run, "set_gen#tsEmbeddDim").toInt(), c.embedding);
        EXPECT_EQ(valueOf(*run, "set_gen#tsDelayTime").toInt(), c.delay);
        EXPECT_EQ(valueOf(*run, "set_gen#tsTestSamples").toInt(), c.predictions);
        EXPECT_EQ(valueOf(*run, "data#train_Samples").toInt(), training.Rows());
        // Also holds for the case that put 13 records: applying stores the number of values the
        // series really holds.
        EXPECT_EQ(valueOf(*run, "data#test_Samples").toInt(), 100);
    }
}

TEST_F(SharedTimeSeriesTest, ARefusedLayoutLeavesTheTrainingSetAndTheParametersAsTheyWere)
{
    // The records claim more than the series holds: the layout of 100 values with 200 inputs fails.
    putValue(*run, "data", "test_Samples", 1000, vbLong);
    putValue(*run, "set_gen", "tsEmbeddDim", 200, vbLong);
    const RunState before = stateOf(*run);
    // By the claimed count 1000 - 200 = 800 samples are left, so the check passes and the refusal
    // below has to come from the layout itself. Were the check to fail, the test would not reach
    // the case it is for.
    ASSERT_TRUE(IsValidTimeSeries(*run, 200, 1, 0));
    EXPECT_FALSE(ApplyTimeSeriesSettings(*run, 200, 1, 0));
    EXPECT_EQ(stateOf(*run), before);
    // The set still takes a good layout afterwards.
    putValue(*run, "data", "test_Samples", 100, vbLong);
    EXPECT_TRUE(ApplyTimeSeriesSettings(*run, 4, 1, 0));
}

TEST(SharedTimeSeriesCheckTest, RecordsMissingOrNotNumbers)
{
    const std::shared_ptr<::Run> run = makeRun(6, 3);
    // With embedding and predictions at 0 and delay 1, only the missing record count can cause the
    // refusal.
    EXPECT_FALSE(IsValidTimeSeries(*run, 0, 1, 0));
    EXPECT_FALSE(ApplyTimeSeriesSettings(*run, 0, 1, 0));

    // Without a training set kept in a run file nothing is laid out, and nothing is raised.
    putValue(*run, "data", "test_Samples", 100, vbLong);
    run->SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1, 2}}), dsTrainingSet);
    // 100 - 5 - 10 leaves 85, so the check accepts what the apply then refuses for want of a
    // suitable training set.
    EXPECT_TRUE(IsValidTimeSeries(*run, 5, 1, 10));
    EXPECT_FALSE(ApplyTimeSeriesSettings(*run, 5, 1, 10));

    putValue(*run, "data", "test_Samples", "many", vbString);
    try {
        IsValidTimeSeries(*run, 5, 1, 10);
        ADD_FAILURE() << "no error";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 13);
    }
    // Applying answers the same unreadable count with false, where the check raises an error that
    // its callers must expect.
    EXPECT_FALSE(ApplyTimeSeriesSettings(*run, 5, 1, 10));
}

TEST(SharedTimeSeriesCheckTest, MessagesByField)
{
    EXPECT_EQ(TimeSeriesErrorMessage(3), "Invalid Embedding Dimension.");
    EXPECT_EQ(TimeSeriesErrorMessage(4), "Invalid Delay Time.");
    EXPECT_EQ(TimeSeriesErrorMessage(16), "Invalid number of Testing Predictions.");
    // A number without a message of its own gets the general wording.
    EXPECT_EQ(TimeSeriesErrorMessage(0), "Invalid Time Series settings.");
}
