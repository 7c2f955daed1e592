// Every reader of a data file over files as the tools that write them lay them out: the check, the
// run's stored data set, the new-run wizard's count of independent variables and the scoring of a
// file written alike (its inputs only).
#include "ScoringFixture.h"

#include "TerminalCount.h"

#include "dataview/frmCalcSet.h"

#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/IDataSet3.h"
#include "datasets/SharedFunctions.h"
#include "shell/core/RunSharedFunctions.h"
#include "wizardshared/SharedFileFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <string>
#include <utility>

namespace {

struct ToolFile {
    const char* tool;
    QByteArray training;
    SeparatorEnum separator;
    bool labels;
    // What the readers give: the stored set's columns, rows and labels, the wizard's count.
    std::int32_t columns, rows;
    QStringList setLabels;
    std::int32_t terminals;
    // The inputs alone, written alike, and the scored output (the outputs alone, no header).
    QByteArray scoring;
    QByteArray scored;
};

class DataFileReadersTest : public ScoringTest {
protected:
    // The check's message, "" when the file passes.
    static std::string check(const QString& file, const ToolFile& c)
    {
        QString message;
        SeparatorEnum given = c.separator;
        return DataFileChecker().IsValidDataSet(file, c.labels, given, message) ? std::string() : message.toStdString();
    }
    // The wizard's count: the first line read at the page's separator, then counted.
    static std::int32_t wizardCount(const QString& file, const ToolFile& c)
    {
        const QString separatorText = SeparatorToString(c.separator);
        int16_t error = 0;
        return Brevant::TerminalCountOfLine(
            wizardshared::SharedFileFunctions::ReadFirstLine(file, separatorText, error), separatorText, c.labels);
    }
    // Scores the file through the form, as a user does, for a model of `terminals` inputs; the output
    // file and the red line.
    std::pair<std::string, std::string> score(const ToolFile& c)
    {
        write("score.txt", c.scoring);
        QFile::remove(path("out.txt"));
        shell::SetParameter(QStringLiteral("data#train_TerminalCount"), c.terminals, *run);
        dataview::frmCalcSet form(shell.context());
        form.Init(run);
        control<QLineEdit>(form, "txtDataPath").setText(path("score.txt"));
        control<QLineEdit>(form, "txtOutputPath").setText(path("out.txt"));
        control<QComboBox>(form, "cmbSeparator").setCurrentIndex(static_cast<int>(c.separator));
        control<QComboBox>(form, "cmbSepOut").setCurrentIndex(0);
        control<QCheckBox>(form, "chkUseLabels").setChecked(c.labels);
        control<QCheckBox>(form, "chkIncludeTerminals").setChecked(false);
        QTest::mouseClick(&control<QPushButton>(form, "cmdStart"), Qt::LeftButton);
        return {read("out.txt").toStdString(), control<QLabel>(form, "lblResults", 3).text().toStdString()};
    }
};

}  // namespace

// Aligned columns (a run of blanks between two values, blanks before the first and after the last),
// empty lines and lines of blanks read alike in every reader; the model is d0 + 2 d1.
TEST_F(DataFileReadersTest, FilesAsToolsWriteThemReadAlikeInEveryReader)
{
    const QStringList d3 = {"d0", "d1", "D.V."};
    const ToolFile files[] = {
        // Octave's save -ascii: a blank before every value.
        {"Octave save -ascii",
         " 1.00000000e+00 2.50000000e+00 3.00000000e+00\n 4.00000000e+00 -5.25000000e+00 6.00000000e+00\n", seSpace,
         false, 3, 2, d3, 2, " 1.00000000e+00 2.50000000e+00\n 4.00000000e+00 -5.25000000e+00\n", "6\r\n-6.5\r\n"},
        {"MATLAB save -ascii",
         "   1.0000000e+00   2.5000000e+00   3.0000000e+00\n   4.0000000e+00  -5.2500000e+00   6.0000000e+00\n",
         seSpace, false, 3, 2, d3, 2, "   1.0000000e+00   2.5000000e+00\n   4.0000000e+00  -5.2500000e+00\n",
         "6\r\n-6.5\r\n"},
        {"numpy savetxt %10.4f", "    1.0000     2.5000     3.0000\n    4.0000    -5.2500     6.0000\n", seSpace, false,
         3, 2, d3, 2, "    1.0000     2.5000\n    4.0000    -5.2500\n", "6\r\n-6.5\r\n"},
        {"numpy savetxt %10.4f, aligned header, comments=\"\"",
         "        x1         x2          y\n    1.0000     2.5000     3.0000\n    4.0000    -5.2500     6.0000\n",
         seSpace, true, 3, 2, QStringList{"x1", "x2", "y"}, 2,
         "        x1         x2\n    1.0000     2.5000\n    4.0000    -5.2500\n", "OUTPUT\r\n6\r\n-6.5\r\n"},
        {"pandas to_string(index=False)", " x1    x2  y\n1.0  2.50  3\n4.0 -5.25  6\n", seSpace, true, 3, 2,
         QStringList{"x1", "x2", "y"}, 2, " x1    x2\n1.0  2.50\n4.0 -5.25\n", "OUTPUT\r\n6\r\n-6.5\r\n"},
        // printf("%d %4.1f %d %d %d %d\n"): a double blank where the second value has one digit.
        {"C printf, double blanks in some rows", "41  7.4 190 67 5 1\n36  8.0 118 72 5 2\n12 12.6 149 74 5 3\n",
         seSpace, false, 6, 3, QStringList{"d0", "d1", "d2", "d3", "d4", "D.V."}, 5,
         "41  7.4 190 67 5\n36  8.0 118 72 5\n12 12.6 149 74 5\n", "55.8\r\n52\r\n37.2\r\n"},
        // Empty lines and lines of blanks right after the labels line, between rows and at the end:
        // no sample, each kept in the scored output as an empty line.
        {"empty lines and lines of blanks, CSV", "x1,x2,y\r\n\r\n1,2,5\r\n \t \r\n3,4,11\r\n\r\n", seComma, true, 3, 2,
         QStringList{"x1", "x2", "y"}, 2, "x1,x2\r\n\r\n1,2\r\n \t \r\n3,4\r\n\r\n",
         "OUTPUT\r\n\r\n5\r\n\r\n11\r\n\r\n"},
        {"a line of blanks after the labels line, aligned", "  x1  x2   y\n    \n   1   2   5\n\n   3   4  11\n   \n",
         seSpace, true, 3, 2, QStringList{"x1", "x2", "y"}, 2, "  x1  x2\n    \n   1   2\n\n   3   4\n",
         "OUTPUT\r\n\r\n5\r\n\r\n11\r\n"},
    };
    for (const ToolFile& c : files) {
        SCOPED_TRACE(c.tool);
        write("training.txt", c.training);
        const QString file = path("training.txt");
        EXPECT_EQ(check(file, c), "");
        const std::shared_ptr<IDataSet3> set = run->GetDataSet(dsTrainingSet);
        set->Parse(file, c.separator, c.labels, dsTrainingSet);
        EXPECT_EQ(set->Columns(), c.columns);
        EXPECT_EQ(set->Rows(), c.rows);
        QStringList labels;
        for (std::int32_t column = 0; column < set->Columns(); ++column)
            labels << set->GetLabel(column);
        EXPECT_EQ(labels.join(u','), c.setLabels.join(u','));
        EXPECT_EQ(wizardCount(file, c), c.terminals);
        EXPECT_EQ(set->TerminalCount(), c.terminals);
        EXPECT_EQ(score(c), std::make_pair(c.scored.toStdString(), std::string()));
    }
}

// A series written one value a line with blanks around it (Fortran's list-directed output) is one
// column to the check, the stored set and the wizards' test of its first line.
TEST_F(DataFileReadersTest, ASeriesWithBlanksAroundEachValueIsOneColumn)
{
    write("series.txt", "        1120\n        1160\n         963\n");
    const QString file = path("series.txt");
    QString message;
    SeparatorEnum none = seNone;
    EXPECT_TRUE(DataFileChecker().IsValidDataSet(file, false, none, message)) << message.toStdString();
    const std::shared_ptr<IDataSet3> set = run->GetDataSet(dsTrainingSet);
    set->Parse(file, seNone, false, dsTrainingSet);
    EXPECT_EQ(set->Columns(), 1);
    EXPECT_EQ(set->Rows(), 3);
    EXPECT_EQ(set->GetItem(0, 2), 963);
    for (const char* line : {"        1120", "1120", "\t1120 ", ""})
        EXPECT_TRUE(datafile::isSeriesLine(QString::fromLatin1(line))) << line;
    for (const char* line : {" 1120 1160", "1120\t1160", "1120;", "1120 ;"})
        EXPECT_FALSE(datafile::isSeriesLine(QString::fromLatin1(line))) << line;
}
