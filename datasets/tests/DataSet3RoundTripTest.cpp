/*
 * Sends a labelled grid through parsing, saving, reopening and loading, then compares the loaded
 * set, the run file's tables and the engine's own reading with the same expected values. The
 * widths are chosen around 256 columns, the most that one child table holds.
 */
#include "EngineSamples.h"
#include "RunFileFixture.h"

namespace {

class RoundTrip : public RunFileFixture, public ::testing::WithParamInterface<int> {};

// Columns 0 .. columns - 1 of the Control table's children, as (index, name, start, columns).
QStringList expectedControl(int columns)
{
    // 300 columns give two rows: child 0 starts at column 0 with 256 columns, child 1 starts at
    // column 256 with the remaining 44.
    QStringList rows;
    for (int start = 0, index = 0; start < columns; start += 256, ++index)
        rows.append(QStringLiteral("qlonglong:%1|QString:TrainingSet%2|qlonglong:%3|qlonglong:%4")
                        .arg(index)
                        .arg(index, 6, 10, QLatin1Char('0'))
                        .arg(start)
                        .arg(std::min(256, columns - start)));
    return rows;
}

TEST_P(RoundTrip, ParseSaveReopenLoadAndTheEngineQuery)
{
    const int columns = GetParam();
    constexpr int kRows = 7;
    {
        std::unique_ptr<DataSet3> set = parsedSet(gridFile(kRows, columns, true), dsTrainingSet, true);
        ASSERT_TRUE(set->Save(stream(), dsTrainingSet));
    }
    // The saved set is already destroyed and the connection is replaced, so what is checked below
    // has to come from the file.
    db->close();
    db.emplace(platform::Database::openRunFile(runPath));

    std::unique_ptr<DataSet3> set = loadedSet(dsTrainingSet);
    IDataSet3& loaded = *set;
    EXPECT_EQ(loaded.Rows(), kRows);
    EXPECT_EQ(loaded.Columns(), columns);
    EXPECT_EQ(loaded.TerminalCount(), columns - 1);
    ASSERT_TRUE(loaded.HasLabels());
    for (int c = 0; c < columns; ++c)
        ASSERT_EQ(loaded.GetLabel(c), QStringLiteral("L%1").arg(c));
    const std::vector<std::vector<double>> samples = samplesOf(loaded);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < columns; ++c)
            ASSERT_EQ(samples[r][c], valueAt(r, c)) << r << " " << c;

    EXPECT_EQ(tableRows("TrainingSetControl"), expectedControl(columns));
    // Rounds up: 256 columns need one child, 300 and 512 need two.
    const int children = (columns + 255) / 256;
    for (int i = 0; i < children; ++i) {
        const QString child = QStringLiteral("TrainingSet%1").arg(i, 6, 10, QLatin1Char('0'));
        EXPECT_TRUE(db->tableExists(child));
        EXPECT_TRUE(db->tableExists(child + "Backup"));
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM DataSetLabels WHERE SetId = 1").toInt(), columns);

    // The engine's loader reads the stored query on a connection of its own: every sample in order,
    // and no more.
    db->close();
    const auto samplesRead = engineSamples(runPath, dsTrainingSet, kRows, columns - 1);
    ASSERT_TRUE(samplesRead.has_value());
    EXPECT_EQ(*samplesRead, samples);
    EXPECT_FALSE(engineSamples(runPath, dsTrainingSet, kRows + 1, columns - 1).has_value());
}

// One partly filled child, one exactly full, a full one with a remainder, and two exactly full.
INSTANTIATE_TEST_SUITE_P(Widths, RoundTrip, ::testing::Values(3, 256, 300, 512));

}  // namespace
