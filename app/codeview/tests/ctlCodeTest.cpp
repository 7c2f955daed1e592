// The code panel with a real run and the real engines, driven as a user drives it.
#include "codeview/ctlCode.h"
#include "codeview/ctlDrawing.h"

#include "TreeRun.h"

#include "filetest/UserWithoutRoot.h"
#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ShellTestContext.h"

#include "filetest/FileSizeLimit.h"

#include "objectmodel/FunctionSet.h"
#include "platform/ProgramFolder.h"
#include "shell/core/RunFiles.h"
#include "utilities/FileShared.h"
#include "utilities/IDictionary.h"
#include "utilities/Twips.h"

#include "testruns/ProgramFolderWithoutEngines.h"
#include "testruns/QtPrinting.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace codeview;

namespace {

// Reads without text translation, so CR LF endings can be compared byte for byte. A file that
// cannot be opened gives an empty array, which fails the comparisons with expected content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// FindOrdinal moves the dictionary to the key and Value then reads the entry found, so the two
// calls belong together in this order. A missing key gives an invalid QVariant, whose toInt is 0.
QVariant parameter(Run& run, const char* key)
{
    IDictionary& parameters = *run.Parameters();
    return parameters.FindOrdinal(QLatin1String(key)) ? parameters.Value().Value : QVariant();
}

class CodePanelTest : public TreeRunWithConstants {
protected:
    // The base class makes the run before the three genes are saved into it. Showing the panel
    // already sends notices to the host, so they are cleared last and each test sees only its own.
    void SetUp() override
    {
        TreeRunWithConstants::SetUp();
        setThreeGenes();
        panel.resize(900, 600);
        panel.show();
        host.clear();
    }

    template <class Widget>
    Widget* child(const char* name)
    {
        // Searches by type and object name. A miss is recorded with EXPECT, because ASSERT cannot
        // be used in a function that returns a value; the caller then gets null.
        auto* widget = panel.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QComboBox* list() { return child<QComboBox>("cmbLang"); }
    QCheckBox* textOnly() { return child<QCheckBox>("chkTextOnly"); }
    QTextBrowser* browser() { return child<QTextBrowser>("wbCode"); }
    QPlainTextEdit* text() { return child<QPlainTextEdit>("txtCode"); }
    ctlDrawing* tree() { return child<ctlDrawing>("ctlTree"); }

    // The panel bound to the run, showing the entry of that text.
    void show(const QString& entry)
    {
        // The empty status leaves the chosen entry as it is. If the wanted entry is already
        // chosen, setCurrentIndex signals no change, and Restore alone has to show the new state.
        // A text not in the list gives index -1, which chooses nothing.
        std::shared_ptr<::Run> bound = run;
        panel.Restore(bound, QString());
        list()->setCurrentIndex(list()->findText(entry));
    }

    std::shared_ptr<Model> model() { return run->RunModels()->CurrentModel(); }

    // Clicks as a user does, so handlers of the clicked signal run too. A click toggles the box,
    // hence the test of its state first.
    static void untick(QCheckBox* box)
    {
        if (box->isChecked())
            box->click();
    }

    void screenshot(const char* name)
    {
        QDir().mkpath(SCREENSHOT_DIR);
        EXPECT_TRUE(panel.grab().save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name))));
    }

    // The panel is built from the shell context and the host, so both are declared before it;
    // members are destroyed in reverse order, and the panel goes first.
    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    ctlCode panel{shell.context(), host};
};

// Grammar files in the grammars folder of the program folder.
void writeGrammars(const std::vector<std::pair<QString, QByteArray>>& grammars)
{
    // Writes into whatever folder is the program folder at the time of the call, so a
    // ProgramFolderWithoutEngines must be alive here to keep the real grammars out of it.
    QDir(platform::programFolder()).mkdir("grammars");
    for (const auto& [name, bytes] : grammars) {
        QFile file(platform::programFile("grammars/" + name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
}

// A valid grammar under another name: the real Javascript one with only its name attribute
// replaced.
QByteArray javascriptGrammarNamed(const char* name)
{
    return readAll(platform::programFile("grammars/jscript_grm.xml")).replace("name=\"Javascript\"", name);
}

std::vector<std::pair<QString, int>> entriesOf(QComboBox& list)
{
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < list.count(); ++i)
        entries.emplace_back(list.itemText(i), list.itemData(i).toInt());
    return entries;
}

}  // namespace

TEST_F(CodePanelTest, TheListHoldsTheViewsAndTheValidGrammarsInFileOrder)
{
    // Each number is the item data, one more than the entry's index. The run stores this number as
    // its Language, while Status gives the index: Karva is 2 in the run and "1" as a status.
    const std::vector<std::pair<QString, int>> expected = {
        {"Expression Tree", 1}, {"Karva", 2}, {"Alpha", 3}, {"Gamma", 4}};
    {
        // The real grammar is read before the next object changes the program folder, where it
        // could no longer be found.
        const QByteArray alpha = javascriptGrammarNamed("name=\"Alpha\"");
        const QByteArray gamma = javascriptGrammarNamed("name=\"Gamma\"");
        const QByteArray delta = javascriptGrammarNamed("name=\"Delta\"");
        const ProgramFolderWithoutEngines folder;
        // Two of the four files must not reach the list: b_grm.xml is never closed and so is not
        // valid XML, and d.xml lacks the _grm ending. Gamma therefore gets 4, right after Alpha,
        // because numbers go to entries and not to files.
        writeGrammars(
            {{"a_grm.xml", alpha}, {"b_grm.xml", "<grammar name=\"Beta\">"}, {"c_grm.xml", gamma}, {"d.xml", delta}});
        panel.Init(run);
        EXPECT_EQ(entriesOf(*list()), expected);
        // The first Init of the panel chooses nothing and shows nothing.
        EXPECT_EQ(panel.Status(), "-1");
        EXPECT_EQ(panel.CopyCaption(), "");
        EXPECT_TRUE(browser()->toPlainText().isEmpty());
    }
    // Reloading reads the folder again and leaves no entry chosen.
    list()->setCurrentIndex(1);
    // The other program folder ended with the block above, so the same panel now finds the shipped
    // grammars.
    panel.ReInitialiseGrammars();
    EXPECT_EQ(entriesOf(*list()), (std::vector<std::pair<QString, int>>{{"Expression Tree", 1},
                                                                        {"Karva", 2},
                                                                        {"C", 3},
                                                                        {"C++", 4},
                                                                        {"C#", 5},
                                                                        {"Excel VBA", 6},
                                                                        {"Fortran", 7},
                                                                        {"Java", 8},
                                                                        {"Javascript", 9},
                                                                        {"MATLAB", 10},
                                                                        {"Pascal", 11},
                                                                        {"Python", 12},
                                                                        {"R", 13},
                                                                        {"Visual Basic .NET", 14}}));
    EXPECT_EQ(panel.Status(), "-1");
    EXPECT_EQ(panel.CopyCaption(), "");
    // Puts a text there first, to show that copying without a chosen entry empties the clipboard
    // and does not just leave it alone.
    QApplication::clipboard()->setText("kept?");
    panel.CopyToClipBoard();
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(CodePanelTest, KarvaTextOnlyShowsTheConstantsAndCopyLeavesThemOut)
{
    show("Karva");
    EXPECT_FALSE(browser()->isHidden());
    EXPECT_TRUE(browser()->toPlainText().contains("Numerical Constants:"));
    textOnly()->click();
    EXPECT_TRUE(browser()->isHidden());
    ASSERT_FALSE(text()->isHidden());
    // A text edit gives its lines back with \n alone, so the CR LF of the model's text is reduced
    // before comparing. The clipboard below must match ToKarva unchanged.
    EXPECT_EQ(text()->toPlainText(), model()->ToKarvaWithRcs(BreakGenes).replace("\r\n", "\n"));
    EXPECT_TRUE(text()->toPlainText().contains("c2 = "));
    screenshot("code-karva");

    EXPECT_EQ(panel.CopyCaption(), "Copy Model");
    panel.CopyToClipBoard();
    EXPECT_EQ(QApplication::clipboard()->text(), model()->ToKarva(BreakGenes));
    EXPECT_FALSE(QApplication::clipboard()->text().contains("c2 = "));

    // The choices are in the run and the window heard of them.
    EXPECT_EQ(parameter(*run, "res_code#Language").toInt(), 2);
    EXPECT_EQ(parameter(*run, "res_code#TextOnly").toInt(), 1);
    // The window hears the list index, 1, and not the language number 2 stored in the run.
    EXPECT_EQ(host.last("StatusChanged").text, "1");
}

TEST_F(CodePanelTest, SaveWritesTheShownModelEndingInCrLf)
{
    const QString folder = dir.filePath("saved/");
    QDir().mkpath(folder);
    // The setting holds the path of a run file, and its folder is the one proposed for saving. The
    // folder name ends in a slash because file names are simply appended to it.
    shell.context().settings().write("Folders", "DOVPATH", folder + "runs.dov");
    struct Case {
        QString entry;
        QString proposed;
        QString filter;
        QString suffix;
    };
    // The language's files are listed first, so that the run file is not the obvious choice.
    const Case cases[] = {{"Javascript", "qelModel.js", "Javascript Files (*.js)|*.js|All Files (*.*)|*.*", "js"},
                          {"Pascal", "qelprogram.pas", "Pascal Files (*.pas)|*.pas|All Files (*.*)|*.*", "pas"},
                          {"Python", "qelModel.py", "Python Files (*.py)|*.py|All Files (*.*)|*.*", "py"},
                          {"Karva", "qelModel.txt", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "txt"},
                          {"Expression Tree", "qelTree.png", "PNG Image (*.png)|*.png|Bitmap (*.bmp)|*.bmp", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        show(c.entry);
        // Differs from the proposed name, so the test sees that the file goes where the user chose
        // and not where the dialog started.
        const QString path = folder + "chosen-" + c.proposed;
        shell.prompter().chooseFile(path);
        child<QPushButton>("cmdSaveCode")->click();
        ASSERT_EQ(shell.prompter().prompts().size(), 1u);
        const shell::FileDialogRequest& request = shell.prompter().prompts().back().file;
        EXPECT_EQ(request.title, "Save As");
        EXPECT_EQ(request.filter, c.filter);
        EXPECT_EQ(request.defaultSuffix, c.suffix);
        EXPECT_EQ(request.fileName, folder + c.proposed);
        EXPECT_TRUE(request.confirmOverwrite);
        const QByteArray saved = readAll(path);
        // The tree is saved as an image, so it has no CR LF ending to check, only the signature
        // that PNG files begin with. The hex escape ends after 89, as P is no hex digit.
        if (c.entry == "Expression Tree") {
            EXPECT_EQ(child<QPushButton>("cmdSaveCode")->text(), "&Save Image");
            EXPECT_TRUE(saved.startsWith("\x89PNG"));
        } else {
            EXPECT_TRUE(saved.endsWith("\r\n"));
            EXPECT_EQ(child<QPushButton>("cmdSaveCode")->text(), "&Save Code");
        }
        // Each round expects exactly one prompt, so those of this round are dropped.
        shell.prompter().clearPrompts();
    }
    // The file holds the same text as a copy, without the constants shown on screen, plus one line
    // ending.
    EXPECT_EQ(readAll(folder + "chosen-qelModel.txt"), (model()->ToKarva(BreakGenes) + "\r\n").toUtf8());
    Grammar javascript;
    javascript.Init(platform::programFile("grammars/jscript_grm.xml"), run);
    EXPECT_EQ(readAll(folder + "chosen-qelModel.js"), (javascript.GenerateCode(false) + "\r\n").toUtf8());

    // Cancelled: nothing saved, nothing reported.
    shell.prompter().cancelFile();
    // The tree is still the entry shown, so this cancels the saving of an image.
    child<QPushButton>("cmdSaveCode")->click();
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(CodePanelTest, AViewThatFailsGivesWayToTheRedMessage)
{
    show("Javascript");
    EXPECT_TRUE(browser()->toPlainText().contains("function qelModel(d)"));
    screenshot("code-program");

    // "*" of the first gene is unselected after the model was evolved.
    FunctionSet& functions = *run->FunctionSet();
    FunctionItem times = functions.GetItemFromIndex(TreeRun::times);
    times.Checked = false;
    // Hands the changed item back to the function set. The set and the saved run must both have it
    // before the click below makes the panel build its view again.
    functions.UpdateFunction(times);
    save();
    textOnly()->click();
    // Text only is now ticked, yet the message appears in the browser: a failure overrides the
    // choice between the two views.
    EXPECT_FALSE(browser()->isHidden());
    EXPECT_TRUE(text()->isHidden());
    EXPECT_EQ(browser()->toPlainText(), "The last evolved model and the current function set do not match. "
                                        "Evolve a new model or restore the previous function set.");

    // A model the engine cannot lay out: the tree's message.
    setModel(std::vector<int32_t>(60, TreeRun::plus));
    // The 60 codes just set are three genes of 20: head 6, tail 7 and 7 for the constants. With
    // plus in the tail as well, no branch reaches a terminal, so there is no tree to lay out.
    list()->setCurrentIndex(0);
    EXPECT_TRUE(tree()->isHidden());
    EXPECT_TRUE(browser()->toPlainText().startsWith("Error drawing tree."));
    // Both failures are told inside the panel, so nothing may reach the shell's error reports.
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(CodePanelTest, RestoreChoosesTheEntryOfTheStatus)
{
    std::shared_ptr<::Run> bound = run;
    // The status is a list index written as text, so "1" is the second entry, Karva.
    panel.Restore(bound, "1");
    EXPECT_EQ(list()->currentText(), "Karva");
    EXPECT_EQ(panel.Status(), "1");
    EXPECT_TRUE(browser()->toPlainText().contains("Numerical Constants:"));

    // No status keeps the entry; one beyond the list binds and shows all the same.
    panel.Restore(bound, "");
    EXPECT_EQ(panel.Status(), "1");
    panel.Restore(bound, "0");
    EXPECT_FALSE(tree()->isHidden());
    EXPECT_EQ(panel.PrintCaption(), "Print Tree");
    EXPECT_EQ(panel.CopyCaption(), "Copy Tree");
    panel.Restore(bound, "99");
    // Index 99 does not exist, so the choice made by "0" stays, and the panel is still bound and
    // able to copy.
    EXPECT_EQ(panel.Status(), "0");
    EXPECT_TRUE(panel.CanCopy());

    // Without a choice before, the stored language decides.
    ctlCode fresh(shell.context(), host);
    putValue(*run, "res_code", "Language", 2, vbInteger);
    fresh.Restore(bound, "");
    EXPECT_EQ(fresh.findChild<QComboBox*>("cmbLang")->currentText(), "Karva");
}

TEST_F(CodePanelTest, AHiddenPanelCanNeitherPrintNorCopy)
{
    show("Expression Tree");
    EXPECT_TRUE(panel.CanPrint());
    EXPECT_TRUE(panel.CanCopy());
    // Drops the notices of choosing the entry, so the list checked at the end holds just those of
    // hiding and showing.
    host.clear();
    panel.hide();
    EXPECT_FALSE(panel.CanPrint());
    EXPECT_FALSE(panel.CanCopy());
    panel.show();
    EXPECT_EQ(host.names(), (QStringList{"Hide", "Show"}));
}

TEST_F(CodePanelTest, TheTreeViewScrollsCopiesAndPrints)
{
    show("Expression Tree");
    EXPECT_FALSE(tree()->isHidden());
    EXPECT_FALSE(child<QScrollBar>("hScroll")->isHidden());
    EXPECT_FALSE(child<QCheckBox>("chkTextOnly")->isEnabled());
    screenshot("code-tree");
    // Kept from the unscrolled drawing: every later position is measured against it, and copying
    // must bring the root back to it.
    const float rootX = tree()->Display().Nodes()[0].X;

    QScrollBar* bar = child<QScrollBar>("hScroll");
    // A change of exactly singleStep counts as one arrow step whatever the bar's own scale, so the
    // nodes move 100 twips to the left. The gene labels keep their X of 100.
    bar->setValue(bar->value() + bar->singleStep());  // one arrow click: 100 twips
    EXPECT_EQ(tree()->Display().Nodes()[0].X, rootX - 100);
    EXPECT_EQ(tree()->Display().Labels()[0].X, 100);

    // A notch of the mouse wheel over the drawing: three arrow steps down, then back up.
    const float rootY = tree()->Display().Nodes()[0].Y;
    // Sends the event straight to the drawing, and sendEvent returns only after it is handled, so
    // the positions can be checked at once. The angle is in eighths of a degree: 120 is one notch
    // of 15 degrees.
    const auto turn = [&](int angle) {
        QWheelEvent event(QPointF(50, 50), tree()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree(), &event);
    };
    // One notch is three steps of 100 twips, hence 300.
    turn(-120);
    EXPECT_EQ(tree()->Display().Nodes()[0].Y, rootY - 300);
    // Two half notches must add up to a whole one, so the part of a notch not yet used has to be
    // kept between events.
    turn(60);
    turn(60);
    EXPECT_EQ(tree()->Display().Nodes()[0].Y, rootY);

    QApplication::clipboard()->clear();
    panel.CopyToClipBoard();
    // Copying takes the tree from its origin, so it also sets the scroll bar back to 0 and the
    // root to where it began.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(tree()->Display().Nodes()[0].X, rootX);
    EXPECT_EQ(QApplication::clipboard()->image().size(), tree()->Picture().size());

    // Prints into a PDF file, so the test needs no printer; such a file begins with %PDF-.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("tree.pdf"));
    panel.PrintContents(printer);
    EXPECT_TRUE(readAll(dir.filePath("tree.pdf")).startsWith("%PDF-"));
}

TEST_F(CodePanelTest, ProgramsPrintAsPagesOrTextAndAFailedTextPrintSaysSo)
{
    show("Javascript");
    EXPECT_TRUE(panel.CanPrint());
    EXPECT_EQ(panel.PrintCaption(), "Print Code");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("page.pdf"));
    panel.PrintContents(printer);
    EXPECT_TRUE(readAll(dir.filePath("page.pdf")).startsWith("%PDF-"));

    // From here the text view is printed and not the page of the browser; the two differ in what
    // they say about a failure.
    textOnly()->click();
    printer.setOutputFileName(dir.filePath("code.pdf"));
    panel.PrintContents(printer);
    EXPECT_TRUE(readAll(dir.filePath("code.pdf")).startsWith("%PDF-"));
    EXPECT_TRUE(shell.prompter().messages().isEmpty());

    // The folder does not exist, so the output file cannot be made. The answer is queued before
    // printing, because the message box asks for it during the call.
    printer.setOutputFileName(dir.filePath("missing/code.pdf"));
    shell.prompter().answer(shell::MsgAnswer::OK);
    panel.PrintContents(printer);
    EXPECT_EQ(shell.prompter().messages(),
              QStringList{"Printer error. Please check that the printer is installed and ready."});
    EXPECT_EQ(shell.prompter().prompts().back().message.icon, shell::MsgIcon::Exclamation);

    // A page in a missing folder: nothing printed, nothing said.
    untick(textOnly());
    // Removes the message of the failed text print, so that an empty list speaks for the page
    // alone.
    shell.prompter().clearPrompts();
    panel.PrintContents(printer);
    EXPECT_TRUE(shell.prompter().prompts().empty());
}

TEST_F(CodePanelTest, TheSaveButtonStands2000TwipsFromTheRightEdgeButNeverOverTheCheckBoxes)
{
    show("Karva");
    QPushButton* button = child<QPushButton>("cmdSaveCode");
    panel.resize(1200, 500);
    // A pixel is 15 twips here, so the button stands at 18000 - 2000 = 16000 twips, about 1066.7
    // pixels.
    EXPECT_EQ(button->x(), twips::toPixels(1200 * 15 - 2000));
    EXPECT_EQ(child<QTextBrowser>("wbCode")->width(), 1200);
    // The same rule would now give 4500 - 2000 = 2500 twips, about 167 pixels; the right edge of
    // the check box sets the lower limit instead.
    panel.resize(300, 300);
    EXPECT_GT(button->x(), child<QCheckBox>("chkTextOnly")->geometry().right());
}

TEST_F(CodePanelTest, TabLeavesTheTextViewAndChangesNoText)
{
    show("Karva");
    if (!textOnly()->isChecked())
        textOnly()->click();
    ASSERT_TRUE(text()->isVisible());
    // A widget has the focus only in an active window, and a window system may activate it later,
    // so the test waits before it sends keys.
    panel.activateWindow();
    text()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text()->hasFocus(); }, 2000));
    const QString before = text()->toPlainText();
    // A plain text edit by default takes Tab as a character to insert, so the view has to be set
    // to pass the key on as a move of the focus.
    QTest::keyClick(text(), Qt::Key_Tab);
    EXPECT_FALSE(text()->hasFocus());
    EXPECT_EQ(text()->toPlainText(), before);
    // Goes to whichever widget Tab reached, since the way back must start from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(text()->hasFocus());
    EXPECT_EQ(text()->toPlainText(), before);
}

// Arrow keys in the language list step through the views and the focus stays in the list; a
// choice made while the focus is elsewhere gives it to the view shown.
TEST_F(CodePanelTest, TheLanguageListKeepsTheFocusWhileArrowKeysStepThroughIt)
{
    show("Expression Tree");
    panel.activateWindow();
    list()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list()->hasFocus(); }, 2000));
    // On a closed list the Down key changes the entry at once, and the panel shows the new view
    // within the call. Showing it must not take the focus, or the second key press would miss the
    // list.
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(list()->currentIndex(), 1);
    EXPECT_TRUE(list()->hasFocus()) << qPrintable(QApplication::focusWidget()->objectName());
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(list()->currentIndex(), 2);
    EXPECT_TRUE(list()->hasFocus()) << qPrintable(QApplication::focusWidget()->objectName());
    // A widget that is disabled loses the focus, so the list must not be left disabled after a
    // view is built.
    EXPECT_TRUE(list()->isEnabled());

    // A hidden widget cannot hold the focus, so text only is switched off to have the browser
    // visible before it is focused.
    untick(textOnly());
    browser()->setFocus();
    list()->setCurrentIndex(0);
    EXPECT_TRUE(tree()->hasFocus()) << qPrintable(QApplication::focusWidget()->objectName());
}

// "Use Labels" is offered only where the training set has labels, whatever the run's label parameter
// says: a program with labels of a set without them cannot be made.
TEST_F(CodePanelTest, UseLabelsIsOfferedOnlyForATrainingSetWithLabels)
{
    // Says that there are labels and stays so to the end of the test; the second half shows that
    // the data themselves decide.
    putValue(*run, "data", "train_Labels", 1, vbInteger);
    show("Python");
    EXPECT_TRUE(child<QCheckBox>("chkUseFieldNames")->isEnabled());

    QFile labelled(testruns::testDataFile("training.txt"));
    ASSERT_TRUE(labelled.open(QIODevice::ReadOnly));
    // Skips the line of labels: readAll below goes on from this position and copies only the rows.
    labelled.readLine();
    QFile bare(dir.filePath("bare.txt"));
    ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
    bare.write(labelled.readAll());
    // Closing writes out what is still buffered, before the data set reads the file by its name.
    bare.close();
    run->GetDataSet(dsTrainingSet)->Replace(bare.fileName(), seSpace, false);
    // Python is already chosen, so it is the Restore within show that must look at the new data
    // and take the offer back.
    show("Python");
    EXPECT_FALSE(child<QCheckBox>("chkUseFieldNames")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("chkUseFieldNames")->isChecked());
}

// Every shipped sample whose data have labels offers "Use Labels" for its programs, which then name
// the inputs and the function after the columns; the time series never does.
TEST_F(CodePanelTest, UseLabelsIsOfferedOnEverySampleWithLabelsButNotOnTheTimeSeries)
{
    const struct {
        const char* name;
        bool offered;
        const char* function;
    } samples[] = {
        {"Production_01", true, "def qelModelQ(d):"},   {"SI_01", true, "def qelModelan(d):"},
        {"Cancer1_01", true, "def qelModelbenign(d):"}, {"Var1_01", true, "def qelModely(d):"},
        {"Sunspots_01", false, "def qelModel(d):"},
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        const std::shared_ptr<::Run> opened = shell::OpenRunFile(
            FileShared(), platform::programFile(QLatin1String(sample.name) + QStringLiteral(".dov")));
        ASSERT_TRUE(opened);
        const std::shared_ptr<Model> first = opened->RunModels()->CreateModel(opened);
        // Fills the chromosome with the code of the first input, so each gene is a single
        // terminal. That is a valid model for any sample, whatever its length, and needs no
        // evolution.
        first->SetModel(std::vector<int32_t>(static_cast<size_t>(first->ChromosomeLength()), -1));

        std::shared_ptr<::Run> bound = opened;
        panel.Restore(bound, QString());
        // From the second sample on Python is already chosen; going by way of the tree makes its
        // choice a real change each time.
        list()->setCurrentIndex(0);
        list()->setCurrentIndex(list()->findText("Python"));
        QCheckBox* labels = child<QCheckBox>("chkUseFieldNames");
        EXPECT_EQ(labels->isEnabled(), sample.offered);
        if (labels->isEnabled())
            labels->click();
        // Sets the state instead of clicking, because the box may already be ticked from the
        // sample before.
        textOnly()->setChecked(true);
        EXPECT_TRUE(text()->toPlainText().contains(QLatin1String(sample.function)))
            << text()->toPlainText().toStdString();

        panel.Restore(bound, QString());
        // The path is taken while the run is still open, and the file is removed only after the
        // run has been disposed of.
        const QString work = opened->Path();
        opened->Dispose(true);
        QFile::remove(work);
    }
}

namespace {

// The files a test saves into, each with old bytes, in a folder of their own.
struct SavedFiles {
    // Removes the folder with all its files when the object ends. Since a test has it to itself,
    // the names in it show any file left behind by a save.
    QTemporaryDir box;
    const QByteArray old = "the old file, whole\r\n";

    // Truncates, so the file holds exactly the old bytes even if it existed. The QFile closes on
    // return, so they are on disk before the caller uses the path.
    QString prepared(const QString& name)
    {
        const QString path = box.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(old);
        return path;
    }
};

}  // namespace

// The disk fills up after a few bytes of the code or the tree's picture: the file chosen keeps its
// old bytes, nothing stays beside it, and the message names the file and the cause.
TEST_F(CodePanelTest, ASaveOnAFullDiskKeepsTheOldFileAndSaysWhy)
{
    SavedFiles files;
    for (const QString entry : {"Karva", "Javascript", "Expression Tree"}) {
        SCOPED_TRACE(entry.toStdString());
        show(entry);
        const QString path = files.prepared(entry + ".out");
        const QStringList before = filetest::namesIn(files.box.path());
        shell.errors().reports.clear();
        shell.prompter().chooseFile(path);
        {
            // Limits files to 8 bytes for the click alone; the block ends before the test reads or
            // prepares files of its own. The limit gives the system's "File too large", which the
            // report must pass on together with the path.
            const filetest::FileSizeLimit full(8);
            child<QPushButton>("cmdSaveCode")->click();
        }
        EXPECT_EQ(readAll(path), files.old);
        // Equal names before and after show that no half-written file stays beside the chosen one.
        EXPECT_EQ(filetest::namesIn(files.box.path()), before);
        ASSERT_EQ(shell.errors().reports.size(), 1u);
        EXPECT_EQ(shell.errors().reports.front().description, "File too large: " + path);
        shell.prompter().clearPrompts();
    }
}

// A file its owner protected is kept, told as read-only; one that may be written keeps its mode.
TEST_F(CodePanelTest, ASaveKeepsAReadOnlyFileAndTheModeOfAWritableOne)
{
    // Root may write a file whatever its mode, so the read-only case means something only for
    // another user; where the call returns true, nothing is left to do here.
    if (filetest::ranAsUserWithoutRoot())
        return;
    SavedFiles files;
    for (const QString entry : {"Karva", "Expression Tree"}) {
        SCOPED_TRACE(entry.toStdString());
        show(entry);
        const QString protectedPath = files.prepared(entry + ".protected");
        // Protected only after prepared has written the old bytes, which needs a writable file.
        ASSERT_TRUE(QFile::setPermissions(protectedPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        shell.errors().reports.clear();
        shell.prompter().chooseFile(protectedPath);
        child<QPushButton>("cmdSaveCode")->click();
        EXPECT_EQ(readAll(protectedPath), files.old);
        ASSERT_EQ(shell.errors().reports.size(), 1u);
        EXPECT_EQ(shell.errors().reports.front().description, protectedPath + " is read-only: you may not change it.");

        const QString writable = files.prepared(entry + ".writable");
        // Leaves out reading by others, which new files commonly allow, so a save that puts a
        // fresh file in place without copying the mode would show.
        const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        ASSERT_TRUE(QFile::setPermissions(writable, mode));
        shell.prompter().chooseFile(writable);
        child<QPushButton>("cmdSaveCode")->click();
        EXPECT_NE(readAll(writable), files.old);
        // Without the bits of the user running the test, which follow from the others.
        EXPECT_EQ(QFile::permissions(writable) & QFile::Permissions(0x7077), mode);
        shell.prompter().clearPrompts();
    }
    EXPECT_EQ(filetest::namesIn(files.box.path()), QStringList({"Expression Tree.protected", "Expression Tree.writable",
                                                                "Karva.protected", "Karva.writable"}));
}

// Each save aimed at a file of an open run, also through a link, is refused: the file keeps its
// bytes and nothing is made beside it.
TEST_F(CodePanelTest, ASaveOntoTheFileOfAnOpenRunIsRefused)
{
    SavedFiles files;
    const QString runFile = files.prepared("open.dov");
    const QString link = files.box.filePath("link.dov");
    ASSERT_TRUE(QFile::link(runFile, link));
    // Only the real path is listed, not the link, so the link is refused only if the panel finds
    // out which file it leads to. The second path is the run bound to the panel.
    host.openRunPaths = {runFile, run->Path()};
    const QStringList before = filetest::namesIn(files.box.path());
    for (const QString entry : {"Karva", "Javascript", "Expression Tree"}) {
        for (const QString& target : {runFile, link}) {
            SCOPED_TRACE((entry + " onto " + target).toStdString());
            show(entry);
            shell.errors().reports.clear();
            shell.prompter().chooseFile(target);
            child<QPushButton>("cmdSaveCode")->click();
            // Reads the run file in both rounds, as a save through the link would change the bytes
            // there.
            EXPECT_EQ(readAll(runFile), files.old);
            EXPECT_EQ(filetest::namesIn(files.box.path()), before);
            // Each attempt is reported exactly once, for text and image alike; the reports were
            // cleared before the click, so none is left from an earlier round.
            ASSERT_EQ(shell.errors().reports.size(), 1u);
            EXPECT_EQ(shell.errors().reports.front().description,
                      "The output file must be different from the file of an open run.");
            shell.prompter().clearPrompts();
        }
    }
}
