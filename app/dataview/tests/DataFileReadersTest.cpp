// Every reader of a data file over files as the tools that write them lay them out: the check, the
// run's stored data set, the wizards' preview, the new-run wizard's count of independent variables
// and the scoring of a file written alike (its inputs only).
#include "ScoringFixture.h"

#include "TerminalCount.h"

#include "dataview/frmCalcSet.h"

#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/IDataSet3.h"
#include "datasets/InMemorySet.h"
#include "datasets/SharedFunctions.h"
#include "shell/core/RunSharedFunctions.h"
#include "utilities/NumberedError.h"
#include "wizardshared/SharedFileFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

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
    // The values of the first sample.
    std::vector<double> first;
};

class DataFileReadersTest : public ScoringTest {
protected:
    // The check's message, "" when the file passes.
    static std::string check(const QString& file, SeparatorEnum separator, bool labels)
    {
        QString message;
        SeparatorEnum given = separator;
        return DataFileChecker().IsValidDataSet(file, labels, given, message) ? std::string() : message.toStdString();
    }
    // The values of a set's sample.
    static std::vector<double> sample(IDataSet3& set, std::int32_t row)
    {
        std::vector<double> values;
        for (std::int32_t column = 0; column < set.Columns(); ++column)
            values.push_back(set.GetItem(column, row));
        return values;
    }
    static QStringList labelsOf(IDataSet3& set)
    {
        QStringList labels;
        for (std::int32_t column = 0; column < set.Columns(); ++column)
            labels << set.GetLabel(column);
        return labels;
    }
    // The wizard's count: the first line read at the page's separator, then counted.
    static std::int32_t wizardCount(const QString& file, SeparatorEnum separator, bool labels)
    {
        const QString separatorText = SeparatorToString(separator);
        int16_t error = 0;
        return Brevant::TerminalCountOfLine(
            wizardshared::SharedFileFunctions::ReadFirstLine(file, separatorText, error), separatorText, labels);
    }
    // Scores the file through the form, as a user does, for a model of `terminals` inputs; the output
    // file and the red line.
    std::pair<std::string, std::string> score(const QByteArray& scoring, SeparatorEnum separator, bool labels,
                                              std::int32_t terminals)
    {
        write("score.txt", scoring);
        QFile::remove(path("out.txt"));
        shell::SetParameter(QStringLiteral("data#train_TerminalCount"), terminals, *run);
        dataview::frmCalcSet form(shell.context());
        form.Init(run);
        control<QLineEdit>(form, "txtDataPath").setText(path("score.txt"));
        control<QLineEdit>(form, "txtOutputPath").setText(path("out.txt"));
        control<QComboBox>(form, "cmbSeparator").setCurrentIndex(static_cast<int>(separator));
        control<QComboBox>(form, "cmbSepOut").setCurrentIndex(0);
        control<QCheckBox>(form, "chkUseLabels").setChecked(labels);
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
    const QStringList trees = {"Girth", "Height", "Volume"};
    const ToolFile files[] = {
        // Octave's save -ascii: a blank before every value.
        {"Octave save -ascii",
         " 1.00000000e+00 2.50000000e+00 3.00000000e+00\n 4.00000000e+00 -5.25000000e+00 6.00000000e+00\n",
         seSpace,
         false,
         3,
         2,
         d3,
         2,
         " 1.00000000e+00 2.50000000e+00\n 4.00000000e+00 -5.25000000e+00\n",
         "6\r\n-6.5\r\n",
         {1, 2.5, 3}},
        {"MATLAB save -ascii",
         "   1.0000000e+00   2.5000000e+00   3.0000000e+00\n   4.0000000e+00  -5.2500000e+00   6.0000000e+00\n",
         seSpace,
         false,
         3,
         2,
         d3,
         2,
         "   1.0000000e+00   2.5000000e+00\n   4.0000000e+00  -5.2500000e+00\n",
         "6\r\n-6.5\r\n",
         {1, 2.5, 3}},
        {"numpy savetxt %10.4f",
         "    1.0000     2.5000     3.0000\n    4.0000    -5.2500     6.0000\n",
         seSpace,
         false,
         3,
         2,
         d3,
         2,
         "    1.0000     2.5000\n    4.0000    -5.2500\n",
         "6\r\n-6.5\r\n",
         {1, 2.5, 3}},
        {"numpy savetxt %10.4f, aligned header, comments=\"\"",
         "        x1         x2          y\n    1.0000     2.5000     3.0000\n    4.0000    -5.2500     6.0000\n",
         seSpace,
         true,
         3,
         2,
         QStringList{"x1", "x2", "y"},
         2,
         "        x1         x2\n    1.0000     2.5000\n    4.0000    -5.2500\n",
         "OUTPUT\r\n6\r\n-6.5\r\n",
         {1, 2.5, 3}},
        {"pandas to_string(index=False)",
         " x1    x2  y\n1.0  2.50  3\n4.0 -5.25  6\n",
         seSpace,
         true,
         3,
         2,
         QStringList{"x1", "x2", "y"},
         2,
         " x1    x2\n1.0  2.50\n4.0 -5.25\n",
         "OUTPUT\r\n6\r\n-6.5\r\n",
         {1, 2.5, 3}},
        // printf("%d %4.1f %d %d %d %d\n"): a double blank where the second value has one digit.
        {"C printf, double blanks in some rows",
         "41  7.4 190 67 5 1\n36  8.0 118 72 5 2\n12 12.6 149 74 5 3\n",
         seSpace,
         false,
         6,
         3,
         QStringList{"d0", "d1", "d2", "d3", "d4", "D.V."},
         5,
         "41  7.4 190 67 5\n36  8.0 118 72 5\n12 12.6 149 74 5\n",
         "55.8\r\n52\r\n37.2\r\n",
         {41, 7.4, 190, 67, 5, 1}},
        // Empty lines and lines of blanks right after the labels line, between rows and at the end:
        // no sample, each kept in the scored output as an empty line.
        {"empty lines and lines of blanks, CSV",
         "x1,x2,y\r\n\r\n1,2,5\r\n \t \r\n3,4,11\r\n\r\n",
         seComma,
         true,
         3,
         2,
         QStringList{"x1", "x2", "y"},
         2,
         "x1,x2\r\n\r\n1,2\r\n \t \r\n3,4\r\n\r\n",
         "OUTPUT\r\n\r\n5\r\n\r\n11\r\n\r\n",
         {1, 2, 5}},
        {"a line of blanks after the labels line, aligned",
         "  x1  x2   y\n    \n   1   2   5\n\n   3   4  11\n   \n",
         seSpace,
         true,
         3,
         2,
         QStringList{"x1", "x2", "y"},
         2,
         "  x1  x2\n    \n   1   2\n\n   3   4\n",
         "OUTPUT\r\n\r\n5\r\n\r\n11\r\n",
         {1, 2, 5}},
        // A TAB is a blank at the space separator as a space is: paste's output (inputs and outputs
        // side by side), TAB-aligned columns with padding, blanks and a TAB ending every line.
        {"paste inputs.txt outputs.txt",
         "8.3 70\t10.3\n8.6 65\t10.3\n8.8 63\t10.2\n",
         seSpace,
         false,
         3,
         3,
         d3,
         2,
         "8.3\t70\n8.6\t65\n8.8\t63\n",
         "148.3\r\n138.6\r\n134.8\r\n",
         {8.3, 70, 10.3}},
        {"paste, labels line",
         "Girth Height\tVolume\n8.3 70\t10.3\n8.6 65\t10.3\n",
         seSpace,
         true,
         3,
         2,
         trees,
         2,
         "Girth\tHeight\n8.3\t70\n8.6\t65\n",
         "OUTPUT\r\n148.3\r\n138.6\r\n",
         {8.3, 70, 10.3}},
        {"TAB-aligned with padding",
         "Girth \t Height \t Volume\n8.3 \t 70 \t 10.3\n8.6 \t 65 \t 10.3\n",
         seSpace,
         true,
         3,
         2,
         trees,
         2,
         "Girth \t Height\n8.3 \t 70\n8.6 \t 65\n",
         "OUTPUT\r\n148.3\r\n138.6\r\n",
         {8.3, 70, 10.3}},
        {"a TAB after each label and value",
         "Girth\t Height\t Volume\n8.3\t 70\t 10.3\n",
         seSpace,
         true,
         3,
         1,
         trees,
         2,
         "Girth\t Height\n8.3\t 70\n",
         "OUTPUT\r\n148.3\r\n",
         {8.3, 70, 10.3}},
        {"a blank and a TAB ending every line",
         "8.3 70 10.3 \t\n8.6 65 10.3 \t\n",
         seSpace,
         false,
         3,
         2,
         d3,
         2,
         "8.3 70 \t\n8.6 65 \t\n",
         "148.3\r\n138.6\r\n",
         {8.3, 70, 10.3}},
        // R's write.table(format(trees), row.names = FALSE): each value in quotes, padded inside them.
        {"R write.table(format(trees), row.names = FALSE)",
         "\"Girth\" \"Height\" \"Volume\"\n\" 8.3\" \"70\" \"10.3\"\n\" 8.6\" \"65\" \"10.3\"\n\"20.6\" \"87\" "
         "\"77.0\"\n",
         seSpace,
         true,
         3,
         3,
         trees,
         2,
         "\"Girth\" \"Height\"\n\" 8.3\" \"70\"\n\" 8.6\" \"65\"\n\"20.6\" \"87\"\n",
         "OUTPUT\r\n148.3\r\n138.6\r\n194.6\r\n",
         {8.3, 70, 10.3}},
        // A first line that holds nothing: gnuplot's set table writes an empty one, Fortran's print *
        // a line of one blank before its list-directed rows.
        {"an empty first line, aligned",
         "\n 8.3  70  10.3\n 8.6  65  10.3\n",
         seSpace,
         false,
         3,
         2,
         d3,
         2,
         "\n 8.3  70\n 8.6  65\n",
         "\r\n148.3\r\n138.6\r\n",
         {8.3, 70, 10.3}},
        {"Fortran print *, then list-directed rows",
         " \n   8.50000000       70.0000000       10.2500000    \n   8.75000000       65.0000000       10.5000000    "
         "\n",
         seSpace,
         false,
         3,
         2,
         d3,
         2,
         " \n   8.50000000       70.0000000    \n   8.75000000       65.0000000    \n",
         "\r\n148.5\r\n138.75\r\n",
         {8.5, 70, 10.25}},
        {"empty lines and a line of blanks before the labels line, CSV",
         "\r\n \t\r\n\r\nGirth,Height,Volume\r\n8.3,70,10.3\r\n8.6,65,10.3\r\n",
         seComma,
         true,
         3,
         2,
         trees,
         2,
         "\r\n \t\r\nGirth,Height\r\n8.3,70\r\n8.6,65\r\n",
         "OUTPUT\r\n148.3\r\n138.6\r\n",
         {8.3, 70, 10.3}},
    };
    for (const ToolFile& c : files) {
        SCOPED_TRACE(c.tool);
        write("training.txt", c.training);
        const QString file = path("training.txt");
        EXPECT_EQ(check(file, c.separator, c.labels), "");
        const std::shared_ptr<IDataSet3> set = run->GetDataSet(dsTrainingSet);
        set->Parse(file, c.separator, c.labels, dsTrainingSet);
        EXPECT_EQ(set->Columns(), c.columns);
        EXPECT_EQ(set->Rows(), c.rows);
        EXPECT_EQ(labelsOf(*set).join(u','), c.setLabels.join(u','));
        EXPECT_EQ(sample(*set, 0), c.first);
        // The wizards' preview reads the same.
        InMemorySet memory;
        IDataSet3& preview = memory;
        preview.Parse(file, c.separator, c.labels, dsTrainingSet);
        EXPECT_EQ(labelsOf(preview), labelsOf(*set));
        for (std::int32_t row = 0; row < set->Rows(); ++row)
            EXPECT_EQ(sample(preview, row), sample(*set, row)) << row;
        EXPECT_EQ(preview.Rows(), set->Rows());
        EXPECT_EQ(wizardCount(file, c.separator, c.labels), c.terminals);
        EXPECT_EQ(set->TerminalCount(), c.terminals);
        EXPECT_EQ(score(c.scoring, c.separator, c.labels, c.terminals),
                  std::make_pair(c.scored.toStdString(), std::string()));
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
    for (const char* line : {"        1120", "1120", "\t1120 ", "", "\" 1120\""})
        EXPECT_TRUE(datafile::isSeriesLine(QString::fromLatin1(line))) << line;
    for (const char* line : {" 1120 1160", "1120\t1160", "1120;", "1120 ;"})
        EXPECT_FALSE(datafile::isSeriesLine(QString::fromLatin1(line))) << line;
}

// A lone ";" among blanks is a value that is no number to every reader: the check names it, the
// stored set and the preview refuse it, the wizard counts it as a column and scoring as a value.
TEST_F(DataFileReadersTest, ALoneSemicolonAmongBlanksIsAValueThatIsNoNumber)
{
    write("training.txt", "8.3 70 10.3 ;\n8.6 65 10.3 ;\n");
    const QString file = path("training.txt");
    EXPECT_EQ(check(file, seSpace, false),
              "Invalid <DATASET>. Value in row 1, column 4 is invalid: ;\r\n\r\nEvery value must be a "
              "number: correct this one in the file, or leave out its row.");
    const auto refusal = [&](IDataSet3& set) {
        try {
            set.Parse(file, seSpace, false, dsTrainingSet);
        } catch (const NumberedError& e) {
            return e.description().toStdString();
        }
        return std::string("read");
    };
    EXPECT_EQ(refusal(*run->GetDataSet(dsTrainingSet)), "Sample 4 in row 1 is invalid: ;");
    InMemorySet memory;
    EXPECT_EQ(refusal(memory), "Sample 4 in row 1 is invalid: ;");
    EXPECT_EQ(wizardCount(file, seSpace, false), 3);
    const auto [scored, redLine] = score("8.3 ; 70\n8.6 65\n", seSpace, false, 2);
    EXPECT_EQ(scored, "#ERROR: INVALID NUMBER OF INDEPENDENT VARIABLES\r\n138.6\r\n");
    EXPECT_EQ(redLine, "Sample 1 has 3 values, the model takes 2: leave out the column it predicts, or the row "
                       "names. 1 of 2 samples has another number of values.");
}

namespace {

// A data file drawn at random as a tool may lay it out at a separator, with the values it holds.
struct DrawnFile {
    QByteArray bytes;
    bool labels = false;
    QStringList names;
    std::vector<std::vector<double>> rows;
    // The row and column of a value that is none (empty, blanks, a lone ";" or two numbers glued by a
    // ";"), -1 for none.
    int faultRow = -1;
    int faultColumn = -1;
    // Whether that value reads as an empty one where the separator cuts at each: nothing but blanks
    // and ";", or blanks in quotes.
    bool faultEmpty = false;
};

class FileDrawer {
public:
    FileDrawer(std::uint32_t seed, SeparatorEnum separator) : random_(seed), separator_(separator) {}

    DrawnFile draw()
    {
        const bool none = separator_ == seNone;
        const int columns = none ? 1 : 2 + pick(3);
        const int rows = 2 + pick(5);
        const int quotes = pick(3);  // none, every value, every value padded inside its quotes
        const bool usedRange = !blanksCut() && pick(3) == 0;
        const QByteArray end = pick(2) ? "\r\n" : "\n";
        DrawnFile file;
        file.labels = pick(2) == 0;
        if (pick(4) == 0) {
            file.faultRow = pick(rows);
            file.faultColumn = pick(columns);
        }
        QByteArray& bytes = file.bytes;
        for (int n = pick(3); n > 0; --n)
            bytes += nothing() + end;
        if (file.labels) {
            QList<QByteArray> names;
            for (int k = 0; k < columns; ++k) {
                const bool quoted = pick(3) == 0;
                file.names << (quoted ? QStringLiteral("name %1").arg(k) : QStringLiteral("x%1").arg(k));
                names << (quoted ? "\"name " + QByteArray::number(k) + "\"" : "x" + QByteArray::number(k));
            }
            bytes += line(names, usedRange) + end;
        }
        for (int r = 0; r < rows; ++r) {
            if (pick(4) == 0)
                bytes += nothing() + end;
            std::vector<double> values;
            QList<QByteArray> texts;
            for (int k = 0; k < columns; ++k) {
                values.push_back(static_cast<double>(static_cast<int>(pick(20001)) - 10000) / 100.0);
                const QByteArray number = QByteArray::number(values.back(), 'g', 15);
                if (r == file.faultRow && k == file.faultColumn) {
                    const QByteArray text = fault(number);
                    file.faultEmpty =
                        !blanksCut() && (quotes == 0 ? QByteArray(text).replace(';', "").trimmed().isEmpty()
                                                     : text.trimmed().isEmpty());
                    texts << (quotes == 0 ? text : "\"" + text + "\"");
                } else if (quotes == 0)
                    texts << number + (!none && separator_ != seSemiColon && pick(6) == 0 ? ";" : "");
                else
                    texts << "\"" + (quotes == 2 ? blanks(1 + pick(2), false) : QByteArray()) + number + "\"";
            }
            file.rows.push_back(values);
            bytes += line(texts, usedRange) + end;
        }
        if (pick(3) == 0)
            bytes += nothing() + end;
        return file;
    }

private:
    int pick(int count) { return static_cast<int>(random_() % static_cast<std::uint32_t>(count)); }
    bool blanksCut() const { return separator_ == seSpace || separator_ == seNone; }
    // Blanks: spaces, and TABs where the TAB does not separate.
    QByteArray blanks(int count, bool tabs = true)
    {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += tabs && separator_ != seTab && pick(2) ? '\t' : ' ';
        return text;
    }
    // An empty line or a line of blanks.
    QByteArray nothing() { return blanks(pick(3)); }
    QByteArray separator()
    {
        if (blanksCut())
            return blanks(1 + pick(3));
        return blanks(pick(2)) + SeparatorToString(separator_).toLatin1() + blanks(pick(2));
    }
    QByteArray line(const QList<QByteArray>& texts, bool usedRange)
    {
        QByteArray text = blanks(pick(2));
        for (qsizetype k = 0; k < texts.size(); ++k)
            text += (k > 0 ? separator() : QByteArray()) + texts[k];
        if (usedRange)
            text += SeparatorToString(separator_).toLatin1();
        return text + blanks(pick(2));
    }
    // A value that is none where one is due.
    QByteArray fault(const QByteArray& number)
    {
        if (blanksCut())
            return pick(2) ? ";" : number + ";5";
        // Neither the separator nor, where it separates, the TAB.
        const QByteArray empties[] = {"", " ", separator_ == seSemiColon ? "" : ";", separator_ == seTab ? " " : "\t"};
        return empties[pick(4)];
    }

    std::mt19937 random_;
    SeparatorEnum separator_;
};

}  // namespace

// Every reader reads a drawn file alike at each separator: the check accepts it unless it holds a
// value that is none, which it names; the stored set and the preview then read the values written,
// the labels and as many columns as the wizard counts, and scoring (the file's every column taken as
// an input of d0 + 2 d1) scores each sample; a value that is none is refused by the sets and is an
// invalid sample to scoring. Blanks, quotes, empty lines, lines of blanks, separators ending every
// line and lines that hold nothing before the first are drawn.
TEST_F(DataFileReadersTest, TheReadersAgreeOverDrawnFiles)
{
    const auto readAlike = [this](const DrawnFile& drawn, SeparatorEnum separator) {
        write("training.txt", drawn.bytes);
        const QString file = path("training.txt");
        const auto columns = static_cast<std::int32_t>(drawn.rows.front().size());
        const std::string message = check(file, separator, drawn.labels);
        const std::shared_ptr<IDataSet3> set = run->GetDataSet(dsTrainingSet);
        InMemorySet memory;
        IDataSet3& preview = memory;
        if (drawn.faultRow >= 0) {
            // A series file's refusal names the row alone.
            const std::string row = "row " + std::to_string(drawn.faultRow + 1);
            const std::string named =
                separator == seNone ? row : "Value in " + row + ", column " + std::to_string(drawn.faultColumn + 1);
            EXPECT_NE(message.find(named), std::string::npos) << message;
            if (separator != seNone) {
                // The check and scoring tell an empty value alike.
                EXPECT_NE(message.find(named + (drawn.faultEmpty ? " is empty." : " is invalid: ")), std::string::npos)
                    << message;
            }
            EXPECT_THROW(set->Parse(file, separator, drawn.labels, dsTrainingSet), NumberedError);
            EXPECT_THROW(preview.Parse(file, separator, drawn.labels, dsTrainingSet), NumberedError);
        } else {
            ASSERT_EQ(message, "");
            set->Parse(file, separator, drawn.labels, dsTrainingSet);
            preview.Parse(file, separator, drawn.labels, dsTrainingSet);
            for (IDataSet3* read : {set.get(), &preview}) {
                ASSERT_EQ(read->Columns(), columns);
                ASSERT_EQ(read->Rows(), static_cast<std::int32_t>(drawn.rows.size()));
                for (std::int32_t row = 0; row < read->Rows(); ++row)
                    EXPECT_EQ(sample(*read, row), drawn.rows[static_cast<size_t>(row)]) << row;
                if (drawn.labels) {
                    EXPECT_EQ(labelsOf(*read), drawn.names);
                }
            }
        }
        const QString separatorText = SeparatorToString(separator);
        int16_t error = 0;
        const QString first = wizardshared::SharedFileFunctions::ReadFirstLine(file, separatorText, error);
        if (separator == seNone) {
            EXPECT_EQ(datafile::isSeriesLine(first), drawn.labels || drawn.faultRow != 0);
            return;
        }
        // A first row that holds a value that is none may count otherwise: the check refuses it.
        if (drawn.labels || drawn.faultRow != 0) {
            EXPECT_EQ(Brevant::TerminalCountOfLine(first, separatorText, drawn.labels), columns - 1);
        }

        // Scored with every column an input: one output line a sample, an error line for the sample
        // that holds a value that is none; the red line names an empty one.
        const auto [scored, redLine] = score(drawn.bytes, separator, drawn.labels, columns);
        if (drawn.faultRow >= 0 && drawn.faultEmpty) {
            EXPECT_EQ(redLine.rfind("Sample " + std::to_string(drawn.faultRow + 1) + " has an empty value in column " +
                                        std::to_string(drawn.faultColumn + 1) + ",",
                                    0),
                      0u)
                << redLine;
        } else {
            EXPECT_EQ(redLine, "");
        }
        QStringList outputs = QString::fromStdString(scored).split(QStringLiteral("\r\n"));
        outputs.removeIf([](const QString& output) { return output.isEmpty(); });
        if (drawn.labels && !outputs.isEmpty()) {
            EXPECT_EQ(outputs.takeFirst(), "OUTPUT");
        }
        ASSERT_EQ(outputs.size(), static_cast<qsizetype>(drawn.rows.size()));
        for (qsizetype r = 0; r < outputs.size(); ++r) {
            const std::vector<double>& values = drawn.rows[static_cast<size_t>(r)];
            if (r == drawn.faultRow) {
                EXPECT_EQ(outputs[r], "#ERROR: INVALID SAMPLE") << r;
            } else {
                EXPECT_NEAR(outputs[r].toDouble(), values[0] + 2 * values[1], 1e-9) << r;
            }
        }
    };

    constexpr int kFilesPerSeparator = 10;
    // The table's seeds, and SOLVENAR_READERS_SEEDS=N fresh ones besides, each printed.
    std::vector<std::uint32_t> seeds{1, 2, 3, 4, 5, 6, 7, 8};
    std::random_device fresh;
    for (int n = std::max(0, qEnvironmentVariableIntValue("SOLVENAR_READERS_SEEDS")); n > 0; --n)
        seeds.push_back(fresh());
    for (const std::uint32_t seed : seeds) {
        std::cout << "Seed " << seed << " draws the files." << std::endl;
        for (const SeparatorEnum separator : {seSpace, seTab, seComma, seSemiColon, seNone}) {
            FileDrawer drawer(seed * 8 + static_cast<std::uint32_t>(separator), separator);
            for (int n = 0; n < kFilesPerSeparator; ++n) {
                const DrawnFile drawn = drawer.draw();
                SCOPED_TRACE("seed " + std::to_string(seed) + ", separator " + std::to_string(separator) + ", file " +
                             std::to_string(n) + ":\n" + drawn.bytes.toStdString());
                readAlike(drawn, separator);
            }
        }
    }
}
