// The wizard window: its steps, buttons and captions, the run-name rules, the page defaults and
// the checks of the text-file step, driven as a user drives them.
#include "WizardFixtures.h"

#include "shell/core/SettingsStore.h"

#include "startwiz/ctLWiz.h"

#include "utilities/IDictionary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Brevant;
using wizardtest::DataFiles;
using wizardtest::ProgramFolder;
using wizardtest::WizardWindow;

namespace {

// Shared ground for the tests below: gtest builds a new fixture for each test, so templates and
// data files written by one test are gone for the next. The windows are locals of the test bodies
// and are therefore destroyed before the two folders they read from.
class frmWizardTest : public ::testing::Test {
protected:
    // Runs before the test body, so the standard templates are in place when a WizardWindow is
    // built. Category 0 and category 1 each get a template for complexity 1 from it; tests that
    // need more add them before they open a window.
    void SetUp() override { folder.addStandardTemplates(); }

    ProgramFolder folder;
    DataFiles files;
};

}  // namespace

TEST_F(frmWizardTest, TheWindowOpensOnTheIntroductionWithItsCaptions)
{
    // With nothing saved to skip it, the wizard opens on the introduction.
    WizardWindow window;
    EXPECT_EQ(window.form->CurrentStep(), StepIntroduction);
    EXPECT_EQ(window.form->windowTitle(), "Varnoke Solvenar 3.0 - Introduction");
    EXPECT_EQ(window.control<QLabel>("lblStep", 0)->text(),
              "The New Run Wizard will help you gather the necessary information to start a Run.");
    // The position in this list is the index in the cmdNav control array, and nav(n) takes the
    // same numbers: 0 is Help, 1 Cancel, 2 Back, 3 Next and 4 Finish.
    const QStringList captions{"&Help", "&Cancel", "< &Back", "&Next >", "&Finish"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(window.control<QPushButton>("cmdNav", i)->text(), captions[i]);
    EXPECT_EQ(window.control<QCheckBox>("chkShowIntro")->text(), "&Skip this screen in the future.");
    // Nothing lies before the introduction and Finish waits for the last step, so both start
    // disabled.
    EXPECT_FALSE(window.control<QPushButton>("cmdNav", 2)->isEnabled());
    EXPECT_FALSE(window.control<QPushButton>("cmdNav", 4)->isEnabled());
    EXPECT_TRUE(window.control<QRadioButton>("optDataSource", 1)->isEnabled());
    // Three entries mean valid indexes 0 to 2. A later test relies on this when it saves category
    // 5 to get a list without a choice.
    EXPECT_EQ(window.control<QComboBox>("cmbCategoria")->count(), 3);
}

// Goes through three states in a fixed order: no control, a control whose folder lacks the page,
// and a control with the page in place. Each state must give a different result for the same
// click.
TEST_F(frmWizardTest, HelpShowsTheStepsPageOfTheProgramsHelpFolder)
{
    WizardWindow window;
    // Without the wizard control there is no help folder.
    window.shell.prompter().answer(shell::MsgAnswer::OK);
    // The answer has to be queued before the click, because the message box opens and is answered
    // inside it.
    window.nav(0);
    EXPECT_EQ(window.shell.prompter().messages(), QStringList{"Unable to display the Help file."});

    // Empties the recorded messages, so that the next comparison sees only what the second click
    // shows.
    window.shell.prompter().clearPrompts();
    ctLWiz control;
    // The control gives the form a way to the program's folder. It is declared after the window
    // and so is destroyed first; the Unload at the end of the test runs while both still exist.
    window.form->Init(&control, &window.shell.errors());
    window.shell.prompter().answer(shell::MsgAnswer::OK);
    window.nav(0);
    EXPECT_EQ(window.shell.prompter().messages(), QStringList{"Help file not found."});
    // A failed lookup must not leave a help dialog behind. The dialog is looked up by object name
    // among the form's children.
    EXPECT_EQ(window.form->findChild<QDialog*>("frmHelp"), nullptr);

    QDir(folder.path()).mkpath(QStringLiteral("help"));
    QFile page(QDir(folder.path()).filePath(QStringLiteral("help/wizard.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p><a name=\"introduction\"></a>Introduction</p></body></html>");
    // Closing writes out the buffered bytes, so the page is complete on disk before the next click
    // loads it.
    page.close();
    // No answer is queued this time, as the page is found and no message box is expected.
    window.nav(0);
    auto* help = window.form->findChild<QDialog*>("frmHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // QUrl::fileName() leaves out both the folder and any fragment, so this check holds whichever
    // anchor of the page the help was opened at.
    EXPECT_EQ(help->findChild<QTextBrowser*>("brwHelp")->source().fileName(), "wizard.htm");
    window.form->Unload();
    // The pointer is used after Unload, so unloading the form has to hide the help dialog and not
    // delete it.
    EXPECT_FALSE(help->isVisible());
}

TEST_F(frmWizardTest, SkippingTheIntroductionIsRememberedAtOnce)
{
    {
        // The inner scope closes this window before the second one opens.
        WizardWindow window;
        window.click(window.control<QCheckBox>("chkShowIntro"));
        // The setting is read while the window is still open and no navigation button has been
        // clicked, which proves that the tick itself stores it.
        EXPECT_EQ(shell::SettingsStore().read("New QEL Run", "IntroductionScreen", "?"), "ShowIntro");
        window.click(window.control<QCheckBox>("chkShowIntro"));
        // Unticking stores an empty string. The "?" passed as the third argument cannot be
        // mistaken for that value.
        EXPECT_EQ(shell::SettingsStore().read("New QEL Run", "IntroductionScreen", "?"), "");
    }
    // The leading digit of the file name is the category and the digit after RunTemplate the
    // complexity. The file must exist before the window opens, as the slider is checked without
    // any further action.
    folder.addComplexityTemplate("1RunTemplate2.tpl", "Complexity 2 of category 1.");
    // The function passed to WizardWindow runs before the form reads its settings, so what it
    // writes decides the step the form opens on.
    WizardWindow window([] {
        shell::SettingsStore().write("New QEL Run", "IntroductionScreen", "ShowIntro");
        shell::SettingsStore().write("New QEL Run", "Category", "1");
    });
    EXPECT_EQ(window.form->CurrentStep(), StepRunCategory);
    EXPECT_TRUE(window.control<QCheckBox>("chkShowIntro")->isChecked());
    // Back stays disabled on the first step shown, so a skipped introduction cannot be reached
    // this way.
    EXPECT_FALSE(window.control<QPushButton>("cmdNav", 2)->isEnabled());
    EXPECT_EQ(window.control<QComboBox>("cmbCategoria")->currentIndex(), 1);
    // The slider offers the category's templates from the start.
    EXPECT_TRUE(window.control<QSlider>("slrTemplates")->isEnabled());
    // Two templates of category 1, the standard one and the one added above, give positions 1 and
    // 2.
    EXPECT_EQ(window.control<QSlider>("slrTemplates")->maximum(), 2);
    EXPECT_EQ(window.control<QLabel>("lblTemplateDescription")->text(), "Complexity 1 of category 1.");
    EXPECT_EQ(window.focusName(), "txtRunName");
}

// Each case opens its own window, passes the introduction, enters one faulty value and expects a
// single message, an unchanged step and the focus on the control at fault.
TEST_F(frmWizardTest, TheRunNameAndCategoryAreCheckedBeforeTheDataSourceStep)
{
    const QString number = "The Run Name cannot be a number.";
    const QString special = "The Run Name cannot contain special characters like \\ / : * ? \" < > |";
    // A category of -1 stands for a list without a choice, the value QComboBox gives as its
    // current index then.
    struct Case {
        QString name;
        int category;
        QString message;
        QString focus;
    };
    // Each case has one fault only: the bad names come with a valid category and the missing
    // category with a valid name. A name counts as a number when it reads as one, not just when it
    // is made of digits: 12.5 and 1e3 are refused like 12.
    const Case cases[] = {
        {"", 0, "The Run Name is empty.", "txtRunName"},
        {"12", 0, number, "txtRunName"},
        {"12.5", 0, number, "txtRunName"},
        {"1e3", 0, number, "txtRunName"},
        {"a/b", 0, special, "txtRunName"},
        {"x\"y", 0, special, "txtRunName"},
        {"Sum of two", -1, "Choose a problem category from the list.", "cmbCategoria"},
    };
    for (const Case& c : cases) {
        // A saved category that the list does not hold leaves it without a choice.
        WizardWindow window(
            [&] { shell::SettingsStore().write("New QEL Run", "Category", c.category < 0 ? "5" : "0"); });
        // The first Next only leaves the introduction; the second one, after the name is typed,
        // runs the checks.
        window.nav(3);
        window.type("txtRunName", c.name);
        // Makes sure that the setup worked: the saved 5 lies outside the list's indexes 0 to 2 and
        // must end as -1, while a saved 0 selects the first entry.
        EXPECT_EQ(window.control<QComboBox>("cmbCategoria")->currentIndex(), c.category);
        window.shell.prompter().answer(shell::MsgAnswer::OK);
        window.nav(3);
        // The name is added to the output because the cases share these lines and a failure would
        // not say which one it belongs to.
        EXPECT_EQ(window.form->CurrentStep(), StepRunCategory) << c.name.toStdString();
        EXPECT_EQ(window.shell.prompter().messages(), QStringList{c.message}) << c.name.toStdString();
        // Message boxes carry the program's name alone, without the step that the window title
        // adds to it.
        EXPECT_EQ(window.shell.prompter().prompts().back().message.title, "Varnoke Solvenar 3.0");
        // The focus goes to the control that has to be corrected, so the user can type or choose
        // at once.
        EXPECT_EQ(window.focusName(), c.focus) << c.name.toStdString();
    }
}

TEST_F(frmWizardTest, TheSliderDescribesTheChosenComplexity)
{
    // With the standard template for complexity 1, category 0 now has three templates and the
    // slider runs from 1 to 3.
    folder.addComplexityTemplate("0RunTemplate2.tpl", "Complexity 2 of category 0.");
    folder.addComplexityTemplate("0RunTemplate3.tpl", "Complexity 3 of category 0.");
    WizardWindow window;
    window.nav(3);
    auto* slider = window.control<QSlider>("slrTemplates");
    auto* description = window.control<QLabel>("lblTemplateDescription");
    EXPECT_EQ(window.control<QComboBox>("cmbCategoria")->currentIndex(), 0);
    EXPECT_EQ(window.form->windowTitle(), "Varnoke Solvenar 3.0 - Run Category");
    EXPECT_EQ(slider->maximum(), 3);
    EXPECT_EQ(description->text(), "Complexity 1 of category 0.");
    slider->setFocus();
    // The slider starts at 1, so two presses of Right take it by 2 to 3, its maximum.
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(description->text(), "Complexity 3 of category 0.");
    // Only the end of the path is compared, since the folder before it differs from run to run.
    EXPECT_TRUE(window.form->GetComplexityTemplatePath().endsWith("/templates/0RunTemplate3.tpl"));

    // Classification has template 1 only: the slider keeps two positions, the second without text.
    window.control<QComboBox>("cmbCategoria")->setCurrentIndex(1);
    // The maximum stays at 2 although only one template exists. The slider stood at 3, and Qt
    // pulls a value above a lowered maximum down to it, which gives 2, a position that has no
    // template and so an empty description.
    EXPECT_EQ(slider->maximum(), 2);
    EXPECT_EQ(slider->value(), 2);
    EXPECT_EQ(description->text(), "");
    // One step left goes from 2 to 1, where the template exists, and its description must come
    // back.
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(description->text(), "Complexity 1 of category 1.");
}

TEST_F(frmWizardTest, BackAndNextWalkTheTextFileRoad)
{
    // Ten rows of three numbers with the default separator, which the page reads at separator
    // index 0, the space.
    const QString training = files.write("training.txt", wizardtest::numberRows(10, 3));
    WizardWindow window;
    window.toTextFileStep();
    EXPECT_EQ(window.form->windowTitle(), "Varnoke Solvenar 3.0 - Text File");
    window.setTextFile(1, training, 0, false);
    window.nav(3);
    // An ASSERT, because the walk back below makes sense only from this step.
    ASSERT_EQ(window.form->CurrentStep(), StepCheckData);
    EXPECT_EQ(window.form->windowTitle(), "Varnoke Solvenar 3.0 - Testing Datasets");
    // On the last step the two buttons swap roles: Next goes off and Finish comes on.
    EXPECT_FALSE(window.control<QPushButton>("cmdNav", 3)->isEnabled());
    EXPECT_TRUE(window.control<QPushButton>("cmdNav", 4)->isEnabled());

    // The steps in the order in which Back reaches them from the check step.
    const int road[] = {StepTextFile, StepDataSource, StepRunCategory};
    for (int step : road) {
        window.nav(2);
        EXPECT_EQ(window.form->CurrentStep(), step);
        // Finish must go off again as soon as the last step is left and stay off on the steps
        // before it.
        EXPECT_FALSE(window.control<QPushButton>("cmdNav", 4)->isEnabled());
    }
    EXPECT_FALSE(window.control<QPushButton>("cmdNav", 2)->isEnabled());  // the run-name step has no Back
    EXPECT_TRUE(window.form->IsFinished());                               // only Cancel clears it
    // Three clicks on Next return to the check step without anything being entered again, so the
    // name, the category and the file details have survived the way back.
    window.nav(3);
    window.nav(3);
    window.nav(3);
    EXPECT_EQ(window.form->CurrentStep(), StepCheckData);
    window.nav(1);
    EXPECT_FALSE(window.form->IsFinished());
    // Cancel hides the form but leaves the object alive, so its owner can still ask IsFinished.
    EXPECT_FALSE(window.form->isVisible());
}

// The text-file step opens with the focus in the training path, so a path typed at once lands
// there, over a saved one; Back and Next again bring it there again.
TEST_F(frmWizardTest, TheTextFileStepOpensWithTheFocusInTheTrainingPath)
{
    const QString training = files.write("training.txt", wizardtest::numberRows(10, 3));
    WizardWindow window;
    window.toTextFileStep();
    EXPECT_EQ(window.focusName(), "txtSetPath");
    // The controls of an array share one object name, so the name alone does not tell the two path
    // fields apart. The Index property does: 1 is the training file, 2 the testing file.
    EXPECT_EQ(QApplication::focusWidget()->property("Index").toInt(), 1);
    // This file is never written. Back leaves the step all the same, and the path remains as old
    // text for the typed one to replace.
    window.setTextFile(1, files.path("saved.txt"), 0, false);
    window.nav(2);
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTextFile);
    // The keys go to whatever has the focus, as a user's would, and not to a field picked by the
    // test.
    QTest::keyClicks(QApplication::focusWidget(), training);
    // The field must hold the typed path alone. If the old text were not replaced on typing, the
    // two paths would run together.
    EXPECT_EQ(window.control<QLineEdit>("txtSetPath", 1)->text(), training);
}

TEST_F(frmWizardTest, AFinishedWizardGivesItsValuesAsParameters)
{
    // The function fills a column with row % 2, so its values alternate between 0 and 1, two
    // classes for category 1, which is classification.
    const QString training = files.write(
        "training.txt", wizardtest::numberRows(10, 3, ' ', [](int row) { return QByteArray::number(row % 2); }));
    WizardWindow window;
    window.toTextFileStep("Values", 1);
    window.setTextFile(1, training, 0, false);
    // Before Finish there are no values to hand out, and a caller gets a null pointer that it must
    // check for.
    EXPECT_EQ(window.form->GetWizardValues(), nullptr);
    window.nav(3);
    window.nav(4);
    ASSERT_TRUE(window.form->IsFinished());
    const std::shared_ptr<IDictionary> values = window.form->GetWizardValues();
    ASSERT_NE(values, nullptr);
    // A key is made of two parts joined by #. The values are compared as text, so category index 1
    // is expected as "1".
    EXPECT_EQ(values->GetValue("run_gen#RunName").Value.toString(), "Values");
    EXPECT_EQ(values->GetValue("set_gen#ProblemCategory").Value.toString(), "1");
    EXPECT_EQ(values->GetValue("data#train_Path").Value.toString(), training);
    // The name is the last part of the training path.
    EXPECT_EQ(values->GetValue("data#train_Name").Value.toString(), "training.txt");
}

TEST_F(frmWizardTest, EscapeAndClosingActAsCancel)
{
    const QString training = files.write("training.txt", wizardtest::numberRows(10, 3));
    // Both ways of leaving get a window of their own, since the first one ends with its form
    // hidden.
    for (bool escape : {true, false}) {
        WizardWindow window;
        window.toTextFileStep();
        window.setTextFile(1, training, 0, false);
        window.nav(3);
        // Finish has not been clicked, yet IsFinished is true once the check step is reached. It
        // is asserted here so that the false value further down can only come from the Escape key
        // or the close.
        ASSERT_TRUE(window.form->IsFinished());
        if (escape)
            QTest::keyClick(window.form, Qt::Key_Escape);
        else
            window.form->close();
        EXPECT_FALSE(window.form->IsFinished());
        EXPECT_FALSE(window.form->isVisible());
    }
}

// Writes one small file for each kind of fault, then runs a table of cases through the text-file
// step. Each case must be refused with exactly one message, and the long messages are put together
// from shared pieces so that wording common to several cases stands in one place.
TEST_F(frmWizardTest, TheTextFileChecksSayWhatIsMissingAndPointAtIt)
{
    const QString good = files.write("good.txt", "x,y,target\r\n1,2,3\r\n4,5,6\r\n");
    // A labels line and nothing else leaves no samples once the labels are taken off.
    const QString oneLine = files.write("one.txt", "x,y,target\r\n");
    const QString tabs = files.write("tabs.txt", "1\t2\t3\r\n4\t5\t6\r\n");
    const QString semicolons = files.write("semicolons.txt", "1;2;3\r\n4;5;6\r\n");
    const QString missing = files.path("missing.txt");
    // R: write.csv(swiss) and write.table(swiss), their row names in quotes first.
    const QByteArray swiss = "80.2,17,15,12,9.96,22.2\n83.1,45.1,6,9,84.84,22.2\n92.5,39.7,5,5,93.4,20.2\n";
    // The number of line ends already in named is the index of the next data row: 0 while it is
    // empty, then 1, then 2. The first line becomes "Courtelary",80.2,17,15 and so on.
    QByteArray named;
    for (const char* name : {"Courtelary", "Delemont", "Franches-Mnt"})
        named += QByteArray("\"") + name + "\"," + swiss.split('\n').at(named.count('\n')) + "\n";
    // Seven labels for seven columns, the first of them empty. The counts agree, so only the empty
    // label and the text below it give the row names away.
    const QString rWriteCsv =
        files.write("swiss.csv", "\"\",\"Fertility\",\"Agriculture\",\"Examination\",\"Education\",\"Catholic\","
                                 "\"Infant.Mortality\"\n" +
                                     named);
    // Six labels over seven columns, so this file fails on the count instead. QByteArray::replace
    // changes the array it is called on, which is why it works on a copy of named.
    const QString rWriteTable =
        files.write("swiss.txt", "\"Fertility\" \"Agriculture\" \"Examination\" \"Education\" \"Catholic\" "
                                 "\"Infant.Mortality\"\n" +
                                     QByteArray(named).replace(',', ' '));
    // 6000 rows exceed the limit of 5000, so the file is still refused at the right separator and
    // both problems must be reported.
    const QString rows6000 = files.write("rows.csv", "x,y,target\r\n" + wizardtest::numberRows(6000, 3, ','));
    // The first column holds 115, 117, 120 and 123: whole numbers, all different, but not counting
    // up by one. They may be an index or real data, so the message has to offer both readings.
    const QString women = files.write("women.csv", ",height,age\n115,58,30\n117,59,31\n120,60,32\n123,61,33\n");
    // What the file gets at the separator the hint names.
    const QString refusedAsWell = "\r\n\r\nWith that separator and \"Use Labels\" ticked, the file is refused as "
                                  "well: The first label is empty and the first column holds ";
    // The ending of the message for R's write.csv at the defaults, where the hint names a
    // separator and also asks for "Use Labels".
    const QString rowNames =
        refusedAsWell + "row names (\"Courtelary\", \"Delemont\", \"Franches-Mnt\"): they would be modelled as an "
                        "input.\r\n\r\nA first column of row names must be left out of the file (R: write.csv(..., "
                        "row.names = FALSE)).";
    // Tables that database clients draw in a border: the MariaDB/MySQL client's -t, SQLite's .mode
    // box and psql with border=2.
    const QByteArray asciiBorder = "+-------+--------+--------+\n";
    const QByteArray asciiRows = "|   8.3 |     70 |   10.3 |\n|   8.6 |     65 |   10.3 |\n";
    // The border line appears three times: above the heading, below it and at the end of the
    // table.
    const QString mysqlTable =
        files.write("mysql.txt", asciiBorder + "| girth | height | volume |\n" + asciiBorder + asciiRows + asciiBorder);
    // The same bytes as the table before, followed by the row count. That footer is all that can
    // tell the two programs apart.
    const QString psqlTable = files.write("psql.txt", asciiBorder + "| girth | height | volume |\n" + asciiBorder +
                                                          asciiRows + asciiBorder + "(2 rows)\n\n");
    const QString sqliteBox =
        files.write("box.txt", "\u250c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u252c\u2500\u2500\u2500\u2500\u2500"
                               "\u2510\n\u2502 girth \u2502 y   \u2502\n\u251c\u2500\u2500\u2500\u2500\u2500\u2500"
                               "\u2500\u253c\u2500\u2500\u2500\u2500\u2500\u2524\n\u2502 8.3   \u2502 70  \u2502\n"
                               "\u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2534\u2500\u2500\u2500\u2500"
                               "\u2500\u2518\n");
    // Builds the expected message for a bordered table. The line and the bar are QString because
    // they may hold box-drawing characters, which Latin-1 lacks; the other pieces are plain ASCII.
    // An empty footer leaves nothing between "must go" and the full stop.
    const auto border = [](const char* where, const QString& line, const char* drawnBy, const QString& bar,
                           const char* footer, const char* ways) {
        // All six values go into one arg() call, which replaces the markers in a single pass, so a
        // % inside an inserted value would not be taken for a marker.
        return QStringLiteral("Invalid or missing separator in the Training Samples.\r\n\r\n%1, %2, is a border line "
                              "drawn around a table by %3: the border lines and the \"%4\" around the values hold no "
                              "values and must go%5.\r\n\r\nWrite the table without them (%6), and tick \"Use "
                              "Labels\"; or take them out of the file.")
            .arg(QLatin1String(where), line, QLatin1String(drawnBy), bar, QLatin1String(footer), QLatin1String(ways));
    };
    // The first line of the bordered text files without its line end, as the message quotes it. It
    // must stay equal to asciiBorder above.
    const QString ascii = "+-------+--------+--------+";
    // The top line of box.txt: seven strokes, a junction, five strokes. Each of these characters
    // takes three bytes in UTF-8, so reading them as Latin-1 would give three wrong characters for
    // each.
    const QString box = QString::fromUtf8("\u250c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u252c\u2500\u2500"
                                          "\u2500\u2500\u2500\u2510");
    // Both programs draw the same border, so the message cannot decide between them and names
    // both.
    const char* mysqlOrSqlite = "the MariaDB/MySQL client's table output (mysql -t) or SQLite's .mode table";
    const char* mysqlWays = "MariaDB/MySQL client: mysql --batch, whose Tab-separated output reads at the space; "
                            "SQLite: .headers on and .mode csv, then choose the comma";
    // R's write.csv2 read under a decimal point, and a spreadsheet's copy (Tabs) with an empty cell,
    // at the page's defaults: the separator their rows split at and the refusal there.
    const QString csv2 = files.write("csv2.csv", "\"\";\"Girth\";\"Height\";\"Volume\"\n\"1\";8,3;70;10,3\n"
                                                 "\"2\";8,6;65;10,3\n\"3\";8,8;63;10,2\n");
    // The second data row has two Tabs in a row. Read at the space they count as one gap, giving 2
    // values instead of 3; read at the Tab they enclose an empty value in column 2. The expected
    // message reports both outcomes, one for each separator.
    const QString copied = files.write("copied.txt", "Girth\tHeight\tVolume\n8.3\t70\t10.3\n8.6\t\t10.3\n");
    // Holds a %1 that each case fills with the name of the separator its rows split at.
    const QString splitsAt = "\r\n\r\nThe rows do split into their values at %1 under a labels line: choose that "
                             "separator and tick \"Use Labels\".\r\n\r\nWith that separator and \"Use Labels\" "
                             "ticked, the file is refused as well: ";
    // R's write.table(..., sep = "\t", quote = FALSE) and pandas' to_csv(sep = "\t") with their row
    // names or index, read at the space with "Use Labels".
    const QString rTabs = files.write("r-tabs.txt", "Girth\tHeight\tVolume\n1\t8.3\t70\t10.3\n2\t8.6\t65\t10.3\n"
                                                    "3\t8.8\t63\t10.2\n4\t10.5\t72\t16.4\n");
    // The labels line begins with a Tab. At the space a leading blank adds no empty label, so 2
    // labels stand against 3 columns.
    const QString pandasTabs = files.write("pandas-tabs.txt", "\theight\tweight\n0\t58\t115\n1\t59\t117\n2\t60\t120\n");
    // One row of the table. When testing is false the two testing values are not used, and an
    // empty focus means that the focus is not checked. A separator of 0 is the space, 2 the comma,
    // and -1 means that none is chosen.
    struct Case {
        const char* what;
        QString training;
        int trainingSeparator;
        bool labels;
        bool testing;
        QString testingPath;
        int testingSeparator;
        QString message;
        QString focus;
    };
    // The first cases follow one file through path, existence, kind and separator, with everything
    // before the fault in order. The testing cases use a training file that passes, because
    // otherwise its refusal would come first and the testing file would not be reached.
    const Case cases[] = {
        {"no path", "", 2, true, false, "", -1, "Please provide the path for the Training file.", "txtSetPath"},
        {"no file", missing, 2, true, false, "", -1, "The selected Training file does not exist.", "cmdGetPath"},
        {"a folder", files.path(""), 2, true, false, "", -1, "The selected Training file is not a file.", "cmdGetPath"},
        {"no separator", good, -1, true, false, "", -1, "Please choose a separator for the Training file.",
         "cmbSeparator"},
        {"labels only", oneLine, 2, true, false, "", -1, "Invalid number of samples in the Training Samples.", ""},
        // A CSV file with a labels line, at the page's default: space, "Use Labels" unticked.
        {"a CSV file at the defaults", good, 0, false, false, "", -1,
         "Invalid or missing separator in the Training Samples.\r\n\r\nThe rows do split into their values at "
         "commas (,) under a labels line: choose that separator and tick \"Use Labels\".",
         "cmbSeparator"},
        // R's default file and pandas' with its index get the hint of the same data without that
        // column, and the refusal at that separator, which says to leave the column out.
        {"R's write.csv at the defaults", rWriteCsv, 0, false, false, "", -1,
         "Invalid or missing separator in the Training Samples.\r\n\r\nThe rows do split into their values at "
         "commas (,) under a labels line: choose that separator and tick \"Use Labels\"." +
             rowNames,
         "cmbSeparator"},
        {"R's write.csv at the space, labels ticked", rWriteCsv, 0, true, false, "", -1,
         "Invalid or missing separator in the Training Samples.\r\n\r\nThe rows do split into their values at "
         "commas (,): choose that separator.\r\n\r\nWith that separator, the file is refused as well: The first "
         "label is empty and the first column holds row names (\"Courtelary\", \"Delemont\", \"Franches-Mnt\"): they "
         "would be modelled as an input.\r\n\r\nA first column of row names must be left out of the file (R: "
         "write.csv(..., row.names = FALSE)).",
         "cmbSeparator"},
        {"R's write.table at the comma", rWriteTable, 2, true, false, "", -1,
         "Invalid or missing separator in the Training Samples.\r\n\r\nThe rows do split into their values at "
         "spaces: choose that separator.\r\n\r\nWith that separator, the file is refused as well: The number of "
         "labels is different from the number of data columns. The labels line holds 6 labels, the first data row 7 "
         "columns.\r\n\r\nThe labels line is one label short and the first column holds row names (\"Courtelary\", "
         "\"Delemont\", \"Franches-Mnt\"), as R's write.table writes them: they would be modelled as an input. A "
         "first column of row names must be left out of the file (R: write.table(..., row.names = FALSE)).",
         "cmbSeparator"},
        {"weights under an empty first label at the defaults", women, 0, false, false, "", -1,
         "Invalid or missing separator in the Training Samples.\r\n\r\nThe rows do split into their values at "
         "commas (,) under a labels line: choose that separator and tick \"Use Labels\"." +
             refusedAsWell +
             "whole numbers, no two alike (115, 117, 120, ...): pandas' index, or data such as years or codes."
             "\r\n\r\nIf they are row numbers, leave the first column out of the file (pandas: to_csv(..., "
             "index=False)); if they are data, write a label for that column in the labels line.",
         "cmbSeparator"},
        // A file that splits at another separator but for its number of rows hears both.
        {"6000 rows at the defaults", rows6000, 0, false, false, "", -1,
         "Invalid or missing separator in the Training Samples.\r\n\r\nThe rows do split into their values at "
         "commas (,) under a labels line: choose that separator and tick \"Use Labels\".\r\n\r\nWith that "
         "separator and \"Use Labels\" ticked, the file is refused as well: The number of rows must be less than or "
         "equal to 5000. The file holds 6000 data rows.\r\n\r\nA data set holds at most 5000 samples: write a "
         "sample of the rows to the file (R: data[sample(nrow(data), 5000), ]; pandas: data.sample(5000)).",
         "cmbSeparator"},
        {"semicolons at the space", semicolons, 0, false, false, "", -1,
         "Invalid or missing separator in the Training Samples.\r\n\r\nThe rows do split into their values at "
         "semicolons (;): choose that separator.",
         "cmbSeparator"},
        {"mysql -t at the defaults", mysqlTable, 0, false, false, "", -1,
         border("The first line of the file", ascii, mysqlOrSqlite, "|", "", mysqlWays), "cmbSeparator"},
        {"mysql -t with labels", mysqlTable, 0, true, false, "", -1,
         border("The labels line", ascii, mysqlOrSqlite, "|", "", mysqlWays), "cmbSeparator"},
        {"mysql -t at the comma", mysqlTable, 2, true, false, "", -1,
         border("The labels line", ascii, mysqlOrSqlite, "|", "", mysqlWays), "cmbSeparator"},
        {"SQLite .mode box at the defaults", sqliteBox, 0, false, false, "", -1,
         border("The first line of the file", box, "SQLite's .mode box", QString::fromUtf8("\u2502"), "",
                "SQLite: .headers on and .mode csv, then choose the comma"),
         "cmbSeparator"},
        {"SQLite .mode box with labels", sqliteBox, 0, true, false, "", -1,
         border("The labels line", box, "SQLite's .mode box", QString::fromUtf8("\u2502"), "",
                "SQLite: .headers on and .mode csv, then choose the comma"),
         "cmbSeparator"},
        {"psql border=2 at the defaults", psqlTable, 0, false, false, "", -1,
         border("The first line of the file", ascii, "psql with border=2", "|",
                ", and so must the line (2 rows) under the table", "psql: psql --csv, then choose the comma"),
         "cmbSeparator"},
        {"psql border=2 with labels", psqlTable, 0, true, false, "", -1,
         border("The labels line", ascii, "psql with border=2", "|", ", and so must the line (2 rows) under the table",
                "psql: psql --csv, then choose the comma"),
         "cmbSeparator"},
        {"R's write.csv2 under a decimal point at the defaults", csv2, 0, false, false, "", -1,
         "Invalid or missing separator in the Training Samples." + splitsAt.arg("semicolons (;)") +
             "The first label is empty and the first column holds row names (\"1\", \"2\", \"3\"): they would be "
             "modelled as an input.\r\n\r\nA first column of row names must be left out of the file (R: "
             "write.csv2(..., row.names = FALSE)).",
         "cmbSeparator"},
        {"a spreadsheet's copy with an empty cell at the defaults", copied, 0, false, false, "", -1,
         "Either the separator is invalid or there are non-numeric values in the first data row. Value in row 1, "
         "column 1 is invalid: Girth\r\n\r\nThe first row holds text, as a labels line does: tick \"Use Labels\" "
         "when the first line of the file names the columns.\r\n\r\nWith \"Use Labels\" ticked, the file is "
         "refused as well: Invalid Training set. The row 2 has an invalid number of columns (2 instead of 3)." +
             splitsAt.arg("Tabs") +
             "Invalid Training set. Value in row 2, column 2 is empty.\r\n\r\nAn empty value marks a missing value, "
             "and every sample must be complete: a number in each column. Leave out the rows with a missing value "
             "(R: na.omit(data); pandas: data.dropna()), or fill the values in.",
         ""},
        {"R's write.table with Tabs at the space", rTabs, 0, true, false, "", -1,
         "The number of labels is different from the number of data columns. The labels line holds 3 labels, the "
         "first data row 4 columns.\r\n\r\nThe labels line is one label short and the first column holds row names "
         "(1, 2, 3, ...), as R's write.table writes them: they would be modelled as an input. A first column of row "
         "names must be left out of the file (R: write.table(..., row.names = FALSE)).",
         ""},
        {"pandas' to_csv with Tabs at the space", pandasTabs, 0, true, false, "", -1,
         "The number of labels is different from the number of data columns. The labels line holds 2 labels, the "
         "first data row 3 columns.\r\n\r\nThe labels line starts with a blank, so the first column has no label, "
         "and that column holds row numbers (0, 1, 2): they would be modelled as an input.\r\n\r\nA first column "
         "of row numbers must be left out of the file (pandas: to_csv(..., index=False)).",
         ""},
        {"no testing path", good, 2, true, true, "", 2, "Please provide the path for the Testing file.", "txtSetPath"},
        {"no testing file", good, 2, true, true, missing, 2, "The selected Testing file does not exist.", "cmdGetPath"},
        {"no testing separator", good, 2, true, true, good, -1, "Please choose a separator for the Testing file.",
         "cmbSeparator"},
        {"testing with the wrong separator", good, 2, true, true, good, 3,
         "Invalid or missing separator in the Testing Samples.\r\n\r\nThe rows do split into their values at "
         "commas (,): choose that separator.",
         "cmbSeparator"},
    };
    // A new window for each case keeps the entries and messages of one out of the next.
    for (const Case& c : cases) {
        WizardWindow window;
        window.toTextFileStep();
        window.setTextFile(1, c.training, c.trainingSeparator, c.labels);
        if (c.testing) {
            // Must come before the testing values are set, as the testing controls are disabled
            // while the box is unticked.
            window.useTestingSet();
            window.setTextFile(2, c.testingPath, c.testingSeparator, true);
        }
        window.shell.prompter().answer(shell::MsgAnswer::OK);
        window.nav(3);
        EXPECT_EQ(window.form->CurrentStep(), StepTextFile) << c.what;
        // The whole list is compared, so a second message box would fail the case just as a wrong
        // text would.
        EXPECT_EQ(window.shell.prompter().messages(), QStringList{c.message}) << c.what;
        if (!c.focus.isEmpty()) {
            EXPECT_EQ(window.focusName(), c.focus) << c.what;
            // The training and testing controls share their names, so the index has to show that
            // the focus is on the file at fault.
            const int set = c.testing ? 2 : 1;
            EXPECT_EQ(QApplication::focusWidget()->property("Index").toInt(), set) << c.what;
        }
    }

    // At the space a TAB is a blank as a space is: a file of Tabs reads at the page's default.
    WizardWindow window;
    window.toTextFileStep();
    window.setTextFile(1, tabs, 0, false);
    window.nav(3);
    // Only leaving the text-file step matters here, together with the empty message list below:
    // the Tabs were accepted without a word.
    EXPECT_NE(window.form->CurrentStep(), StepTextFile);
    EXPECT_EQ(window.shell.prompter().messages(), QStringList());
}

// A check that fails to run (here the box of its refusal, with a failure that is no exception
// object) counts as failed: the step stays, with the message that says so.
TEST_F(frmWizardTest, ATextFileCheckThatFailsKeepsTheStep)
{
    // Not derived from std::exception, so a handler for that type would let it through; only a
    // catch-all stops it.
    struct BoxFailure {};
    WizardWindow window;
    window.toTextFileStep();
    // The empty path is there to bring up a refusal box, the place where the failure is thrown.
    window.setTextFile(1, "", 0, false);
    // The function runs when the first box is answered, so the exception starts inside the check.
    // The second answer is for the box that reports the failed check.
    window.shell.prompter().answer(shell::MsgAnswer::OK, [] { throw BoxFailure(); });
    window.shell.prompter().answer(shell::MsgAnswer::OK);
    window.nav(3);
    EXPECT_EQ(window.form->CurrentStep(), StepTextFile);
    // Both boxes must have been shown, in this order: the refusal that threw and then the general
    // message.
    EXPECT_EQ(window.shell.prompter().messages(), (QStringList{"Please provide the path for the Training file.",
                                                               "Invalid data in one of the data files."}));
    // The failure is settled within the step and must not reach the error sink as well.
    EXPECT_TRUE(window.shell.errors().reports.empty());
}

TEST_F(frmWizardTest, AnUntickedTestingSetIsNotLookedAt)
{
    const QString good = files.write("good.txt", "1 2 3\r\n4 5 6\r\n");
    WizardWindow window;
    window.toTextFileStep();
    window.setTextFile(1, good, 0, false);
    window.useTestingSet();
    // A missing file at a chosen separator would be refused if the testing set were in use, so
    // passing this step proves that it was skipped.
    window.setTextFile(2, files.path("missing.txt"), 2, true);
    // The box was ticked by useTestingSet, so this click unticks it. That clears the path,
    // disables the field and drops the separator choice.
    window.click(window.control<QCheckBox>("chkTxtUseTestSet"));
    EXPECT_EQ(window.control<QLineEdit>("txtSetPath", 2)->text(), "");
    EXPECT_FALSE(window.control<QLineEdit>("txtSetPath", 2)->isEnabled());
    EXPECT_EQ(window.control<QComboBox>("cmbSeparator", 2)->currentIndex(), -1);
    window.nav(3);
    EXPECT_EQ(window.form->CurrentStep(), StepCheckData);
    // With no testing set, the check step must not offer it for viewing.
    EXPECT_FALSE(window.control<QRadioButton>("optSet", 2)->isEnabled());
}

TEST_F(frmWizardTest, BrowsingFillsThePathAndTheSetsName)
{
    // The blank in the name checks that the path and the file name are carried over whole.
    const QString good = files.write("measured data.csv", "1,2\r\n");
    WizardWindow window;
    window.toTextFileStep();
    // The answers are used up in order: the first click on the browse button gets the file, the
    // second a cancelled dialog.
    window.shell.prompter().chooseFile(good).cancelFile();
    window.click(window.control<QPushButton>("cmdGetPath", 1));
    EXPECT_EQ(window.control<QLineEdit>("txtSetPath", 1)->text(), good);
    EXPECT_EQ(window.control<QLineEdit>("txtSetFileName", 1)->text(), "measured data.csv");
    // The request is examined before the second click, which makes a prompt of its own and would
    // then be the last one.
    const shell::FileDialogRequest& request = window.shell.prompter().prompts().back().file;
    EXPECT_EQ(request.filter, "All Files (*)|*");
    EXPECT_EQ(request.fileName, "");
    EXPECT_TRUE(request.mustExist);

    window.click(window.control<QPushButton>("cmdGetPath", 1));
    // Cancelling the dialog must leave the earlier path as it was and not empty the field.
    EXPECT_EQ(window.control<QLineEdit>("txtSetPath", 1)->text(), good);
}

// The first window covers both directions, reading defaults at the start and writing them back at
// the end; the second reads a training file that still exists.
TEST_F(frmWizardTest, SavedDefaultsFillTheTextFileStepAndAreWrittenWhenAsked)
{
    const QString good = files.write("good.txt", "1;2;3\r\n");
    const auto save = [](const char* key, const QString& value) {
        shell::SettingsStore().write("New QEL Run", key, value);
    };
    const auto saved = [](const char* key) { return shell::SettingsStore().read("New QEL Run", key, "?"); };
    {
        WizardWindow window([&] {
            // deleted.txt is never created, so this path stands for a file that was removed after
            // it had been remembered.
            save("TrainPath", files.path("deleted.txt"));
            save("TrainSeparator", "2");
            save("TrainUseLabels", "1");
            save("TestPath", good);
            save("TestSeparator", "3");
            save("TestUseLabels", "1");
        });
        // A remembered file that is gone leaves no trace.
        EXPECT_EQ(window.control<QLineEdit>("txtSetPath", 1)->text(), "");
        // The separator and the labels tick belong to the file: the saved 2 and 1 are dropped
        // together with the path.
        EXPECT_EQ(window.control<QComboBox>("cmbSeparator", 1)->currentIndex(), -1);
        EXPECT_FALSE(window.control<QCheckBox>("chkLabels", 1)->isChecked());
        EXPECT_EQ(window.control<QLineEdit>("txtSetPath", 2)->text(), good);
        EXPECT_EQ(window.control<QLineEdit>("txtSetFileName", 2)->text(), "good.txt");
        EXPECT_EQ(window.control<QComboBox>("cmbSeparator", 2)->currentIndex(), 3);
        EXPECT_TRUE(window.control<QCheckBox>("chkLabels", 2)->isChecked());
        // The saved testing values are filled in, but the field stays disabled until the user asks
        // for a testing set.
        EXPECT_FALSE(window.control<QLineEdit>("txtSetPath", 2)->isEnabled());

        window.toTextFileStep("Defaults", 1);
        window.setTextFile(1, good, 3, false);
        // This box asks for the current entries to be kept as defaults. The run is cancelled right
        // after, and they must be stored nevertheless.
        window.click(window.control<QCheckBox>("chkSaveSettings"));
        window.nav(1);
        // The settings are read only after both Cancel and Unload, when the form has had its
        // chance to write them.
        window.form->Unload();
        EXPECT_EQ(saved("Category"), "1");
        EXPECT_EQ(saved("TextDataSource"), "1");
        EXPECT_EQ(saved("TrainPath"), good);
        EXPECT_EQ(saved("TrainSeparator"), "3");
        // An unticked labels box is stored as "0", unlike the introduction setting, which becomes
        // an empty string.
        EXPECT_EQ(saved("TrainUseLabels"), "0");
        // The testing values were neither changed nor switched on in this window, and they must be
        // written back as they were read.
        EXPECT_EQ(saved("TestPath"), good);
        EXPECT_EQ(saved("TestSeparator"), "3");
        EXPECT_EQ(saved("TestUseLabels"), "1");
    }
    // Only the two training values are saved for this window. The testing separator stored by the
    // first one does not show up here, so a window starts without the settings of the one before
    // it and has to be given each value it needs.
    WizardWindow window([&] {
        save("TrainPath", good);
        save("TrainSeparator", "3");
    });
    EXPECT_EQ(window.control<QLineEdit>("txtSetPath", 1)->text(), good);
    EXPECT_EQ(window.control<QComboBox>("cmbSeparator", 1)->currentIndex(), 3);
    // Without saved settings a testing file needs a separator of its own.
    EXPECT_EQ(window.control<QComboBox>("cmbSeparator", 2)->currentIndex(), -1);
}
