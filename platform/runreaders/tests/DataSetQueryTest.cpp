/*
 * Checks that a data set is read by running the query stored for its type, and that only a single
 * reading statement gets through. The tests write Samples rows and a query through the fixture's
 * connection, then read through a separate read-only one. Refusal is tested at two levels: the
 * keyword check on the text, and the connection itself for writes that pass that check.
 */
#include "TestRunFile.h"

#include "runreaders/DataSetQuery.h"
#include "runreaders/RunReaderError.h"

using platform::readDataSet;
using platform::RunReaderError;
using platform::startsAsQuery;

namespace {

class DataSetQueryTest : public TestRunFile {
protected:
    void SetUp() override
    {
        TestRunFile::SetUp();
        db->execute("CREATE TABLE Samples (\"row\" INTEGER, d0 REAL, y REAL)");
        // Row 2 goes in before row 1, so a result in row order shows that the stored ORDER BY was
        // run.
        db->execute("INSERT INTO Samples VALUES (2, 3.5, 1), (1, 1.5, 0)");
    }

    void storeQuery(int type, const QVariant& sql)
    {
        // This changes an existing DataSets row only; for a type without a row it stores nothing.
        // The SQL is a QVariant so that a test can store a null.
        db->execute("UPDATE DataSets SET query = ? WHERE type = ?", {sql, type});
    }

    // The data set as the engine reads it: through a read-only connection of its own.
    platform::SampleTable read(int type, qint64 maxRows = 0, int fieldCount = -1)
    {
        platform::Database reader = platform::Database::openRunFile(path, platform::OpenMode::ReadOnly);
        return readDataSet(reader, type, maxRows, fieldCount);
    }
};

TEST(StartsAsQueryTest, OnlyReadingStatementsPass)
{
    const std::pair<const char*, bool> cases[] = {
        {"SELECT d0, y FROM Samples", true},
        {"  select d0 FROM Samples", true},
        {"-- samples\n/* all */ SELECT 1", true},
        {"WITH s AS (SELECT 1) SELECT * FROM s", true},
        {"VALUES (1, 2)", true},
        {"DELETE FROM Samples", false},
        {"UPDATE DataSets SET query = ''", false},
        {"ATTACH DATABASE 'x.db' AS x", false},
        {"PRAGMA journal_mode = DELETE", false},
        {"SELECTED", false},
        {"/* SELECT */ DROP TABLE Samples", false},
        {"", false},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(startsAsQuery(sql), expected) << sql;
}

TEST_F(DataSetQueryTest, RunsTheStoredQueryOfTheType)
{
    storeQuery(2, "SELECT d0, y FROM Samples ORDER BY \"row\"");
    db.reset();
    const platform::SampleTable rows = read(2);
    ASSERT_EQ(rows.rows, 2);
    ASSERT_EQ(rows.fields, 2);
    // Row 1 sorts first and holds d0 = 1.5; the second record is row 2 with y = 1.
    EXPECT_EQ(rows.at(0, 0), 1.5);
    EXPECT_EQ(rows.at(1, 1), 1.0);
}

TEST_F(DataSetQueryTest, AMissingRowOrAnEmptyQueryIsRefused)
{
    // An invalid QVariant is bound as SQL NULL, so type 1 keeps its row but has no query, while
    // type 2 loses the row itself.
    storeQuery(1, QVariant());
    db->execute("DELETE FROM DataSets WHERE type = 2");
    db.reset();
    EXPECT_THROW(read(1), RunReaderError);
    EXPECT_THROW(read(2), RunReaderError);
    EXPECT_THROW(read(5), RunReaderError);
}

TEST_F(DataSetQueryTest, AQueryThatWritesOrRunsTwoStatementsIsRefused)
{
    // The writing connection must stay open through this loop, as storeQuery uses it on each pass.
    for (const char* sql : {"DELETE FROM Samples", "SELECT d0, y FROM Samples; DELETE FROM Samples"}) {
        storeQuery(1, sql);
        EXPECT_ANY_THROW(read(1)) << sql;
    }
    // A WITH that writes passes the keyword test; the read-only connection refuses it.
    storeQuery(1, "WITH s AS (SELECT 1) DELETE FROM Samples");
    db.reset();
    // Hashed after the writer is closed, so that a difference could come only from the refused
    // read.
    const QByteArray before = fileHash();
    EXPECT_THROW(read(1), platform::DatabaseError);
    EXPECT_EQ(fileHash(), before);
}

}  // namespace
