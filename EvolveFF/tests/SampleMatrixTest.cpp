/*
 * Checks how the query stored in a run file fills the global sampleMatrix, and which statistics
 * ComputeTargetStatistics derives from its target column. The load tests change the samples or the
 * query of a RunFileFixture, load it and compare the result code, the matrix, the diagnostic text
 * or the bytes of the file. The statistics tests need no file: they set the counts in
 * state.settings, allocate a matrix to match, write the targets and then compute, in this order,
 * because the function takes no arguments and works on the shared state.
 */
#include "EngineTest.h"

#include "EngineOutput.h"

#include <QCryptographicHash>
#include <QFile>

#include <cmath>
#include <limits>

using namespace engine;
using namespace enginetest;

namespace {

using ENGINE_SUITE(SampleMatrixTest) = EngineTest;

// Starts with a blank so that it can follow a field list directly, and ends the statement so that
// a test can append a LIMIT or a second statement.
const char* const TrainingColumns = " FROM TrainingSet000000 ORDER BY \"row\"";

// Query("d0, y") gives SELECT d0, y FROM TrainingSet000000 ORDER BY "row". As the result is a
// QVariant, a caller that appends text has to go through toString() first.
QVariant Query(const char* fields)
{
    return QString("SELECT ") + fields + TrainingColumns;
}

TEST_F(ENGINE_SUITE(SampleMatrixTest), LoadsTheFirstSampleCountRowsInQueryOrder)
{
    RunFileFixture run;
    // Four rows are stored but the run asks for three samples, so the row 10, 11, 21 must be left
    // out without an error.
    run.setSamples(1, {{1, 2, 3}, {4, 5, 9}, {7, 8, 15}, {10, 11, 21}}).set("data#train_Samples", 3);
    ASSERT_EQ(load(run), EngineResult::Done);
    const SampleMatrix& m = state.sampleMatrix;
    ASSERT_EQ(m.rows(), 3);
    // Two inputs and the target, which takes the last column.
    ASSERT_EQ(m.width(), 3);
    EXPECT_EQ(m.row(0)[0], 1.0);
    EXPECT_EQ(m.row(1)[1], 5.0);
    EXPECT_EQ(m.row(2)[2], 15.0);
}

TEST_F(ENGINE_SUITE(SampleMatrixTest), NumbersStoredAsTextAreRead)
{
    RunFileFixture run;
    // Both the constant with its leading blank and the target cast to text arrive as strings and
    // must be converted; d0 stays a number.
    run.setQuery(1, Query("d0, ' 1.5', CAST(y AS TEXT)"));
    ASSERT_EQ(load(run), EngineResult::Done);
    EXPECT_EQ(state.sampleMatrix.row(0)[1], 1.5);
    EXPECT_EQ(state.sampleMatrix.row(9)[2], 14.5);
}

TEST_F(ENGINE_SUITE(SampleMatrixTest), SamplesThatCannotBeReadFailTheLoad)
{
    // A null QVariant is the case without a DataSets row, which is distinct from a row whose query
    // is the empty string.
    const std::pair<const char*, QVariant> queries[] = {
        {"missing DataSets row", QVariant()},
        {"empty query", ""},
        {"null field", Query("d0, CASE WHEN \"row\" = 4 THEN NULL ELSE d1 END, y")},
        {"text that is no number", Query("d0, 'abc', y")},
        {"more fields than inputs and target", Query("d0, d1, y, y")},
        {"fewer fields", Query("d0, y")},
        {"fewer rows than samples", Query("d0, d1, y").toString() + " LIMIT 9"},
        {"invalid query", "SELECT nothing FROM nowhere"},
        {"query that writes", "DELETE FROM TrainingSet000000"},
        {"two statements", Query("d0, d1, y").toString() + "; DELETE FROM TrainingSet000000"},
    };
    for (const auto& [name, sql] : queries) {
        RunFileFixture run;
        run.setQuery(1, sql);
        EXPECT_EQ(load(run), EngineResult::SamplesNotRead) << name;
    }
}

TEST_F(ENGINE_SUITE(SampleMatrixTest), AFailedLoadWritesItsReasonToTheDiagnosticStream)
{
    // Each reason is a fragment of the message, enough to tell the failures apart although they
    // share one result code. For example, "d0, y" yields 2 fields where two inputs and the target
    // need 3.
    const std::pair<QVariant, const char*> cases[] = {
        {"SELECT fts3_tokenizer('simple'), d1, y FROM TrainingSet000000", "not authorized"},
        {Query("d0, y"), "returns 2 fields instead of 3"},
        {Query("d0, d1, y").toString() + " LIMIT 9", "fewer rows than the set has samples"},
        {Query("d0, 'abc', y"), "is not a number"},
    };
    const QString dumps = dir.filePath("dumps.txt");
    for (const auto& [sql, reason] : cases) {
        RunFileFixture run;
        run.setQuery(1, sql);
        ASSERT_TRUE(OpenDiagnosticStream(dumps.toStdString()));
        EXPECT_EQ(load(run), EngineResult::SamplesNotRead) << reason;
        // Closed before the file is read, so that buffered text has reached it.
        CloseDiagnosticStream();
        QFile file(dumps);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        file.close();
        // Removed so that the next case cannot find its reason in text left by this one.
        QFile::remove(dumps);
        EXPECT_TRUE(written.contains("Samples of data set 1 not read: ")) << written.constData();
        EXPECT_TRUE(written.contains(reason)) << written.constData();
    }
}

TEST_F(ENGINE_SUITE(SampleMatrixTest), AStoredQueryThatWritesLeavesTheFileUnchanged)
{
    // Looking at the first word would not be enough: the third statement begins with a complete
    // SELECT and the fourth with WITH.
    const QString statements[] = {
        "DELETE FROM RunParameters",
        "UPDATE DataSets SET query = 'x'",
        "SELECT d0, d1, y FROM TrainingSet000000; DROP TABLE TrainingSet000000",
        "WITH t AS (SELECT 1) DELETE FROM FunctionSet",
        "ATTACH DATABASE '" + dir.filePath("copy.dov") + "' AS copy",
        "PRAGMA user_version = 3",
    };
    for (const QString& sql : statements) {
        RunFileFixture run;
        run.setQuery(1, sql);
        // Written here and passed to LoadRunFile directly, because the path is needed to hash the
        // same file before and after the load.
        const QByteArray path = write(run);
        QFile file(QString::fromUtf8(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        file.close();
        EXPECT_EQ(LoadRunFile({path.constData(), path.constData(), 1}), EngineResult::SamplesNotRead)
            << sql.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before) << sql.toStdString();
    }
    // ATTACH would create a second file, which the hash of the run file cannot show.
    EXPECT_FALSE(QFile::exists(dir.filePath("copy.dov")));
}

TEST_F(ENGINE_SUITE(SampleMatrixTest), WithoutMemoryNoMatrixIsLeft)
{
    // A small matrix comes first, so that the failing allocation has something to drop: the old
    // matrix must not survive it.
    ASSERT_EQ(AllocSampleMatrix(4, 2), EngineResult::Done);
    // With huge - 1 inputs the target column brings the width to exactly huge, which still fits a
    // Long; it is the product of rows and width that cannot be had.
    const Long huge = std::numeric_limits<Long>::max();
    EXPECT_EQ(AllocSampleMatrix(huge, huge - 1), SampleMatrixOutOfMemory);
    EXPECT_FALSE(state.sampleMatrix.isAllocated());
    state.settings.nSamples = huge;
    state.settings.nTerminals = huge - 1;
    // This file is not created, yet the expected result is OutOfMemory: the lack of memory has to
    // be reported ahead of the unreadable file.
    EXPECT_EQ(LoadDataSetMatrix(dir.filePath("none.dov").toUtf8().constData(), 1), EngineResult::OutOfMemory);
}

class ENGINE_SUITE(TargetStatisticsTest) : public EngineTest {
protected:
    // n samples with one input; the first `ones` targets are 1, the others 0.
    void setTargets(Long n, Long ones)
    {
        state.settings.nSamples = n;
        state.settings.nTerminals = 1;
        ASSERT_EQ(AllocSampleMatrix(n, 1), EngineResult::Done);
        // With one input, column 0 is the input and column 1 the target.
        for (Long r = 0; r < n; ++r)
            state.sampleMatrix.row(r)[1] = r < ones ? 1.0 : 0.0;
    }
};

TEST_F(ENGINE_SUITE(TargetStatisticsTest), StatisticsOfTheDependentVariable)
{
    state.settings.nSamples = 4;
    state.settings.nTerminals = 1;
    ASSERT_EQ(AllocSampleMatrix(4, 1), EngineResult::Done);
    for (Long r = 0; r < 4; ++r)
        state.sampleMatrix.row(r)[1] = r + 1.0;
    ComputeTargetStatistics();
    EXPECT_EQ(state.targets.targetSum, 10.0);
    // The targets 1, 2, 3, 4 have squares adding up to 30, so the spread is the root of 4 * 30 -
    // 10 * 10 = 20.
    EXPECT_EQ(state.targets.targetSpread, std::sqrt(20.0));
    EXPECT_EQ(state.targets.targetMean, 2.5);
    // Taken about the mean 2.5: 2.25 + 0.25 + 0.25 + 2.25 = 5, not the plain sum of squares 30.
    EXPECT_EQ(state.targets.targetSumSquares, 5.0);
}

TEST_F(ENGINE_SUITE(TargetStatisticsTest), MajorityCountIsTheLargerClassOfClassificationRuns)
{
    struct Case {
        Long n, ones, category, errorType, expected;
    };
    // 30 ones of 100 leave 70 zeros, the larger class. Where all targets are equal the count is 0,
    // not 100. Error type 11 counts as classification even with category 0.
    const Case cases[] = {
        {100, 30, 1, 0, 70}, {100, 50, 1, 0, 50}, {100, 100, 1, 0, 0},  {100, 0, 1, 0, 0},
        {9, 4, 1, 0, 5},     {9, 5, 1, 0, 5},     {100, 30, 0, 11, 70}, {100, 30, 0, 0, -1},
    };
    for (const Case& c : cases) {
        setTargets(c.n, c.ones);
        state.settings.ProblemCategory = c.category;
        state.settings.ErrorType = c.errorType;
        // A mark that no count can equal; it must still be there after the last case, which is no
        // classification run.
        state.targets.majorityCount = -1;
        ComputeTargetStatistics();
        EXPECT_EQ(state.targets.majorityCount, c.expected) << c.ones << " of " << c.n;
    }
}

TEST_F(ENGINE_SUITE(TargetStatisticsTest), TargetsBeyondTheCountsRangeSaturateTheLargerClass)
{
    // A sum below the smallest whole number, or a value that is no number, saturates the count;
    // the larger class is then the largest whole number, never an overflow.
    for (const double target : {-1e10, -3e9, std::numeric_limits<double>::quiet_NaN()}) {
        // Allocates the nine rows; the zeros it writes are replaced in the loop below. Nine
        // targets of -3e9 add up to -2.7e10.
        setTargets(9, 0);
        for (Long r = 0; r < 9; ++r)
            state.sampleMatrix.row(r)[1] = target;
        state.settings.ProblemCategory = 1;
        ComputeTargetStatistics();
        EXPECT_EQ(state.targets.majorityCount, std::numeric_limits<Long>::max()) << target;
    }
}

}  // namespace
