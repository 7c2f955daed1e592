// A time-series run in the wizard: the pages the category changes, the time-series step with its
// mode, boxes and checks, and the preview of the series as read and as embedded.
#include "WizardFixtures.h"

#include "shell/core/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Brevant;
using wizardtest::DataFiles;
using wizardtest::ProgramFolder;
using wizardtest::WizardWindow;

namespace {

// One text answers every setting that cannot embed the series, so the cases that expect it differ
// only in what they set.
const QString kUnable = QStringLiteral("Unable to transform the Time Series using the current settings.");
const QString kSingleColumn = QStringLiteral("Wrong file format. The time series\r\nmust be in a single column.");
// What a refusal of a series file says it holds instead of one value a line, and what to do.
const QString kSeriesFile = QStringLiteral("\r\n\r\nA series file holds one value a line and no heading: ");
// Carries no full stop, because the message for comma columns goes on after it with a semicolon
// while the others close the sentence themselves.
const QString kSeriesAlone = QStringLiteral("the series alone, one value a line (R: write.table(x, row.names = FALSE, "
                                            "col.names = FALSE); pandas: to_csv(..., index=False, header=False))");

// n values of a series, one a line.
QByteArray series(int n)
{
    QByteArray text;
    // Each value adds a cycle of seven to a slow rise, so i = 8 gives 1 + 0.8, written 1.8, and i
    // = 10 gives 3 + 1, written 4. The last line ends in CRLF like the others, so n values make n
    // lines.
    for (int i = 0; i < n; ++i)
        text += QByteArray::number(i % 7 + i / 10.0) + "\r\n";
    return text;
}

// Googletest builds a new fixture for each test, so no test sees the series files or templates
// another one added. The tests drive a real wizard window by control name and index, and nav(3) is
// the Next button throughout.
class frmWizardTimeSeriesTest : public ::testing::Test {
protected:
    // Runs before the test body, so the templates are in the program folder before a test builds
    // its window.
    void SetUp() override
    {
        folder.addStandardTemplates();
        folder.addRunTemplate("TS_1_1000.tpl");
    }

    // The time-series step of a run whose series is pPath.
    void toTimeSeriesStep(WizardWindow& window, const QString& path)
    {
        // Category 2 is the time-series one, and the series goes into path box 1. The function
        // returns void because ASSERT_EQ needs that, and a failed assertion leaves this helper
        // only.
        window.toTextFileStep("Series", 2);
        window.type("txtSetPath", path, 1);
        window.nav(3);
        ASSERT_EQ(window.form->CurrentStep(), StepTimeSeries);
    }

    QHeaderView* headers(const WizardWindow& window) const
    {
        return window.control<QTableWidget>("flxDataSet")->horizontalHeader();
    }
    // Reads the headings from left to right, so a test can compare names, order and number of
    // columns at once. Each column needs a header item, since horizontalHeaderItem gives null for
    // one without.
    QStringList headerTexts(const WizardWindow& window) const
    {
        auto* grid = window.control<QTableWidget>("flxDataSet");
        QStringList texts;
        for (int c = 0; c < grid->columnCount(); ++c)
            texts.append(grid->horizontalHeaderItem(c)->text());
        return texts;
    }

    // The fixture's members outlive the windows, which are locals of the test bodies, so the
    // folders are still there while a window closes.
    ProgramFolder folder;
    DataFiles files;
};

}  // namespace

// Follows the category's effect over three pages: it is chosen on the run page, fixes the data
// source on the next, and leaves only the first path open on the text-file page.
TEST_F(frmWizardTimeSeriesTest, TheCategoryOffersTextFilesOnlyAndOneSeriesFile)
{
    // The setting is stored by the callback handed to the window, so that the wizard finds it as a
    // choice remembered from an earlier run.
    WizardWindow window([] { shell::SettingsStore().write("New QEL Run", "TextDataSource", "0"); });
    window.nav(3);
    window.type("txtRunName", "Series");
    window.control<QComboBox>("cmbCategoria")->setCurrentIndex(2);
    // The pages work with the item's data and the test picks by index, so this makes sure that the
    // two agree for this category.
    EXPECT_EQ(window.control<QComboBox>("cmbCategoria")->currentData().toInt(), 2);
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepDataSource);
    EXPECT_TRUE(window.control<QRadioButton>("optDataSource", 0)->isChecked());
    EXPECT_FALSE(window.control<QRadioButton>("optDataSource", 1)->isEnabled());
    window.nav(3);
    EXPECT_EQ(window.control<QLabel>("lblTrainingSetPath")->text(), "Time Series");
    EXPECT_EQ(window.control<QComboBox>("cmbSeparator", 1)->currentIndex(), 0);
    // Separator and labels are closed for both sets, since a series file has one value a line and
    // no heading.
    for (int set = 1; set <= 2; ++set) {
        EXPECT_FALSE(window.control<QComboBox>("cmbSeparator", set)->isEnabled());
        EXPECT_FALSE(window.control<QCheckBox>("chkLabels", set)->isEnabled());
    }
    EXPECT_FALSE(window.control<QCheckBox>("chkTxtUseTestSet")->isEnabled());
    EXPECT_FALSE(window.control<QPushButton>("cmdGetPath", 2)->isEnabled());
    // Set 2 answers with set 1.
    window.type("txtSetPath", "/data/series.txt", 1);
    // The path was typed for set 1 alone, yet set 2 returns it, and UseTestSet is true although
    // its check box is disabled.
    EXPECT_EQ(window.form->GetDataPath(2), "/data/series.txt");
    EXPECT_TRUE(window.form->UseTestSet());
}

// Covers the step's defaults first, then what a change of mode does to the testing samples, and
// last the filter on typed and pasted text that the three number boxes share.
TEST_F(frmWizardTimeSeriesTest, TheStepTakesDigitsOnlyAndTheModeSetsTheTestingSamples)
{
    const QString path = files.write("series.txt", series(50));
    WizardWindow window;
    toTimeSeriesStep(window, path);
    window.screenshot("wizard-time-series.png");
    auto* mode = window.control<QComboBox>("cmbTimeSeriesMode");
    auto* samples = window.control<QLineEdit>("txtTestingSamples");
    EXPECT_TRUE(window.control<QGroupBox>("frTimeSeries")->isVisible());
    EXPECT_EQ(mode->currentText(), "Prediction");
    EXPECT_EQ(window.control<QLineEdit>("txtDelayTime")->text(), "1");
    EXPECT_EQ(window.control<QLineEdit>("txtEmbeddDim")->text(), "10");
    EXPECT_EQ(samples->text(), "10");
    EXPECT_FALSE(samples->isEnabled());
    EXPECT_FALSE(window.control<QLabel>("lblTestingSamples")->isEnabled());
    EXPECT_FALSE(window.form->IsTestingMode());
    // The box shows 10 but the form answers 0, because in Prediction mode the number of test
    // samples does not come from the box.
    EXPECT_EQ(window.form->GetTestSamples(), 0);

    mode->setCurrentIndex(1);
    // Going to testing mode opens the box and keeps its number. Going back is not symmetrical: it
    // closes the box and writes 0 into it.
    EXPECT_EQ(samples->text(), "10");
    EXPECT_TRUE(samples->isEnabled());
    EXPECT_TRUE(window.control<QLabel>("lblTestingSamples")->isEnabled());
    EXPECT_EQ(window.form->GetTestSamples(), 10);
    mode->setCurrentIndex(0);
    EXPECT_EQ(samples->text(), "0");
    EXPECT_FALSE(samples->isEnabled());
    mode->setCurrentIndex(1);
    // Typed, 0 stays until the box is left; then it becomes 1.
    window.type("txtTestingSamples", "0");
    EXPECT_EQ(samples->text(), "0");
    // The event is sent straight to the box, so the check does not depend on the window system
    // giving or taking the focus.
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(samples, &left);
    EXPECT_EQ(samples->text(), "1");

    // Typed letters and blanks are dropped; a sign or a decimal mark refuses the number whole (the
    // box keeps what it held before the typing); a text pasted that is no whole number is refused
    // whole, and one of digits alone is taken.
    for (const char* name : {"txtDelayTime", "txtEmbeddDim", "txtTestingSamples"}) {
        // The box held other text before, so the result 123 also shows that typing through this
        // helper replaces the content.
        window.type(name, "1a 2b3 ");
        EXPECT_EQ(window.control<QLineEdit>(name)->text(), "123") << name;
        window.control<QLineEdit>(name)->setText("12");
        // The 3 is accepted at first, then the decimal mark takes the box back to 12, and the 5
        // that follows is not added either.
        QTest::keyClicks(window.control<QLineEdit>(name), "3.5");
        EXPECT_EQ(window.control<QLineEdit>(name)->text(), "12") << name;
        // End drops any selection and puts the cursor last, so Backspace removes just the 2 of 12.
        QTest::keyClick(window.control<QLineEdit>(name), Qt::Key_End);
        QTest::keyClick(window.control<QLineEdit>(name), Qt::Key_Backspace);
        EXPECT_EQ(window.control<QLineEdit>(name)->text(), "1") << name;
        QApplication::clipboard()->setText("x4 5");
        window.control<QLineEdit>(name)->paste();
        EXPECT_EQ(window.control<QLineEdit>(name)->text(), "1") << name;
        // A refused paste leaves the old text selected, which the next step has to undo.
        EXPECT_EQ(window.control<QLineEdit>(name)->selectedText(), "1") << name;
        // Without this the paste would replace the selected 1 and give 45; with the cursor at the
        // end, 1 and 45 make 145.
        QTest::keyClick(window.control<QLineEdit>(name), Qt::Key_End);
        QApplication::clipboard()->setText("45");
        window.control<QLineEdit>(name)->paste();
        EXPECT_EQ(window.control<QLineEdit>(name)->text(), "145") << name;
    }
}

// Each case breaks one thing and expects one message, together with the step the wizard stays on.
// File faults are caught on leaving the text-file step, faults of the settings on leaving the
// time-series step.
TEST_F(frmWizardTimeSeriesTest, TheChecksOfTheSeriesAndItsSettingsComeInOrder)
{
    // Thirty values, so that an embedding dimension of 30 leaves no value to predict: 30 - 30 x 1
    // = 0 samples.
    const QString good = files.write("series.txt", series(30));
    // Fortran's list-directed output: blanks before each value, one value a line.
    const QString padded = files.write("fortran.txt", "        " + series(30).replace("\r\n", "\r\n        "));
    const QString twoBlank = files.write("blank.txt", "1 2\r\n3 4\r\n");
    const QString twoComma = files.write("comma.txt", "1,2\r\n3,4\r\n");
    // R: write.csv(data.frame(Nile), row.names = FALSE); pandas: Nile.to_csv().
    const QString headed = files.write("nile.csv", "\"Nile\"\r\n1120\r\n1160\r\n963\r\n");
    // The heading starts with a comma because the index column has no name, so both the heading
    // and the index have to be told in the message.
    const QString indexed = files.write("nile-pandas.csv", ",Nile\n0,1120\n1,1160\n2,963\n");
    // R: writeLines(capture.output(print(head(Nile, 30))), f).
    const QString printed = files.write(
        "nile-print.txt", " [1] 1120 1160  963 1210 1160 1160  813 1230 1370 1140  995  935 1110  994 1020\n"
                          "[16]  960 1180  799  958 1140 1100 1210 1150 1250 1260 1220 1030 1100  774  840\n");
    struct Case {
        const char* what;
        QString path;
        // Left empty in the cases refused on the text-file page, which never get to the step whose
        // boxes it would change.
        std::function<void(WizardWindow&)> settings;
        // Also tells the loop where the refusal happens: StepTextFile means that the time-series
        // step is not reached.
        int stepAfterNext;  // Next pressed on the text-file step, then on the time-series step
        QString message;
        // The control that must have the focus after the message; empty means that the focus is
        // not checked.
        QString focus;
    };
    // Makes a step that fills one box. Name and value are captured by copy, as pointers to string
    // literals, so they stay valid when the step runs later in the loop.
    const auto text = [](const char* name, const char* value) {
        return [=](WizardWindow& w) { w.control<QLineEdit>(name)->setText(QString::fromLatin1(value)); };
    };
    // The mode is changed before the number is set, because the number of test samples counts in
    // testing mode only.
    const auto testing = [](const char* value) {
        return [=](WizardWindow& w) {
            w.control<QComboBox>("cmbTimeSeriesMode")->setCurrentIndex(1);
            // Set directly and not typed, since the box drops typed letters and the x would never
            // get to the check on Next.
            w.control<QLineEdit>("txtTestingSamples")->setText(QString::fromLatin1(value));
        };
    };
    // Messages that begin with kSingleColumn come from the page's own test of the file, those with
    // "Invalid Time Series" from the checker after it. The padded file is paired with an
    // impossible embedding, so a refusal for the settings proves that the file itself was
    // accepted.
    const Case cases[] = {
        {"empty embedding", good, text("txtEmbeddDim", ""), StepTimeSeries, "The Embedding Dimension is empty.",
         "txtEmbeddDim"},
        {"empty test samples", good, testing(""), StepTimeSeries, "The number of Test Samples is empty.",
         "txtTestingSamples"},
        {"test samples no number", good, testing("x"), StepTimeSeries, "Invalid number of Test Samples.",
         "txtTestingSamples"},
        {"two blank columns",
         twoBlank,
         {},
         StepTextFile,
         kSingleColumn + kSeriesFile + "its lines hold 2 values separated by blanks (the first: 1 2). Write " +
             kSeriesAlone + ".",
         ""},
        // The page's own test lets a comma pass; the checker then refuses the value, which may be
        // two values or a number with a decimal comma.
        {"two comma columns",
         twoComma,
         {},
         StepTextFile,
         "Invalid Time Series. Value in row 1, column 1 is invalid: 1,2" + kSeriesFile +
             "its lines hold a comma (the first: 1,2): two values, or numbers with \",\" as their decimal mark, while "
             "numbers are read with \".\", the decimal mark of the locale C (the system's regional settings: LC_ALL, "
             "LC_NUMERIC or LANG). If they are two values, write " +
             kSeriesAlone +
             "; if they are numbers, write them with \".\" as the decimal mark (R: write.table(..., dec = \".\")), or "
             "run the program under a locale whose decimal mark is \",\".",
         ""},
        {"a heading",
         headed,
         {},
         StepTextFile,
         "Invalid Time Series. Value in row 1, column 1 is invalid: Nile" + kSeriesFile +
             "its first line, \"Nile\", is a heading. Write " + kSeriesAlone + ".",
         ""},
        {"a heading and an index",
         indexed,
         {},
         StepTextFile,
         "Invalid Time Series. Value in row 1, column 1 is invalid: ,Nile" + kSeriesFile +
             "its first line, ,Nile, is a heading and the lines under it hold 2 values separated by commas (the first: "
             "0,1120). Write " +
             kSeriesAlone + ".",
         ""},
        // Told whole, its "[1]" included.
        {"R's print()",
         printed,
         {},
         StepTextFile,
         kSingleColumn + kSeriesFile +
             "its lines hold the values as R's print() shows them, several a line after the index of the first in "
             "brackets (the first: [1] 1120 1160  963 1210 1160 1...). Write " +
             kSeriesAlone + ".",
         ""},
        {"gone", files.path("gone.txt"), {}, StepTextFile, "The selected file does not exist.", "cmdGetPath"},
        // The page and the check take blanks around each value: only the settings refuse it.
        {"blanks around each value", padded, text("txtEmbeddDim", "30"), StepTimeSeries, kUnable, ""},
        {"embedding too large", good, text("txtEmbeddDim", "30"), StepTimeSeries, kUnable, ""},
        {"embedding 0", good, text("txtEmbeddDim", "0"), StepTimeSeries, kUnable, ""},
        {"delay 0", good, text("txtDelayTime", "0"), StepTimeSeries, kUnable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case starts with an empty list of messages, so the comparison
        // below sees this case's message alone.
        WizardWindow window;
        window.toTextFileStep("Series", 2);
        window.type("txtSetPath", c.path, 1);
        const bool pageRefuses = c.stepAfterNext == StepTextFile;
        // The answer is given before Next is pressed, because the message box is raised and
        // answered inside that press.
        window.shell.prompter().answer(shell::MsgAnswer::OK);
        window.nav(3);
        if (!pageRefuses) {
            EXPECT_EQ(window.form->CurrentStep(), StepTimeSeries);
            // Calling an empty std::function throws, so it is tested first.
            if (c.settings)
                c.settings(window);
            window.nav(3);
        }
        EXPECT_EQ(window.form->CurrentStep(), c.stepAfterNext);
        // Comparing the whole list also proves that the first check to fail ends the pass: a
        // second message would fail the case.
        EXPECT_EQ(window.shell.prompter().messages(), QStringList{c.message});
        if (!c.focus.isEmpty()) {
            EXPECT_EQ(window.focusName(), c.focus);
        }
        // Button 4 is enabled once the check step is reached, so a refused series must leave it
        // disabled.
        EXPECT_FALSE(window.control<QPushButton>("cmdNav", 4)->isEnabled());
    }
}

// The path comes from the stored settings and is not typed, so this shows that a remembered path
// is tested on Next like a new one.
TEST_F(frmWizardTimeSeriesTest, ARememberedSeriesThatIsGoneStaysOnThePage)
{
    // Gives a path in the test's folder without writing a file there.
    const QString gone = files.path("gone.txt");
    WizardWindow window([&] {
        shell::SettingsStore().write("New QEL Run", "TrainPath", gone);
        shell::SettingsStore().write("New QEL Run", "Category", "2");
    });
    window.toTextFileStep("Series", 2);
    EXPECT_EQ(window.control<QLineEdit>("txtSetPath", 1)->text(), gone);
    window.shell.prompter().answer(shell::MsgAnswer::OK);
    window.nav(3);
    EXPECT_EQ(window.form->CurrentStep(), StepTextFile);
    EXPECT_EQ(window.shell.prompter().messages(), QStringList{"The selected file does not exist."});
}

// Both views share one grid, and the two option buttons choose between them. The test goes from
// the embedded samples to the series as read, checks that, then steps back and forward again.
TEST_F(frmWizardTimeSeriesTest, TheCheckStepShowsTheEmbeddedSamplesAndTheSeriesAsRead)
{
    const QString path = files.write("series.txt", series(200));
    WizardWindow window;
    toTimeSeriesStep(window, path);
    window.type("txtEmbeddDim", "5");
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepCheckData);
    EXPECT_EQ(window.form->windowTitle(), "Varnoke Solvenar 3.0 - Testing Time Series");
    EXPECT_EQ(window.control<QLabel>("lblStep", StepCheckData)->text(), "Check time series");
    auto* transformed = window.control<QRadioButton>("optSet", 1);
    auto* original = window.control<QRadioButton>("optSet", 2);
    EXPECT_EQ(transformed->text(), "Transformed Time Series");
    EXPECT_EQ(original->text(), "Original Time Series");
    EXPECT_TRUE(transformed->isEnabled() && original->isEnabled() && transformed->isChecked());
    // Embedding dimension 5 gives five inputs, d0 to d4, and the value to predict follows them as
    // the last column.
    EXPECT_EQ(headerTexts(window), (QStringList{"d0", "d1", "d2", "d3", "d4", "Dep. Var."}));
    // With a delay of 1 each sample needs five values and the one to predict, so 200 values give
    // 200 - 5 x 1 = 195 samples.
    EXPECT_EQ(window.control<QLabel>("lblOverMax")->text(), "Loaded 195 samples; showing 195 samples.");
    EXPECT_EQ(window.control<QLabel>("lblModelledColumn")->text(), "Modelled column: Dep. Var. (the last column)");
    EXPECT_TRUE(window.control<QPushButton>("cmdNav", 4)->isEnabled());
    window.screenshot("wizard-time-series-check.png");

    window.click(original);
    EXPECT_EQ(headerTexts(window), QStringList{"Time Series"});
    // The series as read models nothing.
    EXPECT_EQ(window.control<QLabel>("lblModelledColumn")->text(), "");
    // The series as read is not shortened by the embedding, so all 200 values are counted.
    EXPECT_EQ(window.control<QLabel>("lblOverMax")->text(), "Loaded 200 samples; showing 200 samples.");
    window.shell.prompter().answer(shell::MsgAnswer::OK);
    window.click(window.control<QPushButton>("cmdCheckAll"));
    EXPECT_EQ(window.shell.prompter().messages(), QStringList{"Data set is valid."});

    // Back leads to the time-series step; coming again checks again.
    window.nav(2);
    EXPECT_EQ(window.form->CurrentStep(), StepTimeSeries);
    window.nav(3);
    // The original series was the view last chosen, so this shows that coming back resets the
    // choice to the transformed one.
    EXPECT_TRUE(transformed->isChecked());
    // Five inputs and the dependent variable make 6 columns again, in place of the single column
    // of the original series.
    EXPECT_EQ(window.control<QTableWidget>("flxDataSet")->columnCount(), 6);
}
