/*
 * Checks how DataSet3 turns a series into overlapping training windows and sets its last values
 * aside as testing samples. The three settings go in as properties, and FormatDataAs then builds
 * both parts in the run file. To lay a set out again, CopyTimeSeries first brings back the raw
 * series, and then either ClearUndo keeps the new layout or UndoCopy returns to the old one. The
 * failure tests record the file with dump() and the set with stateOf() beforehand and expect both
 * to be the same afterwards.
 */
#include "EngineSamples.h"
#include "RunFileFixture.h"

#include "datasets/DataSetErrors.h"

#include <QFile>

namespace {

// Steps of 1.5 are exact in binary and, at the sizes used here, are written in full by
// QByteArray::number with its default six digits. That is why the tests can compare doubles for
// equality after parsing.
double seriesValue(int i)
{
    return 10 + i * 1.5;
}

QByteArray seriesFile(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray::number(seriesValue(i)) + "\r\n";
    return bytes;
}

// The values a(i) of the series, one sample per list.
std::vector<std::vector<double>> windows(std::initializer_list<std::initializer_list<int>> indices)
{
    std::vector<std::vector<double>> rows;
    // The list {1, 3, 5} becomes the sample 11.5, 14.5, 17.5.
    for (const auto& window : indices) {
        rows.emplace_back();
        for (const int i : window)
            rows.back().push_back(seriesValue(i));
    }
    return rows;
}

// Only stores the settings as text; the windows are made by FormatDataAs. The arguments run
// dimension, delay, testing, while the cases in WorkedExamples list the delay first.
void setLayout(DataSet3& set, int dimension, int delay, int testing)
{
    set.SetProperty(QString::number(dimension), "EmbeddingDimension");
    set.SetProperty(QString::number(testing), "TestingSamples");
    set.SetProperty(QString::number(delay), "DelayTime");
}

std::vector<double> extraValues(IExtraSet& extra)
{
    std::vector<double> values;
    // GetItem takes the column before the row; testing samples have the single column 0.
    for (int r = 0; r < extra.Rows(); ++r)
        values.push_back(extra.GetItem(0, r));
    return values;
}

// Everything a caller can read of a set, as text.
QStringList stateOf(DataSet3& set)
{
    IDataSet3& data = set;
    // The current row and the dirty flag are recorded before the loops below read any data.
    QStringList state{QString::number(data.Rows()), QString::number(data.Columns()), QString::number(set.CurrentRow()),
                      QString::number(set.IsDirty()), QString::number(data.HasLabels())};
    // Seventeen significant digits tell any two different doubles apart, so equal texts mean equal
    // values.
    for (const auto& sample : samplesOf(data))
        for (const double value : sample)
            state.append(QString::number(value, 'g', 17));
    for (const double value : extraValues(set))
        state.append("extra " + QString::number(value, 'g', 17));
    for (const char* key : {"EmbeddingDimension", "TestingSamples", "DelayTime", "Separator"}) {
        // GetProperty raises an error for a setting without a value; recording that as text makes
        // "not set" differ from every stored value.
        try {
            state.append(QString::fromLatin1(key) + '=' + set.GetProperty(key));
        } catch (const NumberedError&) {
            state.append(QString::fromLatin1(key) + " not set");
        }
    }
    return state;
}

// CopyRefused means that CopyTimeSeries returned false and there was nothing to undo; LayoutFailed
// means that the copy succeeded, a later step raised an error and UndoCopy was called.
enum class Relayout { Done, CopyRefused, LayoutFailed };

// What the settings panel does to lay a training set out again.
Relayout relayout(DataSet3& training, int dimension, int delay, int testing)
{
    if (!training.CopyTimeSeries())
        return Relayout::CopyRefused;
    // After a successful copy the attempt has to end in UndoCopy or ClearUndo; the tests check
    // that no transaction is left open on either path.
    try {
        setLayout(training, dimension, delay, testing);
        training.FormatDataAs(dtTimeSeries);
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.number(), 41009);
        training.UndoCopy();
        return Relayout::LayoutFailed;
    }
    training.ClearUndo();
    return Relayout::Done;
}

// Holds the two sets of a series run: the raw series as testing set and its windows as training
// set.
class DataSet3Series : public RunFileFixture {
protected:
    // A run whose testing set holds a series of `count` values and whose training set is that
    // series laid out with dimension 2, delay 1 and 2 testing samples; both saved.
    void makeSeriesRun(int count)
    {
        testing = parsedSet(seriesFile(count), dsTestingSet);
        QVariant trainingType = dsTrainingSet;
        // Clone hands out shared ownership of a base type, so the training set is a shared_ptr
        // while the parsed testing set is a unique_ptr.
        training = std::dynamic_pointer_cast<DataSet3>(testing->Clone(trainingType));
        ASSERT_NE(training, nullptr);
        setLayout(*training, 2, 1, 2);
        ASSERT_TRUE(training->FormatDataAs(dtTimeSeries));
        ASSERT_TRUE(testing->Save(stream(), dsTestingSet));
        ASSERT_TRUE(training->Save(stream(), dsTrainingSet));
    }

    std::unique_ptr<DataSet3> testing;
    std::shared_ptr<DataSet3> training;
};

TEST_F(DataSet3Series, WorkedExamples)
{
    struct Case {
        int delay, dimension, testing;
        std::vector<std::vector<double>> windows;
        std::vector<double> testingSamples;
    };
    // The number of windows is values / delay - testing - dimension, each window being dimension +
    // 1 values wide. For ten values this gives 10 / 1 - 2 - 2 = 6, then 10 / 2 - 1 - 2 = 2, then
    // 10 / 1 - 0 - 3 = 7. With delay 2 the odd records are used, so that the last value of the
    // series is kept.
    const Case cases[] = {
        {1,
         2,
         2,
         windows({{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {4, 5, 6}, {5, 6, 7}}),
         {seriesValue(8), seriesValue(9)}},
        {2, 2, 1, windows({{1, 3, 5}, {3, 5, 7}}), {seriesValue(9)}},
        {1,
         3,
         0,
         windows({{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6}, {4, 5, 6, 7}, {5, 6, 7, 8}, {6, 7, 8, 9}}),
         {}},
    };
    for (const Case& c : cases) {
        // Testing samples outlast a later layout that has none, as the next test shows. Without
        // this drop the third case would still find those of the second, and Exists() would not be
        // false.
        db->execute("DROP TABLE IF EXISTS TimeSeriesTestingSetControl");
        std::unique_ptr<DataSet3> set = parsedSet(seriesFile(10), dsTrainingSet);
        setLayout(*set, c.dimension, c.delay, c.testing);
        // Cleared so that the flag seen below can only come from FormatDataAs.
        set->SetIsDirty(false);
        ASSERT_TRUE(set->FormatDataAs(dtTimeSeries));
        EXPECT_TRUE(set->IsDirty());
        EXPECT_EQ(samplesOf(*set), c.windows);
        EXPECT_EQ(extraValues(*set), c.testingSamples);
        EXPECT_EQ(set->Exists(), !c.testingSamples.empty());

        // The engine's loader gets the windows and the testing samples through the stored queries.
        const int width = c.dimension + 1;
        EXPECT_EQ(engineSamples(runPath, dsTrainingSet, static_cast<int>(c.windows.size()), width - 1), c.windows);
        EXPECT_FALSE(engineSamples(runPath, dsTrainingSet, static_cast<int>(c.windows.size()) + 1, width - 1));
        if (!c.testingSamples.empty()) {
            // A testing sample is one value wide, hence 0 terminals and a single entry per row.
            const auto testingRows =
                engineSamples(runPath, dsTimeSeriesTestingSet, static_cast<int>(c.testingSamples.size()), 0);
            ASSERT_TRUE(testingRows.has_value());
            std::vector<double> values;
            for (const auto& row : *testingRows)
                values.push_back(row.at(0));
            EXPECT_EQ(values, c.testingSamples);
        }
    }
}

TEST_F(DataSet3Series, WithoutTestingSamplesTheEarlierOnesStay)
{
    std::unique_ptr<DataSet3> set = parsedSet(seriesFile(10), dsTrainingSet);
    setLayout(*set, 2, 1, 2);
    set->FormatDataAs(dtTimeSeries);
    const QStringList testingTables = tableRows("TimeSeriesTestingSet000000");

    // Six values with dimension 1, delay 1 and no testing samples make 6 - 0 - 1 = 5 windows.
    set = parsedSet(seriesFile(6), dsTrainingSet);
    setLayout(*set, 1, 1, 0);
    ASSERT_TRUE(set->FormatDataAs(dtTimeSeries));
    EXPECT_EQ(asSet(*set).Rows(), 5);
    EXPECT_EQ(tableRows("TimeSeriesTestingSet000000"), testingTables);
}

TEST_F(DataSet3Series, SettingsThatDoNotFitAreRefusedBeforeAnyChange)
{
    struct Case {
        int values;
        const char *dimension, *delay, *testing;
    };
    // The first two leave no window: 5 - 1 - 4 = 0, and 11 / 2 - 0 - 5 = 0 since the division
    // drops the remainder. The others have a zero delay, a negative dimension and a text that is
    // no number.
    for (const Case& c : {Case{5, "4", "1", "1"}, Case{11, "5", "2", "0"}, Case{10, "2", "0", "1"},
                          Case{10, "-1", "1", "1"}, Case{10, "2", "1", "x"}}) {
        std::unique_ptr<DataSet3> set = parsedSet(seriesFile(c.values), dsTrainingSet);
        set->SetProperty(c.dimension, "EmbeddingDimension");
        set->SetProperty(c.delay, "DelayTime");
        set->SetProperty(c.testing, "TestingSamples");
        // Taken after the settings are stored, so that a difference can only come from
        // FormatDataAs.
        const QStringList file = dump();
        const QStringList state = stateOf(*set);
        EXPECT_EQ(raised([&] { set->FormatDataAs(dtTimeSeries); }).number(), 41009) << c.values << c.delay;
        EXPECT_EQ(dump(), file);
        EXPECT_EQ(stateOf(*set), state);
    }
    // A set of two columns is no series.
    std::unique_ptr<DataSet3> pairs = parsedSet("1 2\r\n3 4\r\n5 6\r\n7 8\r\n", dsTrainingSet);
    setLayout(*pairs, 1, 1, 0);
    EXPECT_EQ(raised([&] { pairs->FormatDataAs(dtTimeSeries); }).number(), 41009);
    // Other layouts leave the data as it is.
    EXPECT_TRUE(pairs->FormatDataAs(dtFunctionFinding));
    EXPECT_EQ(asSet(*pairs).Columns(), 2);
}

TEST_F(DataSet3Series, ALayoutThatFailsHalfWayIsRolledBack)
{
    std::unique_ptr<DataSet3> set = parsedSet(seriesFile(10), dsTrainingSet);
    setLayout(*set, 2, 1, 2);
    // The testing samples are made; pointing the training query at the windows fails.
    db->execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON DataSets WHEN NEW.type = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QStringList file = dump();
    const QStringList state = stateOf(*set);
    const NumberedError e = raised([&] { set->FormatDataAs(dtTimeSeries); });
    EXPECT_EQ(e.number(), 41009);
    EXPECT_TRUE(e.description().contains("refused"));
    EXPECT_EQ(dump(), file);
    EXPECT_EQ(stateOf(*set), state);
    EXPECT_FALSE(set->Exists());
}

TEST_F(DataSet3Series, CopyWithoutARawSeriesChangesNothing)
{
    std::unique_ptr<DataSet3> set = parsedSet(seriesFile(10), dsTrainingSet);
    const QStringList file = dump();
    // A refused copy reports false instead of raising an error, and leaves no transaction open.
    EXPECT_FALSE(set->CopyTimeSeries());
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(dump(), file);
    EXPECT_EQ(asSet(*set).Rows(), 10);
}

TEST_F(DataSet3Series, RelayoutKeepsTheNewLayoutAndEmptiesTheBackups)
{
    makeSeriesRun(20);
    ASSERT_EQ(relayout(*training, 4, 2, 2), Relayout::Done);
    EXPECT_EQ(db->transactionDepth(), 0);
    // 20 / 2 - 2 - 4 = 4 windows over the odd records; the last two of them set aside.
    EXPECT_EQ(samplesOf(*training),
              windows({{1, 3, 5, 7, 9}, {3, 5, 7, 9, 11}, {5, 7, 9, 11, 13}, {7, 9, 11, 13, 15}}));
    EXPECT_EQ(extraValues(*training), (std::vector<double>{seriesValue(17), seriesValue(19)}));
    EXPECT_TRUE(tableRows("TrainingSet000000Backup").isEmpty());
    EXPECT_TRUE(tableRows("TimeSeriesTestingSet000000Backup").isEmpty());

    // Save was not called after the relayout, so the new windows and testing samples must already
    // be in the file.
    std::unique_ptr<DataSet3> reloaded = loadedSet(dsTrainingSet);
    EXPECT_EQ(samplesOf(*reloaded), samplesOf(*training));
    EXPECT_EQ(extraValues(*reloaded), extraValues(*training));
    EXPECT_EQ(asSet(*testing).Rows(), 20);
}

TEST_F(DataSet3Series, UndoBringsTheTrainingSetBackExactly)
{
    makeSeriesRun(20);
    // A clean flag and a reset iterator are part of the recorded state, so UndoCopy has to bring
    // them back along with the data.
    training->SetIsDirty(false);
    training->ResetIterator();
    const QStringList file = dump();
    const QStringList state = stateOf(*training);

    ASSERT_TRUE(training->CopyTimeSeries());
    // Between the copy and the new layout the training set is the raw series, one column wide.
    EXPECT_EQ(asSet(*training).Columns(), 1);
    setLayout(*training, 3, 1, 4);
    ASSERT_TRUE(training->FormatDataAs(dtTimeSeries));
    // Makes sure that the layout did change; otherwise the comparison after UndoCopy would prove
    // nothing.
    EXPECT_NE(stateOf(*training), state);
    training->UndoCopy();

    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(dump(), file);
    EXPECT_EQ(stateOf(*training), state);
}

TEST_F(DataSet3Series, AFailureAtAnyStepOfTheRelayoutLeavesFileAndSetAsTheyWere)
{
    makeSeriesRun(20);
    db->close();
    const QString original = path("original.dov");
    // The finished run is kept aside as a master, from which each injection gets a fresh copy.
    ASSERT_TRUE(QFile::rename(runPath, original));

    // Each makes one step of the relayout to dimension 3, delay 1 and 4 testing samples fail.
    struct Injection {
        const char* step;
        const char* sql;
        Relayout outcome;
    };
    // A view under a table's name makes DROP TABLE fail, and a trigger either refuses the update
    // of a query or inserts a row whose number clashes with one written later. The relayout
    // updates the training query twice, first for the series and then for the windows; the marks
    // table counts these updates so that only the second one fails. Row 12 is the last window, as
    // 20 - 4 - 3 = 13 windows are numbered from 0, and row 3 is the last of the four testing
    // samples.
    const Injection injections[] = {
        {"drop the windows", "DROP TABLE TrainingSet000000Backup; CREATE VIEW TrainingSet000000Backup AS SELECT 1 AS x",
         Relayout::CopyRefused},
        {"make the series' Control table",
         "ALTER TABLE TrainingSetControl RENAME TO OldControl; CREATE VIEW TrainingSetControl AS SELECT * FROM "
         "OldControl",
         Relayout::CopyRefused},
        {"point the training query at the series",
         "CREATE TRIGGER refuse BEFORE UPDATE ON DataSets WHEN NEW.type = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END",
         Relayout::CopyRefused},
        {"copy the series",
         "CREATE TRIGGER clash AFTER UPDATE ON DataSets WHEN NEW.type = 1 BEGIN INSERT INTO TrainingSet000000 "
         "(\"row\") VALUES (0); END",
         Relayout::CopyRefused},
        {"drop the testing samples",
         "DROP TABLE TimeSeriesTestingSet000000Backup; CREATE VIEW TimeSeriesTestingSet000000Backup AS SELECT 1 AS x",
         Relayout::LayoutFailed},
        {"make the testing samples' Control table",
         "ALTER TABLE TimeSeriesTestingSetControl RENAME TO OldControl; "
         "CREATE VIEW TimeSeriesTestingSetControl AS SELECT * FROM OldControl",
         Relayout::LayoutFailed},
        {"point the testing query",
         "CREATE TRIGGER refuse BEFORE UPDATE ON DataSets WHEN NEW.type = 5 BEGIN SELECT RAISE(ABORT, 'refused'); END",
         Relayout::LayoutFailed},
        {"insert the testing samples",
         "CREATE TRIGGER clash AFTER UPDATE ON DataSets WHEN NEW.type = 5 "
         "BEGIN INSERT INTO TimeSeriesTestingSet000000 (\"row\") VALUES (3); END",
         Relayout::LayoutFailed},
        {"point the training query at the windows",
         "CREATE TABLE marks (x); CREATE TRIGGER mark BEFORE UPDATE ON DataSets WHEN NEW.type = 1 BEGIN INSERT INTO "
         "marks VALUES (1); END; "
         "CREATE TRIGGER refuse AFTER UPDATE ON DataSets WHEN NEW.type = 1 AND (SELECT count(*) FROM marks) >= 2 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END",
         Relayout::LayoutFailed},
        {"insert the windows",
         "CREATE TABLE marks (x); CREATE TRIGGER mark BEFORE UPDATE ON DataSets WHEN NEW.type = 1 BEGIN INSERT INTO "
         "marks VALUES (1); END; "
         "CREATE TRIGGER clash AFTER UPDATE ON DataSets WHEN NEW.type = 1 AND (SELECT count(*) FROM marks) >= 2 "
         "BEGIN INSERT INTO TrainingSet000000 (\"row\") VALUES (12); END",
         Relayout::LayoutFailed},
    };
    for (const Injection& injection : injections) {
        SCOPED_TRACE(injection.step);
        // QFile::copy does not overwrite, so the file of the round before has to go first.
        QFile::remove(runPath);
        ASSERT_TRUE(QFile::copy(original, runPath));
        db.emplace(platform::Database::openRunFile(runPath));
        std::unique_ptr<DataSet3> set = loadedSet(dsTrainingSet);
        // These are the settings the saved windows were made with; a failed relayout must bring
        // them back in place of 3, 1 and 4.
        setLayout(*set, 2, 1, 2);
        db->execute(injection.sql);
        // Recorded after the injection, so that its own changes to the file do not count as a
        // difference.
        const QStringList file = dump();
        const QStringList state = stateOf(*set);

        EXPECT_EQ(relayout(*set, 3, 1, 4), injection.outcome);
        EXPECT_EQ(db->transactionDepth(), 0);
        EXPECT_EQ(dump(), file);
        EXPECT_EQ(stateOf(*set), state);
        // The set is released before its connection closes and the next round replaces the file.
        set.reset();
        db->close();
    }
}

TEST_F(DataSet3Series, TestingSamplesCanBeChangedAndSaved)
{
    makeSeriesRun(10);
    IExtraSet& extra = *training;
    EXPECT_TRUE(extra.Exists());
    EXPECT_EQ(extra.Rows(), 2);
    EXPECT_EQ(extra.Columns(), 1);
    training->SetIsDirty(false);
    // Column 0, row 1: the second testing sample, which was 23.5.
    extra.SetItem(0, 1, -7.25);
    EXPECT_EQ(extra.GetItem(0, 1), -7.25);
    EXPECT_TRUE(training->IsDirty());
    // Row 2 and column 1 each lie one past the end, as there are two rows and one column.
    EXPECT_EQ(raised([&] { extra.GetItem(0, 2); }).number(), 41001);
    EXPECT_EQ(raised([&] { extra.SetItem(1, 0, 1.0); }).number(), 41001);

    // SetItem changes the set in memory only; the table keeps the old value until Save.
    EXPECT_NE(db->scalar("SELECT d0 FROM TimeSeriesTestingSet000000 WHERE \"row\" = 1").toDouble(), -7.25);
    ASSERT_TRUE(training->Save(stream(), dsTrainingSet));
    EXPECT_EQ(db->scalar("SELECT d0 FROM TimeSeriesTestingSet000000 WHERE \"row\" = 1").toDouble(), -7.25);
    // Every set of the run reads the testing samples.
    EXPECT_EQ(extraValues(*loadedSet(dsTestingSet)), (std::vector<double>{seriesValue(8), -7.25}));
}

}  // namespace
