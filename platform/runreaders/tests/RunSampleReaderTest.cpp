/*
 * Checks how a sample reader walks through a data set: Open picks the file and type, NextSample
 * moves to a record, and Value and ColumnCount then describe that record. Rewind starts the walk
 * again. The last field of the query, y, is the dependent variable and stays out of the inputs.
 */
#include "TestRunFile.h"

#include "runreaders/RunReaderError.h"
#include "runreaders/RunSampleReader.h"

using platform::RunReaderError;
using platform::RunSampleReader;

namespace {

class RunSampleReaderTest : public TestRunFile {
protected:
    void SetUp() override
    {
        TestRunFile::SetUp();
        db->execute("CREATE TABLE Samples (\"row\" INTEGER, d0 REAL, d1 REAL, y REAL)");
        // The text '4.25' goes into a REAL column, where SQLite stores it as a number. The NULL in
        // row 3 serves the failure case.
        db->execute("INSERT INTO Samples VALUES (1, 1.5, 2, 10), (2, -3, '4.25', 20), (3, NULL, 1, 30)");
        db->execute("UPDATE DataSets SET query = 'SELECT d0, d1, y FROM Samples ORDER BY \"row\"' WHERE type = 1");
        db.reset();
        reader.Open(path, 1);
    }

    RunSampleReader reader;
};

TEST_F(RunSampleReaderTest, DeliversTheInputsOfEachSampleInOrder)
{
    reader.Rewind();
    ASSERT_TRUE(reader.NextSample());
    EXPECT_EQ(reader.ColumnCount(), 2);  // the dependent variable is not counted
    EXPECT_EQ(reader.Value(1), 1.5);
    EXPECT_EQ(reader.Value(2), 2.0);
    ASSERT_TRUE(reader.NextSample());
    EXPECT_EQ(reader.Value(1), -3.0);
    EXPECT_EQ(reader.Value(2), 4.25);
    ASSERT_TRUE(reader.NextSample());
    EXPECT_THROW(reader.Value(1), RunReaderError);  // null
    EXPECT_EQ(reader.Value(2), 1.0);
    EXPECT_FALSE(reader.NextSample());
    // The end is stable: asking again after the last sample still gives false.
    EXPECT_FALSE(reader.NextSample());

    reader.Rewind();
    ASSERT_TRUE(reader.NextSample());
    EXPECT_EQ(reader.Value(1), 1.5);
}

TEST_F(RunSampleReaderTest, ColumnsOutsideTheInputsAndReadsWithoutASampleFail)
{
    // Open alone gives no current sample, so even the column count fails until NextSample has
    // succeeded.
    EXPECT_THROW(reader.ColumnCount(), RunReaderError);
    ASSERT_TRUE(reader.NextSample());
    // Columns count from 1, so with two inputs both 0 and 3 are outside.
    EXPECT_THROW(reader.Value(0), RunReaderError);
    EXPECT_THROW(reader.Value(3), RunReaderError);
    RunSampleReader closed;
    EXPECT_THROW(closed.NextSample(), RunReaderError);
}

TEST_F(RunSampleReaderTest, OpenFailsForADataSetWithoutQuery)
{
    RunSampleReader other;
    // SetUp stores a query for type 1 only, and the failure must come from Open, not from the
    // first read.
    EXPECT_THROW(other.Open(path, 2), RunReaderError);
}

}  // namespace
