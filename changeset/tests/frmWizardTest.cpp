// The wizard's window: its pages, captions and buttons for function-finding and time-series runs,
// the checks of the text-file page, and the check page's preview and value check.
#include "WizardFixtures.h"

#include "ChangeSetWiz.h"
#include "frmWizard.h"

#include "objectmodel/Run.h"
#include "shell/core/SettingsStore.h"
#include "shelltest/ScopedLocale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

using Culdane::frmWizard;
using culdanetest::Files;
using culdanetest::WindowView;
using Kind = culdanetest::Files::Kind;

namespace {

// Drives a frmWizard through its own controls and checks what a user would see: page, captions,
// enabled buttons, preview grid and messages. A test makes a run file, opens the form on it,
// reaches the text-file page through WindowView and presses button 3, after which CurrentStep()
// tells whether the page was accepted. Messages go to the fixture's prompter, so an answer has to
// be queued before the click that raises a box, and the texts are read back afterwards. Files and
// shell are fixture members, built anew for each test, so nothing carries over between tests.
class frmWizardTest : public ::testing::Test {
protected:
    // The form loaded and prepared for pRun, expecting pTerminalCount variables.
    std::unique_ptr<frmWizard> open(const std::shared_ptr<::Run>& run, int32_t terminalCount = 2)
    {
        // The form is given the fixture's prompter, which is why the texts of its boxes can be
        // read from shell.prompter().messages().
        auto form = std::make_unique<frmWizard>(shell.prompter());
        form->Load();
        // The form gets the address of the shell's error object, so it must not outlive the
        // fixture. It doesn't: the tests hold the form in a local, destroyed before the fixture's
        // members.
        form->InitChangeSet(nullptr, terminalCount, &shell.errors(), run);
        return form;
    }

    // Collects the header texts of the preview grid from left to right. Each column needs a header
    // item, since Qt returns null for a column whose header was never set.
    QStringList headings(const WindowView& window) const
    {
        auto* grid = window.control<QTableWidget>("flxDataSet");
        QStringList texts;
        for (int c = 0; c < grid->columnCount(); ++c)
            texts.append(grid->horizontalHeaderItem(c)->text());
        return texts;
    }

    // Members are destroyed in reverse order, so the shell goes before the files.
    Files files;
    shelltest::ShellTestContext shell;
};

}  // namespace

// Walks to the check page, back, forward again with another file, and back once more, so the
// captions and button states are seen both on first arrival and on return.
TEST_F(frmWizardTest, TheStepsOfAFunctionFindingRun)
{
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    auto form = open(run);
    WindowView window(*form);
    EXPECT_EQ(form->windowTitle(), "Solvenar 3.0 - Data Source");
    EXPECT_TRUE(window.control<QRadioButton>("optDataSource", 0)->isChecked());
    EXPECT_TRUE(window.control<QRadioButton>("optDataSource", 1)->isEnabled());
    // There is no page before the first, so button 2, which goes back, is off. Button 4 stays off
    // until the check page is reached.
    EXPECT_FALSE(window.control<QPushButton>("cmdNav", 2)->isEnabled());
    EXPECT_FALSE(window.control<QPushButton>("cmdNav", 4)->isEnabled());
    window.toTextFilePage(files.path("training.txt"));
    EXPECT_EQ(form->windowTitle(), "Solvenar 3.0 - Text File");
    EXPECT_EQ(window.control<QLabel>("lblStep", 2)->text(), "Select the text data file");
    EXPECT_EQ(window.control<QLabel>("lblTitles", 0)->text(), "Data File");
    EXPECT_TRUE(window.control<QComboBox>("cmbSeparator", 1)->isEnabled());
    EXPECT_FALSE(window.control<QPushButton>("cmdNav", 4)->isEnabled());

    // Button 3 checks the file before it moves on, so the ASSERT on the step guards the grid
    // checks that follow.
    window.nav(3);
    ASSERT_EQ(form->CurrentStep(), Culdane::StepCheckData);
    EXPECT_EQ(form->windowTitle(), "Solvenar 3.0 - Testing Datasets");
    EXPECT_EQ(window.control<QLabel>("lblStep", 5)->text(), "Check dataset");
    EXPECT_TRUE(window.control<QPushButton>("cmdNav", 4)->isEnabled());
    EXPECT_FALSE(window.control<QPushButton>("cmdNav", 3)->isEnabled());
    // Without labels the inputs are named by their position from 0 and the last column is the
    // dependent variable: three columns give d0, d1 and Dep. Var., which fits the two variables
    // open() expects by default.
    EXPECT_EQ(headings(window), (QStringList{"d0", "d1", "Dep. Var."}));
    EXPECT_EQ(window.control<QLabel>("lblModelledColumn")->text(), "Modelled column: Dep. Var. (the last column)");
    window.screenshot("changeset-check.png");

    // Going back turns button 4 off again, although the file had passed its check.
    window.nav(2);
    EXPECT_EQ(form->CurrentStep(), Culdane::StepTextFile);
    EXPECT_FALSE(window.control<QPushButton>("cmdNav", 4)->isEnabled());

    // With labels the last one is marked as the modelled column.
    const QString labelled = files.write("labelled.txt", "mass size y\r\n1 0 1\r\n2 1 0\r\n3 1 1\r\n");
    window.control<QLineEdit>("txtSetPath", 1)->setText(labelled);
    // A real click toggles the box as a user would. The file's first line then supplies the names:
    // the grid marks the last one as "y (D.V.)", while the label below uses the plain "y".
    QTest::mouseClick(window.control<QCheckBox>("chkLabels", 1), Qt::LeftButton);
    window.nav(3);
    ASSERT_EQ(form->CurrentStep(), Culdane::StepCheckData);
    EXPECT_EQ(headings(window), (QStringList{"mass", "size", "y (D.V.)"}));
    EXPECT_EQ(window.control<QLabel>("lblModelledColumn")->text(), "Modelled column: y (the last column)");
    window.nav(2);

    // Without a separator the page refuses to go on.
    window.control<QComboBox>("cmbSeparator", 1)->setCurrentIndex(-1);
    // Index -1 leaves the combo box with nothing selected, so the next press raises a box; its
    // answer has to be waiting by then.
    shell.prompter().answer(shell::MsgAnswer::OK);
    window.nav(3);
    EXPECT_EQ(form->CurrentStep(), Culdane::StepTextFile);
    EXPECT_EQ(shell.prompter().messages(), QStringList{"Select the separator character."});
}

// A check that fails to run (here the box of its refusal, with a failure that is no exception
// object) counts as failed: the page stays, with the message that says so.
TEST_F(frmWizardTest, ATextFileCheckThatFailsKeepsThePage)
{
    // Derives from nothing, so a handler for std::exception would not catch it; only a catch-all,
    // or one naming this type, can.
    struct BoxFailure {};
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    auto form = open(run);
    WindowView window(*form);
    window.toTextFilePage(files.path("training.txt"));
    window.control<QComboBox>("cmbSeparator", 1)->setCurrentIndex(-1);
    // Two boxes are expected, so two answers are queued in order. The first throws while the
    // separator message is being answered; the second serves the message that reports the failed
    // check.
    shell.prompter().answer(shell::MsgAnswer::OK, [] { throw BoxFailure(); });
    shell.prompter().answer(shell::MsgAnswer::OK);
    window.nav(3);
    EXPECT_EQ(form->CurrentStep(), Culdane::StepTextFile);
    // The first message is listed too, because it had been raised before its answer threw.
    EXPECT_EQ(shell.prompter().messages(),
              (QStringList{"Select the separator character.", "Invalid data in one of the data files."}));
    EXPECT_FALSE(form->FinishEnabled());
}

// The text-file page opens with the focus in its path box, so that a path typed at once lands
// there; Back and Next bring it there again.
TEST_F(frmWizardTest, TheTextFilePageGivesItsPathBoxTheFocus)
{
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    auto form = open(run);
    WindowView window(*form);
    auto* path = window.control<QLineEdit>("txtSetPath", 1);
    window.nav(3);
    ASSERT_EQ(form->CurrentStep(), Culdane::StepTextFile);
    EXPECT_EQ(QApplication::focusWidget(), path);
    // The keys go to whichever widget has the focus, not to the path box by name, so the text
    // arriving in the box proves where typing lands.
    QTest::keyClicks(QApplication::focusWidget(), files.path("typed.txt"));
    EXPECT_EQ(path->text(), files.path("typed.txt"));
    window.nav(2);
    // Moves the focus elsewhere on the first page, so that the second arrival has to set it again
    // and can't pass on what was left from before.
    window.control<QRadioButton>("optDataSource", 0)->setFocus();
    window.nav(3);
    EXPECT_EQ(QApplication::focusWidget(), path);
}

// Takes a series run through refusals of several wrongly laid out files, then lets a well-formed
// one pass. The page is the same one as for tables, with other captions and some controls off.
TEST_F(frmWizardTest, TheStepsOfATimeSeriesRun)
{
    std::shared_ptr<::Run> run = files.run("series.qel", Kind::TimeSeries);
    const QString blank = files.write("blank.txt", "1 2\r\n3 4\r\n");
    const QString comma = files.write("comma.txt", "1,2\r\n3,4\r\n");
    // A series has no independent variables, hence the expected count of 0.
    auto form = open(run, 0);
    WindowView window(*form);
    EXPECT_TRUE(window.control<QRadioButton>("optDataSource", 0)->isChecked());
    EXPECT_FALSE(window.control<QRadioButton>("optDataSource", 1)->isEnabled());
    window.toTextFilePage(blank);
    EXPECT_EQ(window.control<QLabel>("lblTitles", 0)->text(), "Time Series");
    // With one value a line there is nothing to separate and no heading to read, so both controls
    // are off.
    EXPECT_FALSE(window.control<QComboBox>("cmbSeparator", 1)->isEnabled());
    EXPECT_FALSE(window.control<QCheckBox>("chkLabels", 1)->isEnabled());
    EXPECT_EQ(window.control<QLabel>("lblStep", 5)->text(), "Check time series");

    shell.prompter().answer(shell::MsgAnswer::OK);
    window.nav(3);
    EXPECT_EQ(form->CurrentStep(), Culdane::StepTextFile);
    const QString seriesFile = "\r\n\r\nA series file holds one value a line and no heading: ";
    const QString alone = "the series alone, one value a line (R: write.table(x, row.names = FALSE, col.names = "
                          "FALSE); pandas: to_csv(..., index=False, header=False))";
    // The message has three parts: the refusal, what was found in the file, and how to write it
    // instead. In blank.txt the first line, "1 2", holds two values, and it is quoted as the
    // example.
    EXPECT_EQ(shell.prompter().messages(),
              QStringList{"Wrong file format. The time series\r\nmust be in a single column." + seriesFile +
                          "its lines hold 2 values separated by blanks (the first: 1 2). Write " + alone + "."});

    // Next on the series pPath keeps the page with the one message pMessage.
    const auto refused = [&](const QString& pPath, const QString& pMessage) {
        // Messages pile up over the test, so the earlier ones are dropped; the comparison below
        // demands exactly one.
        shell.prompter().clearPrompts();
        window.control<QLineEdit>("txtSetPath", 1)->setText(pPath);
        shell.prompter().answer(shell::MsgAnswer::OK);
        window.nav(3);
        EXPECT_EQ(form->CurrentStep(), Culdane::StepTextFile);
        EXPECT_EQ(shell.prompter().messages(), QStringList{pMessage});
    };

    // A comma passes the page's own check; the checker then refuses the value, two values or a
    // number with a decimal comma.
    refused(comma, "Invalid Time Series. Value in row 1, column 1 is invalid: 1,2" + seriesFile +
                       "its lines hold a comma (the first: 1,2): two values, or numbers with \",\" as their "
                       "decimal mark, while numbers are read with \".\", the decimal mark of the locale C (the "
                       "system's regional settings: LC_ALL, LC_NUMERIC or LANG). If they are two values, write " +
                       alone +
                       "; if they are numbers, write them with \".\" as the decimal mark (R: write.table(..., dec "
                       "= \".\")), or run the program under a locale whose decimal mark is \",\".");

    // R's write.csv(data.frame(Nile), row.names = FALSE): a heading, which no box lets pass.
    refused(files.write("nile.csv", "\"Nile\"\n1120\n1160\n963\n"),
            "Invalid Time Series. Value in row 1, column 1 is invalid: Nile" + seriesFile +
                "its first line, \"Nile\", is a heading. Write " + alone + ".");

    // R's print() of a series, told whole with its "[1]".
    refused(files.write("nile-print.txt", " [1] 1120 1160  963 1210 1160 1160  813 1230 1370 1140  995  935\n"
                                          "[13] 1110  994 1020  960 1180  799  958 1140 1100 1210 1150 1250\n"),
            "Wrong file format. The time series\r\nmust be in a single column." + seriesFile +
                "its lines hold the values as R's print() shows them, several a line after the index of the first in "
                "brackets (the first: [1] 1120 1160  963 1210 1160 1...). Write " +
                alone + ".");

    // Fortran's list-directed output, blanks before each value, passes as one value a line.
    QFile plain(files.path("series.txt"));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    // Trimming first removes the last line end, so the replacement adds no padded blank line at
    // the end. For example "1\n2\n" becomes "1\n2", then eight blanks before each value and one
    // closing line end.
    const QByteArray padded = "        " + plain.readAll().trimmed().replace("\n", "\n        ") + "\n";
    window.control<QLineEdit>("txtSetPath", 1)->setText(files.write("fortran.txt", padded));
    // No answer is queued here, as this file should pass without a box.
    window.nav(3);
    ASSERT_EQ(form->CurrentStep(), Culdane::StepCheckData);
    EXPECT_EQ(form->windowTitle(), "Solvenar 3.0 - Testing Time Series");
    EXPECT_EQ(headings(window), QStringList{"Time Series"});
    // A series has a single column, so none is named as the modelled one.
    EXPECT_EQ(window.control<QLabel>("lblModelledColumn")->text(), "");
}

// What a table's change saved (labels, commas) does not reach a series, whose page greys both out.
TEST_F(frmWizardTest, ASeriesIsReadWithoutTheLabelsAndSeparatorSavedForATable)
{
    // The settings are written before the form is opened, so that it could pick them up. The value
    // 2 is the index that the table tests select to read at the comma.
    shell::SettingsStore wizards(QStringLiteral("Wizards"));
    wizards.write("WizardTemplate", "TrainSeparator", "2");
    wizards.write("WizardTemplate", "TrainUseLabels", "1");
    std::shared_ptr<::Run> run = files.run("series.qel", Kind::TimeSeries);
    auto form = open(run, 0);
    WindowView window(*form);
    window.toTextFilePage(files.path("series.txt"));
    EXPECT_FALSE(window.control<QCheckBox>("chkLabels", 1)->isChecked());
    window.nav(3);
    ASSERT_EQ(form->CurrentStep(), Culdane::StepCheckData);
    auto* grid = window.control<QTableWidget>("flxDataSet");
    QFile series(files.path("series.txt"));
    ASSERT_TRUE(series.open(QIODevice::ReadOnly));
    // The first grid row must equal the first line of the file. Had the saved labels setting been
    // applied, that line would have become the heading and row 0 would show the second value.
    EXPECT_EQ(grid->item(0, 0)->text(), QString::fromLatin1(series.readLine()).trimmed());
}

// Covers the limit on the preview, then the button that checks the values while the page is
// already open.
TEST_F(frmWizardTest, TheCheckPageShowsAtMostAThousandSamplesAndChecksTheFile)
{
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    const QString large = files.write("large.txt", culdanetest::numberRows(1500, 3));
    auto form = open(run);
    WindowView window(*form);
    window.toTextFilePage(large);
    window.nav(3);
    ASSERT_EQ(form->CurrentStep(), Culdane::StepCheckData);
    auto* grid = window.control<QTableWidget>("flxDataSet");
    // The grid has one row more than the samples shown: rows 0 to 999 hold samples and row 1000
    // has no item. The first column counts from 0, so row 999 reads "999".
    EXPECT_EQ(grid->rowCount(), 1001);
    EXPECT_EQ(grid->item(999, 0)->text(), "999");
    EXPECT_EQ(grid->item(1000, 0), nullptr);
    EXPECT_EQ(window.control<QLabel>("lblOverMax")->text(), "Loaded 1500 samples; showing 1000 samples.");

    // A value spoilt after the check is found by "Check All Values" and selected.
    files.write("large.txt", "1 2 3\r\n4 5 x\r\n" + culdanetest::numberRows(3, 3));
    shell.prompter().answer(shell::MsgAnswer::OK);
    // The file was rewritten under the same path after the preview was filled, so finding the "x"
    // shows that the button reads the file again and doesn't rely on the grid.
    QTest::mouseClick(window.control<QPushButton>("cmdCheckAll"), Qt::LeftButton);
    EXPECT_EQ(shell.prompter().messages(), QStringList{"Invalid value in row 2, column 3"});
    EXPECT_EQ(shell.prompter().prompts().back().message.icon, shell::MsgIcon::Exclamation);
    // The message counts from 1 and the grid from 0, so row 2, column 3 is selected as row 1,
    // column 2.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 2);
    shell.prompter().clearPrompts();
    files.write("large.txt", culdanetest::numberRows(3, 3));
    // A good result raises a box as well, so this press needs an answer too.
    shell.prompter().answer(shell::MsgAnswer::OK);
    QTest::mouseClick(window.control<QPushButton>("cmdCheckAll"), Qt::LeftButton);
    EXPECT_EQ(shell.prompter().messages(), QStringList{"Data set is valid."});
}

// Runs a table of files against runs of two kinds: the number of columns must suit the run, and a
// classification run takes only 0 or 1 in its last column.
TEST_F(frmWizardTest, TheFileMustFitTheRun)
{
    // One file and its outcome. The expected count covers the independent variables only; the
    // content has one more column, the dependent variable, when it fits.
    struct Case {
        Kind kind;
        int32_t expected;
        QByteArray content;
        QString message;  // "" when the check page is reached
    };
    const QString variables = "The data set doesn't have the expected number of variables: the run has 3 independent "
                              "variables, the data set 4.";
    // With 3 variables expected, 4 columns fit (3 inputs and the dependent one), while 5 columns
    // make 4 inputs and are refused. In the third case the 0.5 in row 4 is the only last value
    // that is neither 0 nor 1.
    const Case cases[] = {
        {Kind::FunctionFinding, 3, culdanetest::numberRows(5, 4), ""},
        {Kind::FunctionFinding, 3, culdanetest::numberRows(5, 5), variables},
        {Kind::Classification, 1, "1 0\r\n2 1\r\n3 1\r\n4 0.5\r\n5 0\r\n",
         "Invalid dependent variable in row 4. Must be 0 or 1."},
        {Kind::Classification, 1, "1 0\r\n2 1\r\n3 1\r\n", ""},
    };
    for (const Case& c : cases) {
        // Failures inside the loop are reported with the case's message; for the accepted cases
        // that text is empty.
        SCOPED_TRACE(c.message.toStdString());
        std::shared_ptr<::Run> run = files.run(c.kind == Kind::Classification ? "cl.qel" : "ff.qel", c.kind);
        const QString path = files.write("data.txt", c.content);
        auto form = open(run, c.expected);
        WindowView window(*form);
        window.toTextFilePage(path);
        // Only a refused file raises a box, so only then is an answer queued.
        if (!c.message.isEmpty())
            shell.prompter().answer(shell::MsgAnswer::OK);
        window.nav(3);
        EXPECT_EQ(form->CurrentStep(), c.message.isEmpty() ? Culdane::StepCheckData : Culdane::StepTextFile);
        EXPECT_EQ(shell.prompter().messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        shell.prompter().clearPrompts();
        // Two cases share each run file name, so the run is disconnected, the form destroyed and
        // the file removed before the name is used again. The window view refers to the form and
        // must not be used after the reset.
        run->Disconnect(0);
        form.reset();
        QFile::remove(files.path(c.kind == Kind::Classification ? "cl.qel" : "ff.qel"));
    }
}

// pandas' index after reset_index() as the first input: accepted, and told under the preview.
TEST_F(frmWizardTest, TheCheckPageTellsAFirstColumnOfRowNumbers)
{
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    const QString path = files.write("data.txt", "index Ozone Wind Temp\r\n3 18 11.5 62\r\n0 41 7.4 67\r\n"
                                                 "1 36 8 72\r\n");
    // The file's four columns are three inputs, the index among them, and Temp as the dependent
    // variable. The index runs 3, 0, 1, so it is recognised though it is neither sorted nor
    // without gaps.
    auto form = open(run, 3);
    WindowView window(*form);
    window.toTextFilePage(path);
    QTest::mouseClick(window.control<QCheckBox>("chkLabels", 1), Qt::LeftButton);
    window.nav(3);
    ASSERT_EQ(form->CurrentStep(), Culdane::StepCheckData);
    auto* line = window.control<QLabel>("lblRowNumbers");
    EXPECT_EQ(line->text(), "The first column, index, holds row numbers: it will be an input; leave it out of the "
                            "file unless it is data");
    // Qt calls a widget visible only when its parents are shown as well, so this also requires the
    // page itself to be on display.
    EXPECT_TRUE(line->isVisible());
}

// A scoring output written with semicolons under a decimal comma, read back as CSV: the message
// names the separator its rows split at into the run's variables.
TEST_F(frmWizardTest, AFileReadAtTheWrongSeparatorHearsTheOneItSplitsAt)
{
    const QString hint = "\r\n\r\nThe rows do split into their values at semicolons (;): choose that separator.";
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    const QString path = files.write("scored.csv", "0,5;1,25;3,75\r\n1;2,5;3,5\r\n2;0,25;2,25\r\n");
    // Under the German locale the comma is the decimal mark, so "0,5" is one number. Declared
    // before the form, the locale object is destroyed after it and covers its whole life.
    const ScopedLocale scoped(QLocale(QLocale::German, QLocale::Germany));
    auto form = open(run);
    WindowView window(*form);
    window.toTextFilePage(path);
    // Index 2 reads at the comma, which cuts the first row into four pieces (0 / 5;1 / 25;3 / 75)
    // but the second into three. At semicolons each row gives three values, matching two inputs
    // and the dependent variable.
    window.control<QComboBox>("cmbSeparator", 1)->setCurrentIndex(2);
    shell.prompter().answer(shell::MsgAnswer::OK);
    window.nav(3);
    EXPECT_EQ(form->CurrentStep(), Culdane::StepTextFile);
    const QStringList messages = shell.prompter().messages();
    // Stops the test unless there is exactly one message, since front() on an empty list is
    // undefined.
    ASSERT_EQ(messages.size(), 1);
    // Only the end of the message is compared; the refusal that comes before the hint is left
    // open.
    EXPECT_TRUE(messages.front().endsWith(hint)) << messages.front().toStdString();
}

// A spreadsheet's copy (Tabs) with an empty cell, read at the comma: the message names the TAB and
// the refusal there, the set named in it.
TEST_F(frmWizardTest, AFileRefusedAtTheSeparatorItSplitsAtHearsTheRefusalThereWithTheSetsName)
{
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    // Between its two Tabs the third line has an empty cell, so it still splits into three fields.
    // With labels on, the heading isn't counted, which makes this line row 2 and the empty cell
    // column 2 in the message.
    const QString path = files.write("copied.txt", "x\ty\tz\r\n0.5\t1.25\t3.75\r\n1\t\t3.5\r\n2\t0.25\t2.25\r\n");
    auto form = open(run);
    WindowView window(*form);
    window.toTextFilePage(path);
    window.control<QComboBox>("cmbSeparator", 1)->setCurrentIndex(2);
    QTest::mouseClick(window.control<QCheckBox>("chkLabels", 1), Qt::LeftButton);
    shell.prompter().answer(shell::MsgAnswer::OK);
    window.nav(3);
    EXPECT_EQ(form->CurrentStep(), Culdane::StepTextFile);
    const QStringList messages = shell.prompter().messages();
    ASSERT_EQ(messages.size(), 1);
    // The hint and the second refusal are matched as one piece, so their order and the blank lines
    // between them count, while the text before them is free.
    EXPECT_TRUE(messages.front().contains("\r\n\r\nThe rows do split into their values at Tabs: choose that "
                                          "separator.\r\n\r\nWith that separator, the file is refused as well: "
                                          "Invalid Training set. Value in row 2, column 2 is empty."))
        << messages.front().toStdString();
}
