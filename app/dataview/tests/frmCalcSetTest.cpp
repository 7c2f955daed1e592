#include "ScoringFixture.h"

#include "filetest/FileSizeLimit.h"

#include "dataview/ScoringDialogs.h"
#include "dataview/frmCalcSet.h"

#include "filetest/UserWithoutRoot.h"
#include "objectmodel/Models.h"
#include "odbctest/OdbcSandbox.h"
#include "shell/core/SettingsStore.h"
#include "shelltest/ScopedLocale.h"
#include "utilities/NumberedError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QtTest/QTest>

using namespace dataview;

namespace {

class TextScoringTest : public ScoringTest {
protected:
    std::unique_ptr<frmCalcSet> open()
    {
        auto form = std::make_unique<frmCalcSet>(shell.context());
        form->Init(run);
        return form;
    }
    // Scores input.txt into out.txt with the separators' list indexes.
    void setUp(QWidget& form, const QByteArray& input, int in = 0, int out = 0, bool labels = false,
               bool terminals = false)
    {
        write("input.txt", input);
        control<QLineEdit>(form, "txtDataPath").setText(path("input.txt"));
        control<QLineEdit>(form, "txtOutputPath").setText(path("out.txt"));
        control<QComboBox>(form, "cmbSeparator").setCurrentIndex(in);
        control<QComboBox>(form, "cmbSepOut").setCurrentIndex(out);
        control<QCheckBox>(form, "chkUseLabels").setChecked(labels);
        control<QCheckBox>(form, "chkIncludeTerminals").setChecked(terminals);
    }
    static void start(QWidget& form) { QTest::mouseClick(&control<QPushButton>(form, "cmdStart"), Qt::LeftButton); }
    QString setting(const char* key) { return shell::SettingsStore().read("Calculation", key, "<none>"); }
};

}  // namespace

TEST_F(TextScoringTest, OpensFromStoredSettings)
{
    {
        auto form = open();
        EXPECT_EQ(form->windowTitle(), "Scoring - Text File");
        EXPECT_EQ(control<QComboBox>(*form, "cmbSeparator").currentText(), "Space separated values");
        EXPECT_EQ(control<QComboBox>(*form, "cmbSepOut").currentIndex(), 0);
        EXPECT_TRUE(control<QLineEdit>(*form, "txtDataPath").text().isEmpty());
        EXPECT_FALSE(control<QCheckBox>(*form, "chkUseLabels").isChecked());
        EXPECT_FALSE(control<QPushButton>(*form, "cmdStop").isEnabled());
        EXPECT_EQ(control<QLineEdit>(*form, "txtResults", 0).text(), run->Name());
    }
    shell::SettingsStore().write("Calculation", "Separator", "7");
    shell::SettingsStore().write("Calculation", "SeparatorOut", "3");
    shell::SettingsStore().write("Calculation", "UseLabels", "1");
    auto form = open();
    EXPECT_EQ(control<QComboBox>(*form, "cmbSeparator").currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>(*form, "cmbSepOut").currentIndex(), 3);
    EXPECT_TRUE(control<QCheckBox>(*form, "chkUseLabels").isChecked());
    shell.prompter().answer(shell::MsgAnswer::OK);
    QTest::mouseClick(&control<QPushButton>(*form, "cmdFileData"), Qt::LeftButton);
    EXPECT_EQ(shell.prompter().messages(), QStringList{"Set the separator character before opening the file"});
}

TEST_F(TextScoringTest, InitRefusesARunWithoutModel)
{
    run->RunModels()->Clear();
    frmCalcSet form(shell.context());
    shell.errors().handled = false;
    try {
        form.Init(run);
        FAIL() << "no error";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.number(), 42001);
    }
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].source, "DOVRegressionTool_frmCalcSet_Init");
    EXPECT_EQ(shell.errors().reports[0].description, "The run has no model ready for scoring.");
}

TEST_F(TextScoringTest, FileChoosersAndTheDefaultOutputName)
{
    const struct {
        QString input;
        QString output;
    } names[] = {
        {"/d/new.txt", "/d/new_out.txt"}, {"/d/new", "/d/new_out"},     {"/d.x/new", "/d.x/new_out"},
        {"/d/.data", "/d/.data_out"},     {"/d/a.b.c", "/d/a.b_out.c"},
    };
    for (const auto& n : names)
        EXPECT_EQ(DefaultOutputPath(n.input), n.output) << n.input.toStdString();

    auto form = open();
    form->SetPath(path("new.txt"));
    shell.prompter().cancelFile();
    QTest::mouseClick(&control<QPushButton>(*form, "cmdFileData"), Qt::LeftButton);
    EXPECT_EQ(setting("DataPath"), path("new.txt"));
    EXPECT_EQ(setting("OutPutPath"), path("new_out.txt"));
    EXPECT_EQ(setting("InitDir"), "<none>");
    const shell::FileDialogRequest& asked = shell.prompter().prompts().back().file;
    EXPECT_EQ(asked.title, "Input File");
    EXPECT_EQ(asked.filter, "All Files (*)|*");
    EXPECT_TRUE(asked.mustExist);

    write("chosen.csv", "1 2\r\n");
    control<QLineEdit>(*form, "txtOutputPath").setText(path("kept.txt"));
    shell.prompter().chooseFile(path("chosen.csv"));
    QTest::mouseClick(&control<QPushButton>(*form, "cmdFileData"), Qt::LeftButton);
    EXPECT_EQ(form->Path(), path("chosen.csv"));
    EXPECT_EQ(control<QLineEdit>(*form, "txtOutputPath").text(), path("kept.txt"));
    EXPECT_EQ(setting("InitDir"), dir.path() + "/");
}

TEST_F(TextScoringTest, OutputLinesAndHeaders)
{
    const struct {
        int in, out;
        bool labels, terminals;
        QByteArray input, output;
    } cases[] = {
        {0, 0, false, false, "1 2\n3 4\n", "5\r\n11\r\n"},
        // An empty line is no sample but keeps its line; at the space a run of blanks cuts once.
        {0, 1, false, true, "1 2\r\n\r\n 1   2 \r\n", "1\t2\t5\r\n\r\n1\t2\t5\r\n"},
        {3, 1, true, true, "x1;x2\r\n1;2\r\n", "x1\tx2\tOUTPUT\r\n1\t2\t5\r\n"},
        {1, 2, true, true, " body mass \tx2\r\n1\t2\r\n", "body mass,x2,OUTPUT\r\n1,2,5\r\n"},
        {3, 1, true, false, "x1;x2\r\n1;2\r\n", "OUTPUT\r\n5\r\n"},
        {2, 2, false, true, "x1,x2\r1,2", "x1,x2,#ERROR: INVALID SAMPLE\r\n1,2,5\r\n"},
        {0, 0, true, true, "", ""},
    };
    for (const auto& c : cases) {
        auto form = open();
        setUp(*form, c.input, c.in, c.out, c.labels, c.terminals);
        QFile::remove(path("out.txt"));
        start(*form);
        EXPECT_EQ(read("out.txt"), c.output) << c.input.toStdString();
    }
}

// Rows that hold another number of values than the model's two inputs keep their error lines; the
// red line says once what the rows held and what to change, and the header names the columns that
// the rows hold.
TEST_F(TextScoringTest, RowsOfAnotherValueCountAreToldOnceAndTheHeaderNamesTheRowsColumns)
{
    const QByteArray count = "#ERROR: INVALID NUMBER OF INDEPENDENT VARIABLES\r\n";
    const struct {
        const char* what;
        QByteArray input, output;
        QString message;
        int samples;
    } cases[] = {
        {"one value too many: the modelled column left in", "x1,x2,target\r\n1,2,5\r\n3,4,11\r\n",
         "x1,x2,OUTPUT\r\n1,2," + count + "3,4," + count,
         "The file has 3 values a line, the model takes 2: leave out the column it predicts, or the row names.", 2},
        {"one value too few", "x1\r\n1\r\n3\r\n", "x1,,OUTPUT\r\n1,," + count + "3,," + count,
         "The file has 1 value a line, the model takes 2: a line holds all of its inputs, in the order of its "
         "training data.",
         2},
        {"the right count", "x1,x2\r\n1,2\r\n3,4\r\n", "x1,x2,OUTPUT\r\n1,2,5\r\n3,4,11\r\n", "", 2},
        {"some rows of another count", "x1,x2\r\n1,2\r\n1,2,5\r\n3\r\n3,4\r\n",
         "x1,x2,OUTPUT\r\n1,2,5\r\n1,2," + count + "3,," + count + "3,4,11\r\n",
         "Sample 2 has 3 values, the model takes 2: leave out the column it predicts, or the row names. 2 of 4 "
         "samples have another number of values.",
         4},
        {"an empty line and a line of blanks, no samples", "x1,x2\r\n\r\n1,2\r\n \t \r\n1,2,5\r\n3,4\r\n\r\n",
         "x1,x2,OUTPUT\r\n\r\n1,2,5\r\n\r\n1,2," + count + "3,4,11\r\n\r\n",
         "Sample 2 has 3 values, the model takes 2: leave out the column it predicts, or the row names. 1 of 3 "
         "samples has another number of values.",
         3},
        {"many values too many", "a,b,c,d\r\n1,2,3,4\r\n", "a,b,OUTPUT\r\n1,2," + count,
         "The file has 4 values a line, the model takes 2: leave out the columns it does not take, so that a line "
         "holds its inputs in the order of its training data.",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = open();
        setUp(*form, c.input, 2, 2, true, true);
        QFile::remove(path("out.txt"));
        start(*form);
        EXPECT_EQ(read("out.txt"), c.output);
        EXPECT_EQ(control<QLabel>(*form, "lblResults", 3).text(), c.message);
        // The rows' own results stay as they were: "#ERROR" for a row of another count.
        EXPECT_EQ(control<QLineEdit>(*form, "txtResults", 2).text(), c.output.endsWith(count) ? "#ERROR" : "11");
        // The last sample's number counts samples, not lines.
        EXPECT_EQ(control<QLineEdit>(*form, "txtResults", 1).text(), QString::number(c.samples));
    }

    // Without the values in the output the header is "OUTPUT" alone; the red line says the same.
    auto form = open();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QWidget& box = control<QLineEdit>(*form, "txtResults", 2);
    const int firstHeight = form->height();
    const QPoint boxPlace = box.mapTo(form.get(), QPoint());
    setUp(*form, "x1,x2,target\r\n1,2,5\r\n", 2, 2, true, false);
    QFile::remove(path("out.txt"));
    start(*form);
    EXPECT_EQ(read("out.txt"), "OUTPUT\r\n" + count);
    const QLabel& line = control<QLabel>(*form, "lblResults", 3);
    EXPECT_TRUE(line.text().startsWith("The file has 3 values a line"));
    // The red line's lines stand whole: the form grows for them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return line.height() >= line.heightForWidth(line.width()); }, 10000))
        << line.height() << " < " << line.heightForWidth(line.width());
    // The next run starts with an empty red line, and the form shrinks back: its boxes stand where
    // they stood.
    setUp(*form, "1,2\r\n", 2, 2, false, false);
    QFile::remove(path("out.txt"));
    start(*form);
    EXPECT_EQ(read("out.txt"), "5\r\n");
    EXPECT_EQ(control<QLabel>(*form, "lblResults", 3).text(), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->height() == firstHeight; }, 10000))
        << form->height() << " != " << firstHeight;
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.mapTo(form.get(), QPoint()) == boxPlace; }, 10000))
        << box.mapTo(form.get(), QPoint()).y() << " != " << boxPlace.y();
}

// A file written with another separator than the one chosen (a CSV file at the form's default space)
// holds one value a line: the red line names the separator that splits its lines into the model's
// inputs, or into the inputs and the modelled column, as the wizard's check does.
TEST_F(TextScoringTest, LinesOfAnotherCountNameTheSeparatorThatReadsThem)
{
    const QString hint = "\r\n\r\nThe rows do split into their values at %1: choose that separator.";
    const struct {
        const char* what;
        QByteArray input;
        bool labels;
        QString message;
    } cases[] = {
        {"a CSV file", "1,2\r\n3,4\r\n", false,
         "The file has 1 value a line, the model takes 2: a line holds all of its inputs, in the order of its "
         "training data." +
             hint.arg("commas (,)")},
        {"a CSV file with labels", "x,y\r\n1,2\r\n3,4\r\n", true,
         "The file has 1 value a line, the model takes 2: a line holds all of its inputs, in the order of its "
         "training data." +
             hint.arg("commas (,)")},
        {"a CSV file with the modelled column", "1,2,5\r\n3,4,11\r\n", false,
         "The file has 1 value a line, the model takes 2: a line holds all of its inputs, in the order of its "
         "training data." +
             hint.arg("commas (,)")},
        {"semicolons", "1;2\r\n3;4\r\n", false,
         "The file has 1 value a line, the model takes 2: a line holds all of its inputs, in the order of its "
         "training data." +
             hint.arg("semicolons (;)")},
        {"no separator reads it", "1,2,3,4\r\n3,4,5,6\r\n", false,
         "The file has 1 value a line, the model takes 2: a line holds all of its inputs, in the order of its "
         "training data."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = open();
        setUp(*form, c.input, 0, 2, c.labels, true);
        QFile::remove(path("out.txt"));
        start(*form);
        EXPECT_EQ(control<QLabel>(*form, "lblResults", 3).text().toStdString(), c.message.toStdString());
    }
    EXPECT_TRUE(shell.prompter().prompts().empty());
}

// A field left empty between two separators (Tab, comma or semicolon) is a missing value: its row
// gets its error line, and the red line names the first sample and column that hold one and how
// many samples do, beside what it says of rows of another number of values.
TEST_F(TextScoringTest, AnEmptyValueIsToldInTheRedLine)
{
    const QByteArray sample = "#ERROR: INVALID SAMPLE\r\n";
    const QString emptyValue = "Sample %1 has an empty value in column %2, where the model takes a number: leave out "
                               "the samples with a missing value (R: na.omit(data); pandas: data.dropna()), or fill "
                               "the values in. %3 of %4 samples %5 an empty value.";
    const struct {
        const char* what;
        int in;
        QByteArray input, output;
        QString message;
    } cases[] = {
        {"Tab", 1, "1\t2\r\n\t2\r\n3\t\r\n3\t4\r\n", "5\r\n" + sample + sample + "11\r\n",
         emptyValue.arg(2).arg(1).arg(2).arg(4).arg("have")},
        {"comma, in quotes", 2, "1,2\r\n3,\"\"\r\n", "5\r\n" + sample,
         emptyValue.arg(2).arg(2).arg(1).arg(2).arg("has")},
        {"semicolon, blanks", 3, "1; \r\n1;2\r\n", sample + "5\r\n", emptyValue.arg(1).arg(2).arg(1).arg(2).arg("has")},
        {"beside a row of another count", 2, "1,2,5\r\n,2\r\n",
         "#ERROR: INVALID NUMBER OF INDEPENDENT VARIABLES\r\n" + sample,
         "Sample 1 has 3 values, the model takes 2: leave out the column it predicts, or the row names. 1 of 2 "
         "samples has another number of values. " +
             emptyValue.arg(2).arg(1).arg(1).arg(2).arg("has")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = open();
        setUp(*form, c.input, c.in, 2, false, false);
        QFile::remove(path("out.txt"));
        start(*form);
        EXPECT_EQ(read("out.txt"), c.output);
        EXPECT_EQ(control<QLabel>(*form, "lblResults", 3).text(), c.message);
    }
}

// The header of a scored file with labels reads back, through the data-file check and reader, as
// the source's labels and "OUTPUT", whatever separator, quote or blank a label holds.
TEST_F(TextScoringTest, ScoredHeaderReadsBackWithItsLabels)
{
    const struct {
        QByteArray labelsLine;  // comma separated
        QStringList labels;
    } sources[] = {
        {R"("mass, kg",c;d)", {"mass, kg", "c;d"}},
        {"\"tab\there\",\"say \"\"hi\"\"\"", {"tab\there", R"(say "hi")"}},
        {R"(" outer","inner ")", {" outer", "inner "}},
        // A heading typed over two lines.
        {"\"x\r\ny\",z", {"x y", "z"}},
    };
    for (const auto& source : sources) {
        for (const SeparatorEnum out : {seSpace, seTab, seComma, seSemiColon}) {
            SCOPED_TRACE(source.labelsLine.toStdString() + " to " + std::to_string(out));
            auto form = open();
            setUp(*form, source.labelsLine + "\r\n1,2\r\n3,4\r\n", 2, out, true, true);
            QFile::remove(path("out.txt"));
            start(*form);
            EXPECT_EQ(readBackLabels("out.txt", out), source.labels + QStringList{"OUTPUT"});
            EXPECT_EQ(readBack("out.txt", out, true), (std::vector<std::vector<double>>{{1, 2, 5}, {3, 4, 11}}));
        }
    }
}

// A file that the wizard reads for training scores as the plain file does when written alike: as
// pandas' QUOTE_ALL writes it, with a separator at the end of every line (a spreadsheet's used
// range), in UTF-16 with its byte-order mark, or with a labels line over many lines. An empty line
// or a line of blanks is no sample: an empty output line, no error and no red line.
TEST_F(TextScoringTest, FilesWrittenAlikeScoreAsThePlainFile)
{
    const QByteArray plain = "x1,x2\r\n1,2\r\n3,4\r\n";
    const QByteArray plainOutput = "x1,x2,OUTPUT\r\n1,2,5\r\n3,4,11\r\n";
    const auto utf16 = [](const QByteArray& text, QStringConverter::Encoding encoding) -> QByteArray {
        return QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(QString::fromLatin1(text));
    };
    const struct {
        const char* name;
        QByteArray input;
        QByteArray output;
    } cases[] = {
        {"plain", plain, plainOutput},
        {"pandas QUOTE_ALL", "\"x1\",\"x2\"\n\"1\",\"2\"\n\"3\",\"4\"\n", plainOutput},
        {"quotes and blanks", "x1, \"x2\"\r\n \"1\" ,\t\"2\"\r\n\"3\",4 \r\n", plainOutput},
        {"used range", "x1,x2,,\r\n1,2,,\r\n3,4,\r\n", plainOutput},
        {"UTF-16", utf16(plain, QStringConverter::Utf16LE), plainOutput},
        {"UTF-16 big endian", utf16(plain, QStringConverter::Utf16BE), plainOutput},
        {"a labels line over 30 lines", "\"x" + QByteArray("\n1").repeated(29) + "\",x2\r\n1,2\r\n3,4\r\n",
         "x" + QByteArray(" 1").repeated(29) + ",x2,OUTPUT\r\n1,2,5\r\n3,4,11\r\n"},
        {"an empty line", plain + "\r\n", plainOutput + "\r\n"},
        {"a line of blanks", plain + " \t \r\n", plainOutput + "\r\n"},
        {"empty lines between rows", "x1,x2\r\n\r\n1,2\r\n   \r\n3,4\r\n",
         "x1,x2,OUTPUT\r\n\r\n1,2,5\r\n\r\n3,4,11\r\n"},
        // An empty value stays one, and so does a value left out before the end.
        {"empty values", "x1,x2\r\n1,,2\r\n,2\r\n1,\"\"\r\n",
         "x1,x2,OUTPUT\r\n1,,#ERROR: INVALID NUMBER OF INDEPENDENT VARIABLES\r\n,2,#ERROR: INVALID SAMPLE\r\n"
         "1,,#ERROR: INVALID SAMPLE\r\n"},
    };
    for (const auto& c : cases) {
        auto form = open();
        setUp(*form, c.input, 2, 2, true, true);
        QFile::remove(path("out.txt"));
        start(*form);
        EXPECT_EQ(read("out.txt"), c.output) << c.name;
        // Only a row of another number of values gets the red line.
        if (!c.output.contains("INVALID NUMBER")) {
            EXPECT_EQ(control<QLabel>(*form, "lblResults", 3).text(), "") << c.name;
        }
    }
}

TEST_F(TextScoringTest, StartRefusals)
{
    auto form = open();
    const auto& prompter = shell.prompter();
    shell.prompter().answer(shell::MsgAnswer::OK).answer(shell::MsgAnswer::OK);
    start(*form);
    control<QLineEdit>(*form, "txtDataPath").setText(path("missing.txt"));
    start(*form);
    EXPECT_EQ(prompter.messages(), (QStringList{"Please choose a data file.", "Please choose an output file."}));

    shell.prompter().answer(shell::MsgAnswer::OK);
    control<QLineEdit>(*form, "txtOutputPath").setText(path("out.txt"));
    start(*form);
    EXPECT_EQ(prompter.messages().last(), "Input file not found.");

    setUp(*form, "1 2\r\n");
    write("out.txt", "keep");
    shell.prompter().answer(shell::MsgAnswer::No);
    start(*form);
    EXPECT_EQ(prompter.messages().last(),
              "The output file out.txt already exists.\r\n\r\nDo you want to overwrite it?");
    EXPECT_EQ(read("out.txt"), "keep");

    // The same file under another name is refused in the red line; nothing is deleted.
    QFile::link(path("input.txt"), path("link.txt"));
    control<QLineEdit>(*form, "txtOutputPath").setText(path("link.txt"));
    start(*form);
    EXPECT_EQ(control<QLabel>(*form, "lblResults", 3).text(), "The output file must be different from the input file.");
    EXPECT_EQ(read("input.txt"), "1 2\r\n");
}

// Under a decimal comma, CSV output takes semicolons, which the form says, and reads back as the
// program reads a data file: three rows, each its two values and the model's output.
TEST_F(TextScoringTest, CommaLocaleCsvOutputReadsBack)
{
    const std::vector<std::vector<double>> expected = {{1.5, 2.25, 6}, {0.5, -1, -1.5}, {7.875, 0.125, 8.125}};
    {
        const ScopedLocale locale(commaLocale());
        auto form = open();
        // Shown at the form's first size, and then CSV chosen: the note's lines stand whole.
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        setUp(*form, "x;y\r\n1,5;2,25\r\n0,5;-1\r\n7,875;0,125\r\n", 3, 2, true, true);
        const QLabel& note = control<QLabel>(*form, "lblSepOutNote");
        EXPECT_EQ(note.text(),
                  "Your decimal separator is the comma (,): the values are written with semicolons (;) between them.");
        EXPECT_FALSE(note.isHidden());
        QCoreApplication::sendPostedEvents();
        EXPECT_GE(note.height(), note.heightForWidth(note.width()));
        start(*form);
        EXPECT_EQ(read("out.txt"), "x;y;OUTPUT\r\n1,5;2,25;6\r\n0,5;-1;-1,5\r\n7,875;0,125;8,125\r\n");
        EXPECT_EQ(readBack("out.txt", seSemiColon, true), expected);
        // A CSV source whose rows split into their values still scores under a decimal comma.
        setUp(*form, "1.5,2\r\n", 2, 0, false, false);
        QFile::remove(path("out.txt"));
        start(*form);
        EXPECT_EQ(read("out.txt"), "5,5\r\n");
    }
    // Under a decimal point CSV stays CSV, with no note.
    const ScopedLocale locale(pointLocale());
    auto form = open();
    setUp(*form, "1.5 2.25\r\n0.5 -1\r\n7.875 0.125\r\n", 0, 2, false, true);
    EXPECT_TRUE(control<QLabel>(*form, "lblSepOutNote").isHidden());
    QFile::remove(path("out.txt"));
    start(*form);
    EXPECT_EQ(read("out.txt"), "1.5,2.25,6\r\n0.5,-1,-1.5\r\n7.875,0.125,8.125\r\n");
    EXPECT_EQ(readBack("out.txt", seComma, false), expected);
    EXPECT_TRUE(shell.prompter().messages().isEmpty());
}

// A CSV source with decimal commas under a decimal comma: one message naming the clash before
// anything is written or deleted, not an error line per row.
TEST_F(TextScoringTest, ADecimalCommaCsvSourceIsRefusedOnce)
{
    const ScopedLocale locale(commaLocale());
    auto form = open();
    setUp(*form, "x,y\r\n1,5,2,25\r\n0,5,-1\r\n", 2, 2, true, true);
    write("out.txt", "keep");
    shell.prompter().answer(shell::MsgAnswer::OK);
    start(*form);
    EXPECT_EQ(
        shell.prompter().messages(),
        QStringList{"The separator of the source file, the comma (,), is also your decimal separator, so the values "
                    "of its rows cannot be told apart: the first row gives 4 values for 2 independent variables."
                    "\r\n\r\nSave the file with another separator (semicolon, tab or space) and choose that one."});
    EXPECT_EQ(read("out.txt"), "keep");
    EXPECT_EQ(control<QLineEdit>(*form, "txtResults", 1).text(), "");
}

// A first line that names the run's own variables in another order is refused in the red line
// before any question or output: values are read by position, so the columns would feed the wrong
// inputs. Names compare whatever their case and punctuation, one of the run's names elsewhere
// refuses whatever the others are, and with "Use Labels" unticked a first line that holds no number
// is read as names too; in the run's order it is scored as a sample and the red line says so. The
// run's order, other names and a first line of numbers score as ever.
TEST_F(TextScoringTest, LabelsNamingTheRunsColumnsInAnotherOrderAreRefused)
{
    const QString wayOut = " Values are read by position: write the columns in the model's order.";
    const QString swapped = "name the model's inputs in another order: %1, where the model reads \"x\", \"y\". "
                            "Moved: \"%2\" from column 2 to 1, \"%3\" from column 1 to 2." +
                            wayOut;
    const QString ticked = "The labels of the source file ";
    const QString unticked = "The names on the first line of the source file ";
    const QString note = "The first line of the source file holds the columns' names: tick \"Use Labels\" to read "
                         "it as labels. Unticked, it is scored as sample 1, an error line.";
    const struct {
        const char* what;
        QByteArray input;
        bool labels;
        QString message;  // the red line; the output is missing where it is a refusal
        QByteArray output;
    } cases[] = {
        {"the inputs swapped", "y,x\r\n2,1\r\n", true, ticked + swapped.arg("\"y\", \"x\"", "y", "x"), "<missing>"},
        {"quoted, with blanks", "\"y\" , x \r\n2,1\r\n", true, ticked + swapped.arg("\"y\", \"x\"", "y", "x"),
         "<missing>"},
        {"another case", "Y,x\r\n1,2\r\n", true, ticked + swapped.arg("\"Y\", \"x\"", "Y", "x"), "<missing>"},
        {"partly renamed", "a,x\r\n1,2\r\n", true,
         ticked +
             "name the model's inputs in another order: \"a\", \"x\", where the model reads \"x\", \"y\". Moved: \"x\" "
             "from column 1 to 2." +
             wayOut,
         "<missing>"},
        {"the modelled column first", "target,x,y\r\n5,1,2\r\n", true,
         ticked + "name the run's columns in another order: \"target\", \"x\", \"y\", where the run reads \"x\", "
                  "\"y\", \"target\". Moved: \"target\" from column 3 to 1, \"x\" from column 1 to 2, \"y\" from "
                  "column 2 to 3. Values are read by position: leave out the modelled column, \"target\", and write "
                  "the columns in the model's order.",
         "<missing>"},
        {"the modelled column in its place, the inputs swapped", "Y,X,Target\r\n2,1,5\r\n", true,
         ticked + "name the run's columns in another order: \"Y\", \"X\", \"Target\", where the run reads \"x\", "
                  "\"y\", \"target\". Moved: \"Y\" from column 2 to 1, \"X\" from column 1 to 2. Values are read "
                  "by position: leave out the modelled column, \"target\", and write the columns in the model's "
                  "order.",
         "<missing>"},
        {"R's row names first", "\"\",\"x\",\"y\"\r\n\"1\",1,2\r\n", true,
         ticked + "name the run's columns in another order: (no label), \"x\", \"y\", where the run reads \"x\", "
                  "\"y\", \"target\". Moved: \"x\" from column 1 to 2, \"y\" from column 2 to 3. Values are read "
                  "by position: leave out the first column, which has no label (R's row names or pandas' index), and "
                  "write the columns in the model's order.",
         "<missing>"},
        {"pandas' index first", ",x,y\r\n0,1,2\r\n", true,
         ticked + "name the run's columns in another order: (no label), \"x\", \"y\", where the run reads \"x\", "
                  "\"y\", \"target\". Moved: \"x\" from column 1 to 2, \"y\" from column 2 to 3. Values are read "
                  "by position: leave out the first column, which has no label (R's row names or pandas' index), and "
                  "write the columns in the model's order.",
         "<missing>"},
        {"an id first", "id,x,y\r\n7,1,2\r\n", true,
         ticked + "name the run's columns in another order: \"id\", \"x\", \"y\", where the run reads \"x\", "
                  "\"y\", \"target\". Moved: \"x\" from column 1 to 2, \"y\" from column 2 to 3. Values are read "
                  "by position: leave out the first column, \"id\" (an id), and write the columns in the model's "
                  "order.",
         "<missing>"},
        {"pandas' index read back first, a name ending in a dot", "Unnamed: 0,x,y.\r\n0,1,2\r\n", true,
         ticked + "name the run's columns in another order: \"Unnamed: 0\", \"x\", \"y.\", where the run reads "
                  "\"x\", \"y\", \"target\". Moved: \"x\" from column 1 to 2, \"y.\" from column 2 to 3. Values "
                  "are read by position: leave out the first column, \"Unnamed: 0\" (pandas' index), and write the "
                  "columns in the model's order.",
         "<missing>"},
        {"Use Labels unticked", "y,x\r\n1,2\r\n", false, unticked + swapped.arg("\"y\", \"x\"", "y", "x"), "<missing>"},
        {"unticked, names quoted and folded", "\"Y\";\"x\"\r\n1;2\r\n", false,
         unticked + swapped.arg("\"Y\", \"x\"", "Y", "x"), "<missing>"},
        {"the run's order", "x,y\r\n1,2\r\n", true, "", "x,y,OUTPUT\r\n1,2,5\r\n"},
        {"the run's order in another case", "X,Y\r\n1,2\r\n", true, "", "X,Y,OUTPUT\r\n1,2,5\r\n"},
        {"other names", "y1,x1\r\n1,2\r\n", true, "", "y1,x1,OUTPUT\r\n1,2,5\r\n"},
        {"unticked, the run's order", "x,y\r\n1,2\r\n", false, note, "x,y,#ERROR: INVALID SAMPLE\r\n1,2,5\r\n"},
        {"unticked, a number on the first line", "y,1\r\n1,2\r\n", false, "",
         "y,1,#ERROR: INVALID SAMPLE\r\n1,2,5\r\n"},
        {"unticked, other names", "a,b\r\n1,2\r\n", false, "", "a,b,#ERROR: INVALID SAMPLE\r\n1,2,5\r\n"},
        {"unticked, numbers alone", "1,2\r\n2,1\r\n", false, "", "1,2,5\r\n2,1,4\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = open();
        setUp(*form, c.input, c.input.contains(';') ? 3 : 2, 2, c.labels, true);
        QFile::remove(path("out.txt"));
        start(*form);
        EXPECT_EQ(control<QLabel>(*form, "lblResults", 3).text().toStdString(), c.message.toStdString());
        EXPECT_EQ(read("out.txt"), c.output);
        EXPECT_EQ(read("input.txt"), c.input);
    }
    EXPECT_TRUE(shell.prompter().prompts().empty());

    // An output that exists already is kept, asked nothing, ticked or not.
    for (const bool labels : {true, false}) {
        auto form = open();
        setUp(*form, "y,x\r\n2,1\r\n", 2, 2, labels, true);
        write("out.txt", "keep");
        start(*form);
        EXPECT_FALSE(control<QLabel>(*form, "lblResults", 3).text().isEmpty());
        EXPECT_EQ(read("out.txt"), "keep");
    }
    EXPECT_TRUE(shell.prompter().prompts().empty());
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(TextScoringTest, StopDuringRowTenKeepsTenLines)
{
    auto form = open();
    QByteArray input = "x y\r\n";
    for (int i = 0; i < 40; ++i)
        input += QByteArray::number(i) + " 1\r\n";
    setUp(*form, input, 0, 0, true, false);
    QLineEdit& row = control<QLineEdit>(*form, "txtResults", 1);
    onEachShownRow(*form, [&](const QString& text) {
        if (text == "10") {
            EXPECT_FALSE(control<QPushButton>(*form, "cmdStart").isEnabled());
            EXPECT_FALSE(control<QWidget>(*form, "frInFile").isEnabled());
            QTest::mouseClick(&control<QPushButton>(*form, "cmdStop"), Qt::LeftButton);
        }
    });
    start(*form);
    EXPECT_EQ(read("out.txt").count("\r\n"), 11);
    EXPECT_EQ(row.text(), "10");
    EXPECT_EQ(control<QLineEdit>(*form, "txtResults", 2).text(), "11");
    EXPECT_TRUE(control<QPushButton>(*form, "cmdStart").isEnabled());
}

TEST_F(TextScoringTest, ALongRunShowsSomeRowsAndStopsAtAShownOne)
{
    constexpr int Rows = 20000;
    auto form = open();
    QByteArray input;
    for (int i = 0; i < Rows; ++i)
        input += QByteArray::number(i) + " 1\r\n";
    setUp(*form, input);
    QLineEdit& row = control<QLineEdit>(*form, "txtResults", 1);
    QLineEdit& output = control<QLineEdit>(*form, "txtResults", 2);

    // The end of a run shows the last row, whichever rows showed before; a row shows at most every
    // ShowInterval ms, so a run of 20000 rows shows far fewer than all of them, however slow the
    // machine.
    int shown = 0;
    const QMetaObject::Connection counting = QObject::connect(&row, &QLineEdit::textChanged, [&] {
        if (!row.text().isEmpty())
            ++shown;
    });
    start(*form);
    QObject::disconnect(counting);
    EXPECT_EQ(row.text(), QString::number(Rows));
    EXPECT_EQ(output.text(), QString::number(Rows + 1));
    EXPECT_GE(shown, 1);
    EXPECT_LT(shown, Rows / 2);

    // Stop at the second row shown: the file ends at that row, which the boxes keep. (The boxes are
    // emptied at the start.) A first row shown slowly (longer than rows are shown apart, 50 ms)
    // lets the next row show at once.
    shown = 0;
    QObject::connect(&row, &QLineEdit::textChanged, [&] {
        if (row.text().isEmpty())
            return;
        if (++shown == 1)
            QTest::qSleep(60);
        else if (shown == 2)
            QTest::mouseClick(&control<QPushButton>(*form, "cmdStop"), Qt::LeftButton);
    });
    QFile::remove(path("out.txt"));
    start(*form);
    const QList<QByteArray> lines = read("out.txt").split('\n');
    const int stopped = row.text().toInt();
    EXPECT_EQ(stopped, 2);
    EXPECT_EQ(lines.size() - 1, stopped);
    EXPECT_EQ(lines.value(lines.size() - 2), output.text().toUtf8() + '\r');
    EXPECT_EQ(output.text(), QString::number(stopped + 1));
}

TEST_F(TextScoringTest, CloseDuringARunStopsThenCloses)
{
    auto form = open();
    form->show();
    setUp(*form, "1 2\r\n2 2\r\n3 2\r\n4 2\r\n");
    onEachShownRow(*form, [&](const QString& text) {
        if (text == "2")
            form->close();
    });
    start(*form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(read("out.txt"), "5\r\n6\r\n");
}

TEST_F(TextScoringTest, AFailureMidRunShowsInRed)
{
    auto form = open();
    setUp(*form, "1 2\r\n");
    // The message names the path as it stands, markup and all.
    control<QLineEdit>(*form, "txtOutputPath").setText(path("<b>no</b>/such/folder/out.txt"));
    start(*form);
    EXPECT_TRUE(control<QLabel>(*form, "lblResults", 3).text().endsWith(path("<b>no</b>/such/folder/out.txt")));
    EXPECT_EQ(control<QLabel>(*form, "lblResults", 3).textFormat(), Qt::PlainText);
    EXPECT_TRUE(control<QPushButton>(*form, "cmdStart").isEnabled());

    // A device that takes no byte: the write fails during the run.
    control<QLineEdit>(*form, "txtOutputPath").setText("/dev/full");
    start(*form);
    EXPECT_EQ(control<QLabel>(*form, "lblResults", 3).text().left(9), "Disk full");

    form->resize(520, 360);
    setUp(*form, "1 2\r\n3 4\r\n", 0, 1, false, true);
    start(*form);
    form->grab().save("frmCalcSet.png");
}

// The disk fills up while the output replaces an older one: the older file stays whole, nothing
// stays beside it, and the red line names the file and the cause.
TEST_F(TextScoringTest, AFullDiskKeepsTheOldOutputAndSaysWhy)
{
    auto form = open();
    QByteArray input;
    for (int row = 0; row < 500; ++row)
        input += QByteArray::number(row) + " 2\r\n";
    setUp(*form, input);
    write("out.txt", "the old output, whole\r\n");
    const QStringList before = filetest::namesIn(dir.path());
    shell.prompter().answer(shell::MsgAnswer::Yes);
    {
        const filetest::FileSizeLimit full(100);
        start(*form);
    }
    EXPECT_EQ(control<QLabel>(*form, "lblResults", 3).text(), "File too large: " + path("out.txt"));
    EXPECT_EQ(read("out.txt"), "the old output, whole\r\n");
    EXPECT_EQ(filetest::namesIn(dir.path()), before);
    EXPECT_TRUE(control<QPushButton>(*form, "cmdStart").isEnabled());

    // With room, the same run replaces it whole.
    shell.prompter().answer(shell::MsgAnswer::Yes);
    start(*form);
    EXPECT_EQ(read("out.txt").count("\r\n"), 500);
    EXPECT_EQ(filetest::namesIn(dir.path()), before);
}

// An output that its owner protected is kept, after the question, with the message of a read-only
// file; one that may be written keeps its mode.
TEST_F(TextScoringTest, AReadOnlyOutputIsKeptAndAWritableOneKeepsItsMode)
{
    if (filetest::ranAsUserWithoutRoot())
        return;
    auto form = open();
    setUp(*form, "1 2\r\n3 4\r\n");
    write("out.txt", "protected\r\n");
    ASSERT_TRUE(QFile::setPermissions(path("out.txt"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    shell.prompter().answer(shell::MsgAnswer::Yes);
    start(*form);
    EXPECT_EQ(control<QLabel>(*form, "lblResults", 3).text(),
              path("out.txt") + " is read-only: you may not change it.");
    EXPECT_EQ(read("out.txt"), "protected\r\n");

    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path("out.txt"), mode));
    shell.prompter().answer(shell::MsgAnswer::Yes);
    start(*form);
    EXPECT_EQ(read("out.txt").count("\r\n"), 2);
    EXPECT_EQ(QFile::permissions(path("out.txt")) & QFile::Permissions(0x7077), mode);
}

// The file of an open run, by its name or a link to it, is refused in the red line before any
// question: the run file stays as it is.
TEST_F(TextScoringTest, TheFileOfAnOpenRunIsRefusedAsOutput)
{
    auto form = open();
    setUp(*form, "1 2\r\n");
    write("open.dov", "an open run");
    write("work.tmp", "an open run's work file");
    ASSERT_TRUE(QFile::link(path("open.dov"), path("open-link.dov")));
    form->SetOpenRunFiles({path("open.dov"), path("work.tmp")});
    for (const char* output : {"open.dov", "open-link.dov", "work.tmp"}) {
        SCOPED_TRACE(output);
        control<QLabel>(*form, "lblResults", 3).clear();
        control<QLineEdit>(*form, "txtOutputPath").setText(path(output));
        start(*form);
        EXPECT_EQ(control<QLabel>(*form, "lblResults", 3).text(),
                  "The output file must be different from the file of an open run.");
    }
    EXPECT_TRUE(shell.prompter().prompts().empty());
    EXPECT_EQ(read("open.dov"), "an open run");
    EXPECT_EQ(read("work.tmp"), "an open run's work file");
}

TEST_F(TextScoringTest, ScoringMenuMakesBothDialogs)
{
    // The database dialog lists the process's data sources: the sandbox's, which must be in place
    // before the driver manager first reads its files.
    odbctest::OdbcSandbox::get();
    EXPECT_EQ(createScoringDialog(1, shell.prompter(), nullptr), nullptr);
    const struct {
        int entry;
        QString title;
    } entries[] = {{0, "Scoring - Database"}, {2, "Scoring - Text File"}};
    for (const auto& e : entries) {
        const std::unique_ptr<shell::IScoringDialog> dialog = createScoringDialog(e.entry, shell.prompter(), nullptr);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Dialog().windowTitle(), e.title);
        dialog->Init(run);
        EXPECT_EQ(control<QLineEdit>(dialog->Dialog(), "txtResults", 0).text(), run->Name());
    }
}
