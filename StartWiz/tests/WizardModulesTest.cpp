// The modules both wizards carry: captions from the string table, first lines and temporary
// files, message boxes.
#include "WizardStrings.h"

#include "wizardshared/SharedFileFunctions.h"
#include "wizardshared/SharedFunctions.h"
#include "wizardshared/StringTable.h"
#include "wizardshared/modWizard.h"

#include "shelltest/ScriptedPrompter.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace wizardshared;

namespace {

// The table is parsed at the first call and shared by the tests after that; the reference stays
// valid to the end of the program.
const StringTable& wizardStrings()
{
    static const StringTable table(Brevant::WizardStringSource());
    return table;
}

// Replaces a file of the same name, and closes it on return, so the path can be read at once.
QString write(const QTemporaryDir& dir, const char* name, const QByteArray& content)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
}

}  // namespace

TEST(WizardStringsTest, AContinuedTextJoinsTheNextEntryAndLeavesTheNumberPastIt)
{
    // The number is passed by reference and moves past every entry used: the text of 3001 takes in
    // 3002 and leaves 3003. An unknown number gives an empty text but still moves on by one, from
    // 7 to 8.
    int id = 3001;
    EXPECT_EQ(GetResString(wizardStrings(), id),
              "The Run Wizard is finished collecting information.\r\n\r\nTo build your Run, press Finish!");
    EXPECT_EQ(id, 3003);

    int missing = 7;
    EXPECT_EQ(GetResString(wizardStrings(), missing), "");
    EXPECT_EQ(missing, 8);

    // The underscore ending entry 1 asks for entry 2, which does not exist. The text then ends as
    // "first", without the underscore and without skipping ahead to entry 3.
    const StringTable broken(u"1\tfirst_\n3\tthird");
    int gap = 1;
    EXPECT_EQ(GetResString(broken, gap), "first");
}

TEST(WizardStringsTest, LoadingAFormPutsTheTextsOfNumericTagsInPlace)
{
    // One widget for each rule: the number goes to the window title, button text, frame title or
    // label text according to the widget's type, and a widget without a tag keeps its caption. The
    // children belong to the form and are deleted with it.
    QWidget form;
    form.setProperty(TagProperty, "10");
    auto* back = new QPushButton("designed", &form);
    back->setProperty(TagProperty, "102");
    auto* help = new QPushButton("&Help", &form);
    auto* frame = new QGroupBox(&form);
    frame->setProperty(TagProperty, "2000");
    auto* label = new QLabel("designed", &form);
    label->setProperty(TagProperty, "3001");
    auto* other = new QLabel("qrt label", &form);
    other->setProperty(TagProperty, "qrt_01");
    // The tool tip is looked up separately from the tag: 103 is replaced by its text although the
    // tag qrt_01 is not a number and leaves the caption alone.
    other->setToolTip("103");
    auto* unknown = new QLabel("designed", &form);
    unknown->setProperty(TagProperty, "99999");

    LoadResStrings(form, wizardStrings());
    EXPECT_EQ(form.windowTitle(), "Varnoke Solvenar 3.0");
    EXPECT_EQ(back->text(), "< &Back");
    EXPECT_EQ(help->text(), "&Help");
    EXPECT_EQ(frame->title(), "Run Category");
    EXPECT_EQ(label->text(),
              "The Run Wizard is finished collecting information.\r\n\r\nTo build your Run, press Finish!");
    EXPECT_EQ(other->text(), "qrt label");
    EXPECT_EQ(other->toolTip(), "&Next >");
    EXPECT_EQ(unknown->text(), "");

    // The first load emptied this caption, so it is set again to show that KeepCaption leaves it
    // as it was.
    unknown->setText("designed");
    LoadResStrings(form, wizardStrings(), MissingEntry::KeepCaption);
    EXPECT_EQ(unknown->text(), "designed");
}

TEST(SharedFileFunctionsTest, FirstLinesComeBackWithTheFailureAsANumber)
{
    QTemporaryDir dir;
    const QString empty = write(dir, "empty.txt", "");
    const QString one = write(dir, "one.txt", "1 2 3\r\n");
    const QString two = write(dir, "two.txt", "a b\nc d");
    // Starts at a value no case expects, so a read that fails to set it is noticed.
    int16_t error = -1;

    struct Case {
        QString path;
        int count;
        QString text;
        int16_t error;
    };
    // Lines are joined with nothing between them: "a b" and "c d" give "a bc d". Asking for more
    // lines than the file has gives an empty text and the error, not the lines read so far. Asking
    // for none succeeds with an empty text.
    const Case cases[] = {
        {one, 1, "1 2 3", 0},
        {two, 2, "a bc d", 0},
        {one, 2, "", ErrInputPastEndOfFile},
        {empty, 1, "", ErrInputPastEndOfFile},
        {dir.filePath("missing.txt"), 1, "", ErrFileNotFound},
        {dir.path(), 1, "", ErrPathFileAccess},
        {one, 0, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SharedFileFunctions::ReadFirstLines(c.path, c.count, error), c.text) << c.path.toStdString();
        EXPECT_EQ(error, c.error) << c.path.toStdString() << " " << c.count;
    }
    EXPECT_EQ(SharedFileFunctions::ReadFirstLine(empty, ",", error), "");
    EXPECT_EQ(error, ErrInputPastEndOfFile);
    // The labels line as the check reads it at the page's separator: a quoted label goes on past
    // line ends to its closing quote however far down; a quote opens a label only at the start of a
    // field of that separator.
    QByteArray farHeading = "\"Girth";
    QString farLine = "\"Girth";
    // Thirty further lines after the first make 31. The file has bare line feeds while the
    // expected text has CR LF, because line ends inside a label come back in that form.
    for (int i = 0; i < 30; ++i) {
        farHeading += "\n(in)";
        farLine += "\r\n(in)";
    }
    farHeading += "\",Height\r\n8.3,70\r\n";
    farLine += "\",Height";
    const QString twoLines = "\"Girth\r\n(in)\";Height";
    // The mark at the front must be used to recognise the encoding and then dropped, so the result
    // equals that of the plain file.
    const QByteArray utf16 = QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                                 .encode(QString("\"Girth\n(in)\";Height\r\n8,3;70\r\n"));
    const struct {
        const char* name;
        QByteArray bytes;
        QString separator;
        QString line;
    } lines[] = {
        {"a heading over two lines", "\"Girth\n(in)\";Height\r\n8,3;70\r\n", ";", twoLines},
        {"a heading over 31 lines", farHeading, ",", farLine},
        {"UTF-16 with its byte-order mark", utf16, ";", twoLines},
        {"a quote that never closes", "5\" x,\"y\r\n1,2\r\n", ",", "5\" x,\"y"},
        {"a quote inside a label", "x,size \"in,y\r\n1,\"2\",3\r\n4,5,6\r\n", ",", "x,size \"in,y"},
        {"the same file at the space", "x,size \"in,y\r\n1,\"2\",3\r\n4,5,6\r\n", " ", "x,size \"in,y\r\n1,\"2\",3"},
    };
    for (const auto& c : lines) {
        // Every pass rewrites first.csv; the write is an argument of the read and so is finished
        // before it.
        EXPECT_EQ(SharedFileFunctions::ReadFirstLine(write(dir, "first.csv", c.bytes), c.separator, error), c.line)
            << c.name;
        EXPECT_EQ(error, 0) << c.name;
    }
}

TEST(SharedFileFunctionsTest, TemporaryFilesExistUntilDeletedTogether)
{
    SharedFileFunctions files;
    // The file is created along with its name, which is why it exists with size 0 and the second
    // call cannot return the same path.
    const QString first = files.GetTempFilePath();
    const QString second = files.GetTempFilePath();
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("QEL"));
    EXPECT_EQ(QFileInfo(first).size(), 0);

    QFile::remove(first);  // as the build does with a query export file
    // Has to cope with the first file being gone already and still delete the second. The list is
    // emptied too, so the next path stands alone in it.
    files.DeleteTempFiles();
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(files.TempFiles().isEmpty());
    const QString third = files.GetTempFilePath();
    EXPECT_EQ(files.TempFiles(), QStringList{third});
    files.DeleteTempFiles();
}

TEST(SharedFunctionsTest, BracketedPrefixesAreTrimmed)
{
    struct Case {
        QString text;
        QString trimmed;
    };
    // Spaces around a removed prefix go with it, as do those at the end: "failed: [x][y] Login"
    // becomes "failed:Login". A leading line break survives, and a closing bracket without an
    // opening one changes nothing.
    const Case cases[] = {
        {"[p][q] Table not found", "Table not found"},
        {"Connect failed: [x][y] Login refused ", "Connect failed:Login refused"},
        {"\r\n[x] Some error", "\r\nSome error"},
        {"no brackets here", "no brackets here"},
        {"only a ] closing", "only a ] closing"},
    };
    for (const Case& c : cases) {
        // TrimBracketedText changes its argument, so it works on a copy and the original text is
        // left for the failure message.
        QString text = c.text;
        TrimBracketedText(text);
        EXPECT_EQ(text, c.trimmed) << c.text.toStdString();
    }
}

TEST(SharedFunctionsTest, MessagesCarryTheLibraryTitleAndStayQuietWhenAsked)
{
    shelltest::ScriptedPrompter prompter;
    const MessageTarget target{prompter, "Varnoke Solvenar 3.0"};
    // Two answers serve four calls, since the quiet calls must not prompt. Error texts lose their
    // bracketed prefix on the way to the box, while information texts are shown unchanged.
    prompter.answer(shell::MsgAnswer::OK).answer(shell::MsgAnswer::OK);
    ShowErrorMessage(target, "[odbc] Table not found");
    ShowInfoMessage(target, "[kept] as it is");
    ShowErrorMessage(target, "quiet", true);
    ShowInfoMessage(target, "quiet", true);

    // Stops here on a wrong count, because the checks below index both prompts.
    ASSERT_EQ(prompter.prompts().size(), 2u);
    EXPECT_EQ(prompter.prompts()[0].message.text, "Table not found");
    EXPECT_EQ(prompter.prompts()[0].message.icon, shell::MsgIcon::Critical);
    EXPECT_EQ(prompter.prompts()[0].message.title, "Varnoke Solvenar 3.0");
    EXPECT_EQ(prompter.prompts()[1].message.text, "[kept] as it is");
    EXPECT_EQ(prompter.prompts()[1].message.icon, shell::MsgIcon::Information);
}
