/*
 * Checks how DataSetCellSource presents a data set as grid cells: headings in row 0, sample
 * numbers in column 0, and values written as the locale writes them. Each set comes from comma
 * separated text that is written to a file and parsed.
 */
#include "grid/DataSetCellSource.h"

#include <datasets/InMemorySet.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// All calls write the same file in one folder that lasts until the program ends, so a call
// replaces the text of the one before.
std::shared_ptr<InMemorySet> parsedSet(const QByteArray& lines)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("set.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
    file.close();
    auto set = std::make_shared<InMemorySet>();
    set->Parse(path, seComma, false, dsTrainingSet);
    return set;
}

}  // namespace

TEST(DataSetCellSourceTest, RowNumbersAndValuesAsTheUserReadsThem)
{
    const auto set = parsedSet("1.5,-2,3e2\r\n4,5,6\r\n7,8,9\r\n");
    const struct {
        QLocale locale;
        // -1 takes the whole set, 3 samples and the heading row making 4 grid rows; 1 leaves 2
        // rows, and cell (2, 3) is then empty.
        int rowsInUse;
        int gridRows;
        QString cell12, cell23;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), -1, 4, "-2", "6"},
        {QLocale(QLocale::German, QLocale::Germany), -1, 4, "-2", "6"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1, 2, "-2", ""},
    };
    for (const auto& c : cases) {
        DataSetCellSource source(set, c.rowsInUse, c.locale);
        EXPECT_EQ(source.GridRows(), c.gridRows);
        EXPECT_EQ(source.GridCols(), 4);
        EXPECT_EQ(source.CellText(0, 0), "");
        EXPECT_EQ(source.CellText(0, 1), "");
        EXPECT_EQ(source.CellText(1, 0), "1");
        EXPECT_EQ(source.CellText(1, 2), c.cell12);
        EXPECT_EQ(source.CellText(2, 3), c.cell23);
        // Cells past the last row or column read as empty text and raise nothing.
        EXPECT_EQ(source.CellText(4, 1), "");
        EXPECT_EQ(source.CellText(1, 4), "");
    }
    // The value 1.5 gets the German decimal comma, and 3e2 is written out as 300.
    EXPECT_EQ(DataSetCellSource(set, -1, QLocale(QLocale::German, QLocale::Germany)).CellText(1, 1), "1,5");
    EXPECT_EQ(DataSetCellSource(set, -1, QLocale(QLocale::English, QLocale::UnitedStates)).CellText(1, 3), "300");
}
