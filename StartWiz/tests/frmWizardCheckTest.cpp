// The check step: both sets checked before the preview, the preview's size, the classification
// rule, the shown set and "Check All Values".
#include "WizardFixtures.h"

#include "datasets/DataFileText.h"
#include "shelltest/ScopedLocale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <utility>
#include <vector>

using namespace Brevant;
using wizardtest::DataFiles;
using wizardtest::ProgramFolder;
using wizardtest::WizardWindow;

namespace {

const QString kCorrectIt =
    QStringLiteral("\r\n\r\nEvery value must be a number: correct this one in the file, or leave out its row.");

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget& pWidget, int& pCount) : count_(pCount) { pWidget.installEventFilter(this); }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++count_;
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    int& count_;
};

// Holds a window's long works at their gate: the `at`-th (from 1) waits on its thread until
// release(), which the end of the object calls as well.
class WorkHold {
public:
    WorkHold(frmWizard& pForm, int pAt)
    {
        pForm.setWorkGate([this, pAt] {
            if (++works_ == pAt) {
                held_ = true;
                released_.wait();
            }
        });
    }
    ~WorkHold() { release(); }
    WorkHold(const WorkHold&) = delete;
    WorkHold& operator=(const WorkHold&) = delete;

    bool held() const { return held_; }
    bool released() const { return done_; }
    void release()
    {
        if (!std::exchange(done_, true))
            release_.set_value();
    }

private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::atomic<int> works_{0};
    std::atomic<bool> held_{false};
    bool done_ = false;
};

// Whether each navigation button is enabled: 0 Help, 1 Cancel, 2 Back, 3 Next, 4 Finish.
std::vector<bool> navButtonsEnabled(const WizardWindow& pWindow)
{
    std::vector<bool> enabled;
    for (int i = 0; i < 5; ++i)
        enabled.push_back(pWindow.control<QPushButton>("cmdNav", i)->isEnabled());
    return enabled;
}

class frmWizardCheckTest : public ::testing::Test {
protected:
    void SetUp() override { folder.addStandardTemplates(); }

    // Goes to the check step with the files given (comma separated, no labels).
    void enter(WizardWindow& window, const QString& training, const QString& testing = {}, int category = 0)
    {
        window.toTextFileStep("Check", category);
        window.setTextFile(1, training, 2, false);
        if (!testing.isEmpty()) {
            window.useTestingSet();
            window.setTextFile(2, testing, 2, false);
        }
        window.nav(3);
    }

    QTableWidget* grid(const WizardWindow& window) const { return window.control<QTableWidget>("flxDataSet"); }

    // Whether the whole label lies inside the form, seen without scrolling.
    static bool wholeInForm(const WizardWindow& window, const QLabel& label)
    {
        return window.form->rect().contains(QRect(label.mapTo(window.form, QPoint(0, 0)), label.size()));
    }

    ProgramFolder folder;
    DataFiles files;
};

}  // namespace

TEST_F(frmWizardCheckTest, ATestingFileWithAnotherNumberOfVariablesKeepsTheTextFileStep)
{
    const QString training = files.write("training.csv", wizardtest::numberRows(5, 3, ','));
    const QString testing = files.write("testing.csv", wizardtest::numberRows(5, 4, ','));
    WizardWindow window;
    window.shell.prompter().answer(shell::MsgAnswer::OK);
    enter(window, training, testing);
    EXPECT_EQ(window.form->CurrentStep(), StepTextFile);
    EXPECT_EQ(window.shell.prompter().messages(),
              QStringList{"\r\nThe Training set and the Testing set have a different number of variables:\r\n\r\n"
                          "Training Set: 2 independent variables.\r\nTesting  Set: 3 independent variables."});
    EXPECT_EQ(window.shell.prompter().prompts().back().message.icon, shell::MsgIcon::Critical);
    EXPECT_FALSE(window.control<QPushButton>("cmdNav", 4)->isEnabled());
}

// pandas' index (an unnamed first column 0, 1, 2, ...) in one file adds a variable: the refusal of the
// counts names it as the check of that file alone does.
TEST_F(frmWizardCheckTest, TheRefusalOfTheCountsNamesAnUnnamedFirstColumn)
{
    const QString counts = "\r\nThe Training set and the Testing set have a different number of variables:\r\n\r\n"
                           "Training Set: %1 independent variables.\r\nTesting  Set: %2 independent variables.";
    const QString index = "\r\n\r\n%1: The first label %2 and the first column holds row numbers (0, 1, 2, ...): "
                          "they would be modelled as an input.\r\n\r\nA first column of row numbers must be left out "
                          "of the file (pandas: to_csv(..., index=False)).";
    const QString plain = files.write("plain.csv", "x,y,z\r\n1,2,3\r\n4,5,6\r\n7,8,9\r\n");
    const QByteArray rows = "0,1,2,3\r\n1,4,5,6\r\n2,7,8,9\r\n3,1,0,1\r\n";
    const QString indexed = files.write("indexed.csv", ",x,y,z\r\n" + rows);
    const QString unnamed = files.write("unnamed.csv", "Unnamed: 0,x,y,z\r\n" + rows);
    const QString pandasName = "is \"Unnamed: 0\", pandas' name for a column that had no label,";
    const struct {
        const char* what;
        QString training;
        QString testing;
        bool testingLabels;
        QString message;
    } cases[] = {
        {"the testing file's", plain, indexed, true, counts.arg(2).arg(3) + index.arg("Testing set", "is empty")},
        {"read back and written again", plain, unnamed, true,
         counts.arg(2).arg(3) + index.arg("Testing set", pandasName)},
        {"the training file's", indexed, plain, true, counts.arg(3).arg(2) + index.arg("Training set", "is empty")},
        // Without labels the first line is no labels line: nothing is named.
        {"without labels", plain, indexed, false, counts.arg(2).arg(3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WizardWindow window;
        window.shell.prompter().answer(shell::MsgAnswer::OK);
        window.toTextFileStep("Check");
        window.setTextFile(1, c.training, 2, true);
        window.useTestingSet();
        window.setTextFile(2, c.testing, 2, c.testingLabels);
        window.nav(3);
        EXPECT_EQ(window.form->CurrentStep(), StepTextFile);
        EXPECT_EQ(window.shell.prompter().messages(), QStringList{c.message});
        EXPECT_EQ(window.shell.prompter().prompts().back().message.icon, shell::MsgIcon::Critical);
    }
}

// A file of R's factors or logicals is refused with the column named by its label: the text of an
// input to leave out or code, the modelled words or logical values to write as a classification
// run's classes, 1 and 0.
TEST_F(frmWizardCheckTest, AColumnOfTextOrOfLogicalsIsNamedByItsLabel)
{
    const struct {
        const char* what;
        QByteArray content;
        int category;
        QString message;
    } cases[] = {
        {"R's factor", "\"conc\",\"rate\",\"state\"\n0.02,76,\"treated\"\n0.02,67,\"untreated\"\n", 0,
         "Invalid Training set. Value in row 1, column 3 is invalid: treated\r\n\r\nColumn 3 (\"state\"), the "
         "modelled column, holds the words \"treated\" and \"untreated\", and no number. Write the classes as 1 and "
         "0, as a classification run reads them; which word is 1 is your choice (R: as.integer(x == \"treated\"); "
         "pandas: (x == \"treated\").astype(int))."},
        {"R's factor as an input", "\"state\",\"conc\",\"rate\"\n\"treated\",0.02,76\n\"untreated\",0.02,67\n", 0,
         "Either the separator is invalid or there are non-numeric values in the first data row. Value in row 1, "
         "column 1 is invalid: treated\r\n\r\nColumn 1 (\"state\") holds no number in any row, but text, as R "
         "writes a factor. Every value must be a number: leave columns of text out of the file, or code their values "
         "as numbers."},
        {"R's logicals", "\"conc\",\"rate\",\"treated\"\n0.02,76,TRUE\n0.02,67,FALSE\n", 1,
         "Invalid Training set. Value in row 1, column 3 is invalid: TRUE\r\n\r\nColumn 3 (\"treated\"), the modelled "
         "column, holds TRUE and FALSE, as R and spreadsheets write logical values, and no number. Write the classes "
         "as 1 and 0, as a classification run reads them: TRUE as 1, FALSE as 0 (R: as.integer(x); a spreadsheet: "
         "=IF(A2, 1, 0))."},
        {"pandas' bools", "conc,rate,treated\n0.02,76,True\n0.02,67,False\n", 1,
         "Invalid Training set. Value in row 1, column 3 is invalid: True\r\n\r\nColumn 3 (\"treated\"), the modelled "
         "column, holds True and False, as pandas and Python write bool values, and no number. Write the classes as 1 "
         "and 0, as a classification run reads them: True as 1, False as 0 (pandas: x.astype(int))."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = files.write("data.csv", c.content);
        WizardWindow window;
        window.shell.prompter().answer(shell::MsgAnswer::OK);
        window.toTextFileStep("Check", c.category);
        window.setTextFile(1, path, 2, true);
        window.nav(3);
        EXPECT_EQ(window.form->CurrentStep(), StepTextFile);
        EXPECT_EQ(window.shell.prompter().messages(), QStringList{c.message});
    }
}

TEST_F(frmWizardCheckTest, ExtraBlanksAndATrailingSeparatorAddNoVariable)
{
    const QString training = files.write("training.txt", "x  y  target\r\n1  2  3\r\n4  5  9\r\n");
    const QString testing = files.write("testing.csv", "1,2,3,\r\n4,5,9,\r\n");
    WizardWindow window;
    window.toTextFileStep();
    window.setTextFile(1, training, 0, true);
    window.useTestingSet();
    window.setTextFile(2, testing, 2, false);
    int32_t trainingCount = 0;
    int32_t testingCount = 0;
    EXPECT_TRUE(window.form->CompareTerminalCounts(trainingCount, testingCount));
    EXPECT_EQ(trainingCount, 2);
    EXPECT_EQ(testingCount, 2);
}

// A quote inside a label (`size "in`) opens no label at the comma, however a space would read it:
// the wizard counts the labels at the page's separator, as the check does.
TEST_F(frmWizardCheckTest, AQuoteInsideALabelAddsNoVariable)
{
    const QString training = files.write("training.csv", "x,size \"in,y\n1,\"2\",3\n4,5,6\n7,8,9\n");
    const QString testing = files.write("testing.csv", "1,2,3\n4,5,6\n");
    WizardWindow window;
    window.toTextFileStep("Check");
    window.setTextFile(1, training, 2, true);
    window.useTestingSet();
    window.setTextFile(2, testing, 2, false);
    window.nav(3);
    EXPECT_EQ(window.shell.prompter().messages(), QStringList());
    EXPECT_EQ(window.form->CurrentStep(), StepCheckData);
    int32_t trainingCount = 0;
    int32_t testingCount = 0;
    EXPECT_TRUE(window.form->CompareTerminalCounts(trainingCount, testingCount));
    EXPECT_EQ(trainingCount, 2);
    EXPECT_EQ(testingCount, 2);
}

TEST_F(frmWizardCheckTest, ThePreviewShowsSmallSetsWholeAndLargeOnesByTheirFirstFiftyRows)
{
    struct Case {
        int rows;
        int columns;
        int shown;
    };
    const Case cases[] = {{400, 50, 400}, {401, 50, 50}, {12, 3, 12}};
    for (const Case& c : cases) {
        const QString training = files.write("training.csv", wizardtest::numberRows(c.rows, c.columns, ','));
        WizardWindow window;
        enter(window, training);
        ASSERT_EQ(window.form->CurrentStep(), StepCheckData) << c.rows;
        EXPECT_EQ(grid(window)->rowCount(), c.shown);
        EXPECT_EQ(grid(window)->columnCount(), c.columns);
        EXPECT_EQ(window.control<QLabel>("lblOverMax")->text(),
                  QStringLiteral("Loaded %1 samples; showing %2 samples.").arg(c.rows).arg(c.shown));
        EXPECT_EQ(grid(window)->horizontalHeaderItem(0)->text(), "d0");
        EXPECT_EQ(grid(window)->horizontalHeaderItem(c.columns - 1)->text(), "Dep. Var.");
        EXPECT_EQ(grid(window)->verticalHeaderItem(c.shown - 1)->text(), QString::number(c.shown));
        EXPECT_EQ(grid(window)->item(1, 1)->text(), "1.1");
        EXPECT_EQ(grid(window)->columnWidth(0), 133);            // 2000 twips
        EXPECT_EQ(grid(window)->verticalHeader()->width(), 47);  // 700 twips
    }
    EXPECT_EQ(frmWizard::GetPreviewRowCount(20, 2000), 20);
}

TEST_F(frmWizardCheckTest, AFileWiderThanARunTakesIsRefusedOnTheTextFileStep)
{
    const QString wider = "The %1 file has %2 independent variables; a run takes at most 1000.";
    const QString narrow = files.write("narrow.csv", wizardtest::numberRows(2, 3, ','));
    struct Case {
        int columns;
        bool testing;     // the wide file is the testing set beside a narrow training set
        QString message;  // empty: the check step shows the file
    };
    const Case cases[] = {
        {1000, false, ""},
        {1001, false, ""},
        {1002, false, wider.arg("Training").arg(1001)},
        {200000, false, wider.arg("Training").arg(199999)},
        {1002, true, wider.arg("Testing").arg(1001)},
    };
    for (const Case& c : cases) {
        const QString wide = files.write("wide.csv", wizardtest::numberRows(2, c.columns, ','));
        WizardWindow window;
        if (!c.message.isEmpty())
            window.shell.prompter().answer(shell::MsgAnswer::OK);
        enter(window, c.testing ? narrow : wide, c.testing ? wide : QString());
        const QStringList messages = c.message.isEmpty() ? QStringList() : QStringList{c.message};
        EXPECT_EQ(window.shell.prompter().messages(), messages) << c.columns;
        EXPECT_EQ(window.form->CurrentStep(), c.message.isEmpty() ? StepCheckData : StepTextFile) << c.columns;
        if (c.message.isEmpty()) {
            EXPECT_EQ(grid(window)->columnCount(), c.columns);
        }
    }
}

// The last column, the one the run models, has its label marked as the dependent variable.
TEST_F(frmWizardCheckTest, LabelsTitleThePreviewsColumns)
{
    const QString training = files.write("training.csv", "speed,load,power\r\n1,2,3\r\n4,0.000123456789012345,6\r\n");
    WizardWindow window;
    window.toTextFileStep();
    window.setTextFile(1, training, 2, true);
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepCheckData);
    EXPECT_EQ(grid(window)->horizontalHeaderItem(0)->text(), "speed");
    EXPECT_EQ(grid(window)->horizontalHeaderItem(1)->text(), "load");
    EXPECT_EQ(grid(window)->horizontalHeaderItem(2)->text(), "power (D.V.)");
    EXPECT_EQ(grid(window)->item(1, 2)->text(), "6");
    // Values and headings wider than their columns show whole in their tooltips.
    const QString value = grid(window)->item(1, 1)->text();
    EXPECT_GT(grid(window)->fontMetrics().horizontalAdvance(value), grid(window)->columnWidth(1));
    EXPECT_EQ(grid(window)->item(1, 1)->toolTip(), value);
    EXPECT_EQ(grid(window)->horizontalHeaderItem(2)->toolTip(), "power (D.V.)");
}

// A table wider than the preview: the modelled column is named under the grid, in sight, though its
// heading lies beyond the grid's right edge.
TEST_F(frmWizardCheckTest, TheLineUnderThePreviewNamesTheModelledColumn)
{
    // R: write.csv(mtcars, row.names = FALSE), its first rows.
    const QByteArray cars = "\"mpg\",\"cyl\",\"disp\",\"hp\",\"drat\",\"wt\",\"qsec\",\"vs\",\"am\",\"gear\",\"carb\"\n"
                            "21,6,160,110,3.9,2.62,16.46,0,1,4,4\n21,6,160,110,3.9,2.875,17.02,0,1,4,4\n"
                            "22.8,4,108,93,3.85,2.32,18.61,1,1,4,1\n21.4,6,258,110,3.08,3.215,19.44,1,0,3,1\n";
    const QString path = files.write("mtcars.csv", cars);
    struct Case {
        bool labels;
        QString line;
    };
    const Case cases[] = {
        {true, "Modelled column: carb (the last column)"},
        {false, "Modelled column: Dep. Var. (the last column)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels);
        const QString file = c.labels ? path : files.write("numbers.csv", cars.mid(cars.indexOf('\n') + 1));
        WizardWindow window;
        window.toTextFileStep();
        window.setTextFile(1, file, 2, c.labels);
        window.nav(3);
        ASSERT_EQ(window.form->CurrentStep(), StepCheckData);
        auto* line = window.control<QLabel>("lblModelledColumn");
        EXPECT_EQ(line->text(), c.line);
        EXPECT_TRUE(line->isVisible());
        EXPECT_TRUE(wholeInForm(window, *line));
        EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(c.line));
        // The last heading is not in sight without scrolling.
        EXPECT_GT(grid(window)->columnViewportPosition(10), grid(window)->viewport()->width());
        EXPECT_EQ(grid(window)->horizontalHeaderItem(10)->text(), c.labels ? "carb (D.V.)" : "Dep. Var.");
    }
}

// A first column of row numbers (pandas' index after reset_index() in any order, R's row names read
// back as "X", 0, 1, 2, ... written without labels) is accepted and told under the preview; other
// whole numbers (airquality's Solar.R, years, numbers shuffled under another name) and the only input
// are not.
TEST_F(frmWizardCheckTest, TheLineUnderThePreviewTellsAFirstColumnOfRowNumbers)
{
    const QString rowNumbers = "The first column, %1, holds row numbers: it will be an input; leave it out of the "
                               "file unless it is data";
    struct Case {
        const char* what;
        QByteArray content;
        bool labels;
        QString line;  // "": none shown
    };
    const Case cases[] = {
        {"index", "index,Ozone,Wind,Temp\r\n3,18,11.5,62\r\n0,41,7.4,67\r\n1,36,8,72\r\n", true,
         rowNumbers.arg("index")},
        {"no labels", "0,12,12.6,74\r\n1,41,7.4,67\r\n2,36,8,72\r\n", false, rowNumbers.arg("d0")},
        {"no labels, shuffled", "2,12,12.6,74\r\n0,41,7.4,67\r\n1,36,8,72\r\n", false, ""},
        {"R's row names read back", "\"X\",\"Ozone\",\"Wind\"\n1,41,7.4\n2,36,8\n3,12,12.6\n", true,
         rowNumbers.arg("X")},
        {"airquality's first 20 complete rows, Solar.R first",
         "\"Solar.R\",\"Wind\",\"Temp\",\"Month\",\"Day\",\"Ozone\"\n190,7.4,67,5,1,41\n118,8,72,5,2,36\n"
         "149,12.6,74,5,3,12\n313,11.5,62,5,4,18\n299,8.6,65,5,7,23\n99,13.8,59,5,8,19\n19,20.1,61,5,9,8\n"
         "256,9.7,69,5,12,16\n290,9.2,66,5,13,11\n274,10.9,68,5,14,14\n65,13.2,58,5,15,18\n334,11.5,64,5,16,14\n"
         "307,12,66,5,17,34\n78,18.4,57,5,18,6\n322,11.5,68,5,19,30\n44,9.7,62,5,20,11\n8,9.7,59,5,21,1\n"
         "320,16.6,73,5,22,11\n25,9.7,61,5,23,4\n92,12,61,5,24,32\n",
         true, ""},
        {"years", "year,Ozone,Temp\r\n1973,41,67\r\n1974,36,72\r\n1975,12,74\r\n", true, ""},
        {"the only input", "x,y\r\n0,1\r\n1,3\r\n2,5\r\n", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = files.write("data.csv", c.content);
        WizardWindow window;
        window.toTextFileStep();
        window.setTextFile(1, path, 2, c.labels);
        window.nav(3);
        ASSERT_EQ(window.form->CurrentStep(), StepCheckData);
        auto* line = window.control<QLabel>("lblRowNumbers");
        EXPECT_EQ(line->text(), c.line);
        EXPECT_EQ(line->isVisible(), !c.line.isEmpty());
        if (!c.line.isEmpty()) {
            EXPECT_TRUE(wholeInForm(window, *line));
            EXPECT_TRUE(window.control<QLabel>("lblModelledColumn")->isVisible());
        }
    }
}

TEST_F(frmWizardCheckTest, AClassificationSetNeedsZeroOrOneAsItsDependentVariable)
{
    const auto dependent = [](QByteArray third) {
        return [third](int row) { return row == 2 ? third : QByteArray::number(row % 2); };
    };
    const QString good = files.write("good.csv", wizardtest::numberRows(6, 3, ',', dependent("1")));
    const QString bad = files.write("bad.csv", wizardtest::numberRows(6, 3, ',', dependent("0.4")));
    {
        WizardWindow window;
        enter(window, good, {}, 1);
        EXPECT_EQ(window.form->CurrentStep(), StepCheckData);
    }
    WizardWindow window;
    window.shell.prompter().answer(shell::MsgAnswer::OK);
    enter(window, bad, {}, 1);
    EXPECT_EQ(window.form->CurrentStep(), StepTextFile);
    EXPECT_EQ(window.shell.prompter().messages(),
              QStringList{"Invalid Training set. Check dependent variable in row 3; it must be 0 or 1."});
}

TEST_F(frmWizardCheckTest, ASetOfOneColumnIsNotShown)
{
    const QString single = files.write("single.txt", "1\r\n2\r\n3\r\n");
    WizardWindow window;
    window.toTextFileStep();
    window.setTextFile(1, single, 0, false);
    window.shell.prompter().answer(shell::MsgAnswer::OK);
    EXPECT_FALSE(window.form->ShowDataSet(1, single));
    EXPECT_EQ(window.shell.prompter().messages(),
              QStringList{"The Training set must have more than one column of data."});
}

TEST_F(frmWizardCheckTest, TheCheckersMessageNamesTheSet)
{
    const QString training = files.write("training.csv", wizardtest::numberRows(5, 3, ','));
    const QString testing = files.write("testing.csv", "1,2,3\r\n4,x,6\r\n");
    WizardWindow window;
    window.shell.prompter().answer(shell::MsgAnswer::OK);
    enter(window, training, testing);
    EXPECT_EQ(window.form->CurrentStep(), StepTextFile);
    EXPECT_EQ(window.shell.prompter().messages(),
              QStringList{"Invalid Testing set. Value in row 2, column 2 is invalid: x" + kCorrectIt});
}

TEST_F(frmWizardCheckTest, TheOptionsShowEitherSet)
{
    const QString training = files.write("training.csv", wizardtest::numberRows(5, 3, ','));
    const QString testing = files.write("testing.csv", wizardtest::numberRows(7, 3, ','));
    WizardWindow window;
    enter(window, training, testing);
    ASSERT_EQ(window.form->CurrentStep(), StepCheckData);
    auto* trainingOption = window.control<QRadioButton>("optSet", 1);
    auto* testingOption = window.control<QRadioButton>("optSet", 2);
    EXPECT_EQ(trainingOption->text(), "Training");
    EXPECT_EQ(testingOption->text(), "Testing");
    EXPECT_TRUE(trainingOption->isChecked());
    EXPECT_TRUE(testingOption->isEnabled());
    window.click(testingOption);
    EXPECT_EQ(grid(window)->rowCount(), 7);
    window.click(trainingOption);
    EXPECT_EQ(grid(window)->rowCount(), 5);
}

TEST_F(frmWizardCheckTest, CheckAllValuesSelectsTheRejectedCell)
{
    const QString training = files.write("training.csv", wizardtest::numberRows(8, 3, ','));
    WizardWindow window;
    enter(window, training);
    ASSERT_EQ(window.form->CurrentStep(), StepCheckData);

    window.shell.prompter().answer(shell::MsgAnswer::OK);
    window.click(window.control<QPushButton>("cmdCheckAll"));
    EXPECT_EQ(window.shell.prompter().messages(), QStringList{"Data set is valid."});
    EXPECT_EQ(window.shell.prompter().prompts().back().message.icon, shell::MsgIcon::Information);

    // The file changes on disk after the preview: row 4 of the data, column 2.
    QByteArray changed = wizardtest::numberRows(8, 3, ',');
    changed.replace("3,3.1,7", "3,oops,7");
    files.write("training.csv", changed);
    window.shell.prompter().clearPrompts();
    window.shell.prompter().answer(shell::MsgAnswer::OK);
    window.click(window.control<QPushButton>("cmdCheckAll"));
    EXPECT_EQ(
        window.shell.prompter().messages(),
        QStringList{"Training Set - Invalid Training Set. Value in row 4, column 2 is invalid: oops" + kCorrectIt});
    EXPECT_EQ(window.shell.prompter().prompts().back().message.icon, shell::MsgIcon::Exclamation);
    EXPECT_EQ(grid(window)->currentRow(), 3);
    EXPECT_EQ(grid(window)->currentColumn(), 1);
}

// A scoring output written under a decimal comma separates its values with semicolons. Read back
// as CSV, its rows do not split into their values, and the message names the separator they do
// split at; a file that splits at no other separator gets its message alone.
TEST_F(frmWizardCheckTest, AFileReadAtTheWrongSeparatorHearsTheOneItSplitsAt)
{
    const QString hint = "\r\n\r\nThe rows do split into their values at semicolons (;): choose that separator.";
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const ScopedLocale scoped(locale);
        const QString semicolons = files.write(
            "scored.csv",
            QString("0.5;1.25;3.75\r\n1;2.5;3.5\r\n2;0.25;2.25\r\n").replace('.', locale.decimalPoint()).toLatin1());
        const QString broken = files.write("broken.csv", "1,2,3\r\n4,5\r\n");
        for (const auto& [path, hinted] : {std::pair{semicolons, true}, std::pair{broken, false}}) {
            WizardWindow window;
            window.shell.prompter().answer(shell::MsgAnswer::OK);
            enter(window, path);
            EXPECT_NE(window.form->CurrentStep(), StepCheckData);
            const QStringList messages = window.shell.prompter().messages();
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages.front().endsWith(hint), hinted) << messages.front().toStdString();
        }
    }
}

// While the check of a file runs (held here), the window shows that it works and stays live: the
// wait cursor, a line in place of the step's description, the page and every navigation button
// disabled, Esc and the window's close ignored, and the window repaints. Once the check ends, the
// step moves on with the page as it was.
TEST_F(frmWizardCheckTest, WhileAFileIsCheckedTheWindowShowsThatItWorks)
{
    const QString training = files.write("training.csv", wizardtest::numberRows(5, 3, ','));
    WizardWindow window;
    window.toTextFileStep("Check", 0);
    window.setTextFile(1, training, 2, false);
    auto* description = window.control<QLabel>("lblStep", StepTextFile);
    ASSERT_NE(description, nullptr);
    const QString text = description->text();

    WorkHold hold(*window.form, 1);
    struct Seen {
        QString line;
        bool waitCursor = false;
        bool pageEnabled = true;
        std::vector<bool> buttons;
        bool visibleAfterEscapeAndClose = false;
        bool repainted = false;
    } seen;
    int paints = 0;
    PaintCounter counter(*description, paints);
    QElapsedTimer limit;
    limit.start();
    QTimer watch;
    int stage = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (hold.released())
            return;
        if (stage == 0 && hold.held()) {
            seen.line = description->text();
            seen.waitCursor =
                QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            seen.pageEnabled = window.control<QPushButton>("cmdGetPath", 1)->isEnabled();
            seen.buttons = navButtonsEnabled(window);
            QTest::keyClick(window.form, Qt::Key_Escape);
            window.form->close();
            seen.visibleAfterEscapeAndClose = window.form->isVisible() && window.form->IsWorking();
            paints = 0;
            description->update();
            stage = 1;
        } else if (stage == 1 && paints > 0) {
            seen.repainted = true;
            stage = 2;
        }
        if (stage == 2 || limit.elapsed() > 60000)
            hold.release();
    });
    watch.start(10);
    window.nav(3);
    watch.stop();
    hold.release();

    EXPECT_EQ(seen.line, "Checking the training file. Please wait...");
    EXPECT_TRUE(seen.waitCursor);
    EXPECT_FALSE(seen.pageEnabled);
    EXPECT_EQ(seen.buttons, std::vector<bool>(5, false));
    EXPECT_TRUE(seen.visibleAfterEscapeAndClose);
    EXPECT_TRUE(seen.repainted);
    EXPECT_EQ(window.form->CurrentStep(), StepCheckData);
    EXPECT_TRUE(window.shell.prompter().messages().isEmpty())
        << window.shell.prompter().messages().join("\n").toStdString();
    EXPECT_EQ(description->text(), text);
    EXPECT_TRUE(window.control<QPushButton>("cmdNav", 1)->isEnabled());
    EXPECT_TRUE(window.control<QPushButton>("cmdNav", 4)->isEnabled());
    window.nav(2);
    EXPECT_EQ(window.form->CurrentStep(), StepTextFile);
    EXPECT_TRUE(window.control<QPushButton>("cmdGetPath", 1)->isEnabled());
    EXPECT_TRUE(window.form->isVisible());
}

// The hint of the separator a refused file splits at may take long on a large file: it is looked
// for away from the window, and while it is (held here) Cancel stays enabled, and Cancel, Esc or
// the window's close end the wait. The step stays with its page as it was before Next, no message
// is shown and the wizard stays open; the next Next looks for the hint again.
TEST_F(frmWizardCheckTest, CancelEndsTheWaitForTheSeparatorHint)
{
    const QString csv = files.write("data.csv", "x,y,target\r\n" + wizardtest::numberRows(5, 3, ','));
    const QString badValue = files.write("bad.txt", "1 2 3\r\n4 x 6\r\n");
    const QString oneColumn = files.write("one.txt", "1 \r\n2 \r\n3 \r\n");
    enum class Way { Cancel, Escape, Close };
    struct Case {
        const char* what;
        QString path;
        bool labels;
        int heldWork;  // the hint's work among the long works of Next, from 1
        QString message;
    };
    const Case cases[] = {
        {"the separator missing from the first line", csv, false, 1,
         "Invalid or missing separator in the Training Samples.\r\n\r\nThe rows do split into their values at "
         "commas (,) under a labels line: choose that separator and tick \"Use Labels\"."},
        {"a value the check refuses", badValue, false, 2,
         "Invalid Training set. Value in row 2, column 2 is invalid: x" + kCorrectIt},
        // Checked and read for the check, then for the preview: the hint is the fifth work.
        {"one column", oneColumn, false, 5, "The Training set must have more than one column of data."},
    };
    for (const Case& c : cases) {
        for (const Way way : {Way::Cancel, Way::Escape, Way::Close}) {
            SCOPED_TRACE(std::string(c.what) + ", way " + std::to_string(static_cast<int>(way)));
            WizardWindow window;
            window.toTextFileStep("Check", 0);
            window.setTextFile(1, c.path, 0, c.labels);
            auto* description = window.control<QLabel>("lblStep", StepTextFile);
            const QString text = description->text();
            const std::vector<bool> buttonsBefore = navButtonsEnabled(window);

            WorkHold hold(*window.form, c.heldWork);
            QString line;
            std::vector<bool> buttons;
            QElapsedTimer limit;
            limit.start();
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (hold.released() || (!hold.held() && limit.elapsed() < 60000))
                    return;
                line = description->text();
                buttons = navButtonsEnabled(window);
                if (way == Way::Cancel)
                    QTest::mouseClick(window.control<QPushButton>("cmdNav", 1), Qt::LeftButton);
                else if (way == Way::Escape)
                    QTest::keyClick(window.form, Qt::Key_Escape);
                else
                    window.form->close();
                hold.release();
            });
            watch.start(10);
            window.nav(3);
            watch.stop();
            hold.release();

            EXPECT_EQ(line, "Trying the other separators on the training file. Please wait...");
            EXPECT_EQ(buttons, (std::vector<bool>{false, true, false, false, false}));
            EXPECT_TRUE(window.shell.prompter().messages().isEmpty())
                << window.shell.prompter().messages().join("\n").toStdString();
            EXPECT_EQ(window.form->CurrentStep(), StepTextFile);
            EXPECT_TRUE(window.form->isVisible());
            EXPECT_FALSE(window.form->IsWorking());
            EXPECT_EQ(description->text(), text);
            EXPECT_TRUE(window.control<QPushButton>("cmdGetPath", 1)->isEnabled());
            EXPECT_EQ(navButtonsEnabled(window), buttonsBefore);

            // Asked again, the hint is looked for to its end.
            window.form->setWorkGate({});
            window.shell.prompter().answer(shell::MsgAnswer::OK);
            window.nav(3);
            EXPECT_EQ(window.shell.prompter().messages(), QStringList{c.message});
            EXPECT_EQ(window.form->CurrentStep(), StepTextFile);
        }
    }
}

// Values are read by position: a testing file whose labels name the training file's columns in
// another order, whatever their case and punctuation and whatever the other labels, is refused on
// entering the check step; other labels, no labels, or the training file's order are read as ever.
TEST_F(frmWizardCheckTest, ATestingFileWhoseLabelsNameTheTrainingColumnsInAnotherOrderIsRefused)
{
    struct Case {
        const char* testingLabels;  // "" for a file without labels, "Use Labels" unticked
        const char* moved;          // the names the message says moved, or null where the check step is reached
    };
    const Case cases[] = {
        {"UrbanPop,Assault,Rape,Murder", "\"UrbanPop\" from column 2 to 1, \"Assault\" from column 1 to 2"},
        {"\"Murder\", \"Rape\" ,UrbanPop,Assault", "\"Murder\" from column 4 to 1, \"Rape\" from column 3 to 2, "
                                                   "\"UrbanPop\" from column 2 to 3, \"Assault\" from column 1 to "
                                                   "4"},
        {"urbanpop,ASSAULT,Rape,Murder", "\"urbanpop\" from column 2 to 1, \"ASSAULT\" from column 1 to 2"},
        {"x,Assault,Rape,Murder", "\"Assault\" from column 1 to 2"},
        {"Assault,UrbanPop,Rape,Murder", nullptr},
        {"Assault,UrbanPop,Rape,murder", nullptr},
        {"ASSAULT,urban-pop,Rape,MURDER", nullptr},
        {"a,b,c,d", nullptr},
        {"", nullptr},
    };
    const QString training =
        files.write("training.csv", "Assault,UrbanPop,Rape,Murder\r\n" + wizardtest::numberRows(6, 4, ','));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testingLabels);
        const QByteArray labels(c.testingLabels);
        const QString testing = files.write("testing.csv", (labels.isEmpty() ? labels : labels + "\r\n") +
                                                               wizardtest::numberRows(5, 4, ','));
        WizardWindow window;
        window.toTextFileStep("Arrests");
        window.setTextFile(1, training, 2, true);
        window.useTestingSet();
        window.setTextFile(2, testing, 2, !labels.isEmpty());
        if (c.moved)
            window.shell.prompter().answer(shell::MsgAnswer::OK);
        window.nav(3);
        if (!c.moved) {
            EXPECT_EQ(window.form->CurrentStep(), StepCheckData);
            EXPECT_EQ(window.shell.prompter().messages(), QStringList{});
            continue;
        }
        EXPECT_EQ(window.form->CurrentStep(), StepTextFile);
        ASSERT_EQ(
            window.shell.prompter().messages(),
            QStringList{QStringLiteral("The labels of the testing file name the training set's columns in "
                                       "another order: \"%1\", where the run reads \"Assault\", \"UrbanPop\", "
                                       "\"Rape\", \"Murder\". Moved: %2. Values are read by position: write the "
                                       "columns in the run's order.")
                            .arg(datafile::columnLabels(labels, ",", 4).join("\", \""), QString::fromLatin1(c.moved))});
        EXPECT_EQ(window.shell.prompter().prompts().back().message.icon, shell::MsgIcon::Critical);
        EXPECT_FALSE(window.control<QPushButton>("cmdNav", 4)->isEnabled());
    }
}
