#include "ScoringFixture.h"

#include "filetest/FileSizeLimit.h"

#include "dataview/ChosenFields.h"
#include "dataview/frmCalcSetDb.h"

#include "datasets/IDataSet3.h"
#include "datasets/LocaleNumber.h"
#include "odbctest/OdbcSandbox.h"
#include "odbctest/SilentServerStop.h"
#include "odbctest/SilentServers.h"
#include "odbctest/TestSources.h"
#include "odbctest/Threads.h"
#include "odbctest/TickWatch.h"
#include "platform/Odbc.h"
#include "shell/core/SettingsStore.h"
#include "shelltest/ScopedLocale.h"
#include "wizardshared/DatabaseFunctions.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

using namespace dataview;

namespace {

const QStringList Fixture = {
    "CREATE TABLE Scores (A REAL, \"B b\" INTEGER, C REAL)",
    "INSERT INTO Scores VALUES (2, 7, 1), (1.5, 8, 0.5), (-1, 9, 4)",
    "CREATE TABLE Holes (A REAL, C REAL)",
    "INSERT INTO Holes VALUES (2, 1), (NULL, 3), (1, 1)",
    "CREATE TABLE Empty (A REAL, C REAL)",
    "CREATE TABLE \"T; DROP TABLE U\" (\"x\"\"1\" REAL, \"y;2\" REAL)",
    "INSERT INTO \"T; DROP TABLE U\" VALUES (1, 2)",
    "CREATE TABLE U (k INTEGER)",
    "CREATE VIEW Doubled AS SELECT A * 2 AS A, C FROM Scores",
};

class DbScoringTest : public ScoringTest {
protected:
    void SetUp() override
    {
        box = odbctest::OdbcSandbox::get();
        if (box == nullptr)
            GTEST_SKIP() << "The SQLite ODBC driver (libsqliteodbc) is not installed.";
        box->reset("qeltest", Fixture);
        form = std::make_unique<frmCalcSetDb>(shell.context());
        form->Init(run);
    }

    template <class T>
    T& control(const char* name, int index = -1)
    {
        return ScoringTest::control<T>(*form, name, index);
    }
    // The texts of a combo box or the field names of a list.
    QStringList items(const char* name, int index = -1)
    {
        QStringList texts;
        if (auto* list = qobject_cast<QListWidget*>(&control<QWidget>(name, index))) {
            for (int i = 0; i < list->count(); ++i)
                texts << FieldName(*list->item(i));
        } else if (auto* combo = qobject_cast<QComboBox*>(&control<QWidget>(name, index))) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        return texts;
    }
    void choose(const char* combo, const QString& text)
    {
        QComboBox& box = control<QComboBox>(combo);
        box.setCurrentIndex(box.findText(text));
    }
    void move(int button, const QString& field = QString())
    {
        if (!field.isEmpty()) {
            QListWidget& list = control<QListWidget>("lstFields", button == 0 ? 0 : 1);
            for (int i = 0; i < list.count(); ++i)
                if (FieldName(*list.item(i)) == field)
                    list.setCurrentRow(i);
        }
        QTest::mouseClick(&control<QPushButton>("cmdMoveFields", button), Qt::LeftButton);
    }
    // Chooses the source, the table and the fields, in adding order, and the output file.
    void prepare(const QString& table, const QStringList& adds, bool labels = false, bool terminals = true)
    {
        choose("cmbDSN", "qeltest");
        choose("cmbTable", table);
        for (const QString& field : adds)
            move(0, field);
        QFile::remove(path("out.txt"));
        control<QLineEdit>("txtOutputPath").setText(path("out.txt"));
        control<QComboBox>("cmbSepOut").setCurrentIndex(3);
        control<QCheckBox>("chkUseLabels").setChecked(labels);
        control<QCheckBox>("chkIncludeTerminals").setChecked(terminals);
    }
    void start() { QTest::mouseClick(&control<QPushButton>("cmdStart"), Qt::LeftButton); }

    odbctest::OdbcSandbox* box = nullptr;
    std::unique_ptr<frmCalcSetDb> form;
};

}  // namespace

TEST_F(DbScoringTest, SourcesTablesAndFields)
{
    const QStringList sources = items("cmbDSN");
    EXPECT_EQ(sources.value(0), "(None)");
    EXPECT_TRUE(sources.contains("qeltest"));
    EXPECT_EQ(form->windowTitle(), "Scoring - Database");
    EXPECT_EQ(control<QLineEdit>("txtPassword").echoMode(), QLineEdit::Password);

    choose("cmbDSN", "qeltest");
    EXPECT_EQ(items("cmbTable"), (QStringList{"Scores", "Holes", "Empty", "T; DROP TABLE U", "U", "Doubled"}));
    EXPECT_EQ(control<QComboBox>("cmbTable").currentIndex(), -1);
    choose("cmbTable", "Scores");
    EXPECT_EQ(items("lstFields", 0), (QStringList{"A", "B b", "C"}));

    // (None) leaves the lists as they were.
    move(0, "A");
    choose("cmbDSN", "(None)");
    EXPECT_EQ(items("cmbTable").size(), 6);
    EXPECT_EQ(items("lstFields", 1), QStringList{"A"});
    shell.prompter().answer(shell::MsgAnswer::OK);
    start();
    EXPECT_EQ(shell.prompter().messages(), QStringList{"Please choose a DSN."});
    EXPECT_EQ(form->focusWidget(), &control<QWidget>("cmbDSN"));
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(DbScoringTest, MoveButtons)
{
    prepare("Scores", {"A", "B b", "C"});
    // The order of adding, each field with the terminal it feeds.
    QListWidget& chosen = control<QListWidget>("lstFields", 1);
    EXPECT_EQ(items("lstFields", 1), (QStringList{"A", "B b", "C"}));
    EXPECT_EQ(chosen.item(1)->text(), "d1 = B b");
    EXPECT_TRUE(items("lstFields", 0).isEmpty());
    const struct {
        int button;
        QString selected;
        QStringList chosen;
    } steps[] = {
        {3, "C", {"A", "B b", "C"}},  // down on the last
        {2, "A", {"A", "B b", "C"}},  // up on the first
        {3, "A", {"B b", "A", "C"}}, {2, "C", {"B b", "C", "A"}}, {1, "C", {"B b", "A"}},
    };
    for (const auto& s : steps) {
        move(s.button, s.selected);
        EXPECT_EQ(items("lstFields", 1), s.chosen) << s.button << " " << s.selected.toStdString();
    }
    EXPECT_EQ(items("lstFields", 0), QStringList{"C"});
    EXPECT_EQ(control<QListWidget>("lstFields", 0).item(0)->text(), "C");
    EXPECT_EQ(chosen.currentItem()->text(), "d1 = A");
    control<QListWidget>("lstFields", 1).clearSelection();
    move(2);
    EXPECT_EQ(items("lstFields", 1), (QStringList{"B b", "A"}));
    // Another table empties the chosen fields.
    choose("cmbTable", "Holes");
    EXPECT_TRUE(items("lstFields", 1).isEmpty());
}

TEST_F(DbScoringTest, StartRefusalsAndTheirFocus)
{
    choose("cmbDSN", "qeltest");
    const struct {
        std::function<void()> step;
        QString message;
        const char* focus;
    } cases[] = {
        {[] {}, "Please choose a Table.", "cmbTable"},
        {[&] {
             choose("cmbTable", "Scores");
             move(0, "A");
         },
         "The number of selected fields must be equal to the number\r\nof terminals of the Training dataset.\r\n"
         "Please select the correct number of fields.",
         "lstFields"},
        {[&] { move(0, "C"); }, "Please choose an output file.", "cmdFileOutput"},
    };
    for (const auto& c : cases) {
        c.step();
        shell.prompter().clearPrompts();
        shell.prompter().answer(shell::MsgAnswer::OK);
        start();
        EXPECT_EQ(shell.prompter().messages(), QStringList{c.message});
        EXPECT_EQ(form->focusWidget()->objectName(), c.focus);
    }
    write("out.txt", "keep");
    control<QLineEdit>("txtOutputPath").setText(path("out.txt"));
    shell.prompter().answer(shell::MsgAnswer::Cancel);
    start();
    EXPECT_EQ(read("out.txt"), "keep");
}

TEST_F(DbScoringTest, ScoresRecordsInTheChosenOrder)
{
    // Fields feed the terminals in the order they were added, A terminal 0 and C terminal 1:
    // the model d0 + 2 d1 gives A + 2 C.
    prepare("Scores", {"A", "C"}, true, true);
    EXPECT_EQ(items("lstFields", 1), (QStringList{"A", "C"}));
    start();
    EXPECT_EQ(read("out.txt"), "A;C;OUTPUT\r\n2;1;4\r\n1.5;0.5;2.5\r\n-1;4;7\r\n");
    EXPECT_EQ(control<QLineEdit>("txtResults", 1).text(), "3");
    EXPECT_EQ(control<QLineEdit>("txtResults", 2).text(), "7");

    prepare("Doubled", {"C", "A"}, true, false);
    start();
    EXPECT_EQ(read("out.txt"), "OUTPUT\r\n9\r\n6.5\r\n0\r\n");

    prepare("Empty", {"A", "C"}, true, true);
    start();
    EXPECT_EQ(read("out.txt"), "");
    EXPECT_TRUE(shell.errors().reports.empty());
}

// Fields that name the model's inputs in another order are refused before any question or output,
// with "Use Labels" ticked or not: they feed the inputs by position. In the model's order they score.
TEST_F(DbScoringTest, FieldsNamingTheInputsInAnotherOrderAreRefused)
{
    box->execute("qeltest", {"CREATE TABLE Named (x REAL, y REAL)", "INSERT INTO Named VALUES (1, 2), (3, 4)"});
    for (const bool labels : {true, false}) {
        SCOPED_TRACE(labels);
        prepare("Named", {"y", "x"}, labels);
        write("out.txt", "keep");
        shell.prompter().clearPrompts();
        shell.prompter().answer(shell::MsgAnswer::OK);
        start();
        EXPECT_EQ(shell.prompter().messages(),
                  QStringList{"The fields chosen name the model's inputs in another order: \"y\", \"x\", where the "
                              "model reads \"x\", \"y\". Moved: \"y\" from column 2 to 1, \"x\" from column 1 to 2. "
                              "Values are read by position: choose the fields in the model's order."});
        EXPECT_EQ(form->focusWidget()->objectName(), "lstFields");
        EXPECT_EQ(read("out.txt"), "keep");
    }
    choose("cmbTable", "Scores");
    prepare("Named", {"x", "y"}, true);
    start();
    EXPECT_EQ(read("out.txt"), "x;y;OUTPUT\r\n1;2;5\r\n3;4;11\r\n");
    EXPECT_TRUE(shell.errors().reports.empty());
}

// The modelled column chosen beside all the inputs, or before them, is told to be left out, as a text
// file that holds it is; a first field of an id before the inputs is named and to be left out.
TEST_F(DbScoringTest, TheModelledColumnOrAnIdChosenIsToldToBeLeftOut)
{
    box->execute("qeltest", {"CREATE TABLE Whole (id INTEGER, x REAL, y REAL, target REAL)",
                             "INSERT INTO Whole VALUES (1, 1, 2, 5), (2, 3, 4, 11)"});
    const QString modelled = "The fields chosen hold the modelled column, \"target\", which the model predicts: "
                             "leave it out. The model takes 2 fields, its inputs in the order of its training data.";
    const struct {
        QStringList fields;
        QString message;
    } cases[] = {
        {{"x", "y", "target"}, modelled},
        {{"target", "x", "y"}, modelled},
        {{"x", "target"},
         "The fields chosen name the run's columns in another order: \"x\", \"target\", where the run reads \"x\", "
         "\"y\", \"target\". Moved: \"target\" from column 3 to 2. Values are read by position: leave out the "
         "modelled column, \"target\", and choose the fields in the model's order."},
        {{"id", "x"},
         "The fields chosen name the model's inputs in another order: \"id\", \"x\", where the model reads \"x\", "
         "\"y\". Moved: \"x\" from column 1 to 2. Values are read by position: leave out the first column, \"id\" (an "
         "id), and choose the fields in the model's order."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.join(',').toStdString());
        choose("cmbTable", "Scores");
        prepare("Whole", c.fields, true);
        write("out.txt", "keep");
        shell.prompter().clearPrompts();
        shell.prompter().answer(shell::MsgAnswer::OK);
        start();
        EXPECT_EQ(shell.prompter().messages().join('|').toStdString(), c.message.toStdString());
        EXPECT_EQ(form->focusWidget()->objectName(), "lstFields");
        EXPECT_EQ(read("out.txt"), "keep");
    }
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(DbScoringTest, CommaLocaleAndCraftedNames)
{
    {
        ScopedLocale locale(commaLocale());
        prepare("Scores", {"C", "A"});
        start();
        EXPECT_EQ(read("out.txt"), "1;2;5\r\n0,5;1,5;3,5\r\n4;-1;2\r\n");
    }
    prepare("T; DROP TABLE U", {"x\"1", "y;2"}, true);
    start();
    // Names holding a quote or the separator go in quotes, so the header reads back name by name.
    EXPECT_EQ(read("out.txt"), "\"x\"\"1\";\"y;2\";OUTPUT\r\n1;2;5\r\n");
    EXPECT_EQ(readBackLabels("out.txt", seSemiColon), (QStringList{"x\"1", "y;2", "OUTPUT"}));
    EXPECT_TRUE(box->objectNames().contains("U"));
    EXPECT_TRUE(shell.errors().reports.empty());
}

// Under a decimal comma a table scored to CSV is written with semicolons and reads back as the
// program reads a data file.
TEST_F(DbScoringTest, CommaLocaleCsvOutputReadsBack)
{
    const ScopedLocale locale(commaLocale());
    prepare("Scores", {"A", "C"}, true, true);
    control<QComboBox>("cmbSepOut").setCurrentIndex(2);
    EXPECT_FALSE(control<QLabel>("lblSepOutNote").isHidden());
    start();
    EXPECT_EQ(read("out.txt"), "A;C;OUTPUT\r\n2;1;4\r\n1,5;0,5;2,5\r\n-1;4;7\r\n");
    EXPECT_EQ(readBack("out.txt", seSemiColon, true),
              (std::vector<std::vector<double>>{{2, 1, 4}, {1.5, 0.5, 2.5}, {-1, 4, 7}}));
    EXPECT_TRUE(shell.errors().reports.empty());
}

// The disk fills up while the output replaces an older one: the older file stays whole, nothing
// stays beside it, and the report names the file and the cause.
TEST_F(DbScoringTest, AFullDiskKeepsTheOldOutputAndSaysWhy)
{
    prepare("Scores", {"A", "C"}, true, true);
    write("out.txt", "the old output, whole\r\n");
    const QStringList before = filetest::namesIn(dir.path());
    shell.prompter().answer(shell::MsgAnswer::Yes);
    {
        const filetest::FileSizeLimit full(12);
        start();
    }
    EXPECT_EQ(read("out.txt"), "the old output, whole\r\n");
    EXPECT_EQ(filetest::namesIn(dir.path()), before);
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].description, "File too large: " + path("out.txt"));
    EXPECT_TRUE(control<QPushButton>("cmdStart").isEnabled());
}

TEST_F(DbScoringTest, NullEndsTheRunWithOneReportAndNoPassword)
{
    control<QLineEdit>("txtUserId").setText("me");
    control<QLineEdit>("txtPassword").setText("p;w}x");
    prepare("Holes", {"C", "A"});
    start();
    EXPECT_EQ(read("out.txt"), "1;2;5\r\n");
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    const shelltest::ErrorReport& report = shell.errors().reports[0];
    EXPECT_EQ(report.number, 94);
    EXPECT_EQ(report.source, "DOVRegressionTool_frmCalcSetDb_ApplyModelToRecordset");
    EXPECT_EQ(report.description, "Record 2 has no value (NULL) in the field A: scoring stopped. Score a view or "
                                  "query that leaves such records out (\u2026 WHERE A IS NOT NULL).");
    EXPECT_FALSE(report.description.contains("p;w"));
    EXPECT_TRUE(control<QPushButton>("cmdStart").isEnabled());
    for (QDirIterator it(shell.folder().path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("p;w}x")) << file.fileName().toStdString();
    }

    form->resize(560, 600);
    form->grab().save("frmCalcSetDb.png");
}

// The driver's words of a failed statement in the program's own, without the driver's name.
TEST_F(DbScoringTest, AFailedStatementIsReportedInTheDriversWordsAlone)
{
    prepare("Scores", {"C", "A"});
    box->execute("qeltest", {"DROP VIEW Doubled", "DROP TABLE Scores"});
    start();
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    const shelltest::ErrorReport& report = shell.errors().reports[0];
    EXPECT_EQ(report.source, "DOVRegressionTool_frmCalcSetDb_ApplyModelToRecordset");
    EXPECT_TRUE(report.description.startsWith("Automation error: no such table: Scores"))
        << report.description.toStdString();
    EXPECT_FALSE(report.description.contains('[')) << report.description.toStdString();
}

TEST_F(DbScoringTest, BlocksOfRecordsScoreAsOneRecordAtATime)
{
    // 1,100 records over three blocks: numbers, texts, infinities, decimal commas and outputs out
    // of range; record 1,050 holds a NULL, which ends the run.
    box->execute("qeltest", {
                                "CREATE TABLE Mixed (A REAL, C TEXT)",
                                "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 1100) "
                                "INSERT INTO Mixed SELECT CASE WHEN i % 7 = 5 THEN 9e999 WHEN i % 13 = 6 THEN -9e999 "
                                "WHEN i % 19 = 8 THEN 1e308 ELSE i * 0.25 END, "
                                "CASE WHEN i = 1050 THEN NULL WHEN i % 7 = 3 THEN 'abc' "
                                "WHEN i % 11 = 4 THEN '1,5' ELSE i END FROM k",
                            });
    prepare("Mixed", {"A", "C"});
    start();

    // The same records through EvaluateSample, one a call.
    const QString code = SharedScoring::CreateModelCode(run, shell.prompter());
    ScoringScript script;
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    const platform::odbc::Connection db = platform::odbc::Connection::open("DSN=qeltest");
    platform::odbc::Cursor cursor = db.query("SELECT A, C FROM Mixed");
    const LocaleNumber numbers;
    for (int record = 1; record < 1050 && cursor.next(); ++record) {
        const QStringList values{wizardshared::ValueText(cursor.value(0), numbers),
                                 wizardshared::ValueText(cursor.value(1), numbers)};
        SharedScoring::EvaluateSample(2, values, true, ";", code, script, expected);
    }
    EXPECT_EQ(read("out.txt"), expected.data());
    for (const QByteArray kind : {"INVALID SAMPLE", "inf", "1,5", "0.25;"})
        EXPECT_TRUE(expected.data().contains(kind)) << kind.toStdString();
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_TRUE(shell.errors().reports[0].description.startsWith("Record 1050 has no value (NULL) in the field C: "))
        << shell.errors().reports[0].description.toStdString();
    EXPECT_EQ(control<QLineEdit>("txtResults", 1).text(), "1049");
}

TEST_F(DbScoringTest, StopAndCloseDuringARun)
{
    prepare("Scores", {"C", "A"});
    form->show();
    onEachShownRow(*form, [&](const QString& text) {
        if (text == "2") {
            EXPECT_FALSE(control<QWidget>("frDb").isEnabled());
            EXPECT_FALSE(control<QPushButton>("cmdStart").isEnabled());
            EXPECT_FALSE(control<QWidget>("frOutFile").isEnabled());
            form->close();
        }
    });
    start();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(read("out.txt"), "1;2;5\r\n0.5;1.5;3.5\r\n");
}

// ---- Every server the machine has --------------------------------------------------------------

namespace {

using odbctest::threadNames;
using odbctest::threadsNamed;

int threadCount()
{
    return static_cast<int>(threadNames().size());
}

// How long the tests wait for threads and sessions to end once nothing holds them: the end comes
// within milliseconds, but a busy machine may take its time.
constexpr int ThreadsEndMs = 30000;

// The form on a server's data source.
class ServerScoring : public ScoringTest {
protected:
    // A shown form for the run, its output file "out.txt", semicolons, the inputs included.
    std::unique_ptr<frmCalcSetDb> newForm()
    {
        auto form = std::make_unique<frmCalcSetDb>(shell.context());
        form->Init(run);
        form->show();
        QFile::remove(path("out.txt"));
        control<QLineEdit>(*form, "txtOutputPath").setText(path("out.txt"));
        control<QComboBox>(*form, "cmbSepOut").setCurrentIndex(3);
        control<QCheckBox>(*form, "chkIncludeTerminals").setChecked(true);
        return form;
    }
    // Types the user and password, then chooses the source, as the form wants it.
    void login(frmCalcSetDb& form, const QString& source, const QString& user, const QString& password)
    {
        control<QLineEdit>(form, "txtUserId").setText(user);
        control<QLineEdit>(form, "txtPassword").setText(password);
        choose(form, "cmbDSN", source);
    }
    void choose(frmCalcSetDb& form, const char* name, const QString& text)
    {
        QComboBox& box = control<QComboBox>(form, name);
        box.setCurrentIndex(box.findText(text));
        ASSERT_GE(box.currentIndex(), 0) << text.toStdString();
    }
    void add(frmCalcSetDb& form, const QString& field)
    {
        QListWidget& list = control<QListWidget>(form, "lstFields", 0);
        for (int i = 0; i < list.count(); ++i)
            if (FieldName(*list.item(i)) == field)
                list.setCurrentRow(i);
        QTest::mouseClick(&control<QPushButton>(form, "cmdMoveFields", 0), Qt::LeftButton);
    }
    // The table chosen, then the fields in order.
    void fields(frmCalcSetDb& form, const QString& table, const QStringList& names)
    {
        choose(form, "cmbTable", table);
        for (const QString& name : names)
            add(form, name);
    }
    // A shown form on the source's cases database with its login, pTable and its fields x and y
    // chosen.
    std::unique_ptr<frmCalcSetDb> formOn(const odbctest::TestSource& pSource, const QString& pTable)
    {
        std::unique_ptr<frmCalcSetDb> form = newForm();
        login(*form, pSource.dataSource(), pSource.user(), pSource.password());
        fields(*form, pTable, {"x", "y"});
        return form;
    }
    void start(frmCalcSetDb& form) { QTest::mouseClick(&control<QPushButton>(form, "cmdStart"), Qt::LeftButton); }
    // Whether the form is idle: Start and the source's controls enabled, Stop not.
    static bool idle(frmCalcSetDb& form)
    {
        return control<QPushButton>(form, "cmdStart").isEnabled() &&
               !control<QPushButton>(form, "cmdStop").isEnabled() && control<QWidget>(form, "frDb").isEnabled() &&
               form.cursor().shape() != Qt::WaitCursor;
    }
    // Whether the cancel that a stop sent waits for the server that does not answer: its thread is
    // there. The thread takes its name once it runs, which a busy machine may put off a while;
    // while the server does not answer, it cannot end.
    static bool cancelWaits()
    {
        return QTest::qWaitFor([] { return threadsNamed("odbc cancel") == 1; }, ThreadsEndMs);
    }
    // A run that ended while the server does not answer, its read left to end on its own: the read
    // and its cancel go on without the form; the read ends with its driver's call (after the
    // pViewSeconds of the view "slow", counted by pWatch), the cancel once the server answers
    // (the watch's postmaster resumed); nothing is written and nothing reported.
    void expectLeftReadEndsSafely(std::unique_ptr<frmCalcSetDb>& pForm, odbctest::SilentServerStop& pWatch,
                                  int pViewSeconds)
    {
        EXPECT_EQ(read("out.txt"), "<missing>");
        EXPECT_EQ(threadsNamed("odbc read"), 1);
        EXPECT_TRUE(cancelWaits());
        pForm.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return threadsNamed("odbc read") == 0; }, ThreadsEndMs));
        EXPECT_GE(pWatch.elapsed(), pViewSeconds * 1000 - 100);
        EXPECT_EQ(threadsNamed("odbc cancel"), 1);
        pWatch.postmaster.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return threadsNamed("odbc cancel") == 0; }, ThreadsEndMs));
        EXPECT_EQ(read("out.txt"), "<missing>");
        EXPECT_TRUE(shell.errors().reports.empty());
    }
    // Whether every line of the output is a whole record "n;2n;5n" of x and y of
    // odbctest::numberTable, and there are pLines of them.
    ::testing::AssertionResult wholeRecords(int pLines)
    {
        const QByteArray text = read("out.txt");
        if (!text.isEmpty() && !text.endsWith("\r\n"))
            return ::testing::AssertionFailure() << "a cut last line";
        const QList<QByteArray> lines = text.isEmpty() ? QList<QByteArray>() : text.chopped(1).split('\n');
        if (lines.size() != pLines)
            return ::testing::AssertionFailure() << lines.size() << " lines instead of " << pLines;
        for (const QByteArray& line : lines) {
            const QList<QByteArray> values = line.chopped(1).split(';');
            const double n = values.value(0).toDouble();
            if (!line.endsWith('\r') || values.size() != 3 || n < 1 || values.value(1).toDouble() != 2 * n ||
                values.value(2).toDouble() != 5 * n)
                return ::testing::AssertionFailure() << "line \"" << line.toStdString() << "\"";
        }
        return ::testing::AssertionSuccess();
    }
};

class DbScoringOnServer : public ServerScoring, public ::testing::WithParamInterface<std::string> {};

// The source name of "DSN=...;..." .
QString dataSourceOf(const QString& pConnectionString)
{
    return pConnectionString.section(u';', 0, 0).section(u'=', 1);
}

// The statements that make the view "slow" of x and y whose run takes the server seconds before
// its first record: pSeconds on the servers, and on SQLite a count of 10^9 steps.
QStringList sleepingView(const odbctest::TestSource& pSource, int pSeconds = 3)
{
    const QString name = pSource.name();
    const QString select =
        name == u"PostgreSQL" ? QStringLiteral("SELECT n.x, n.y FROM n, (SELECT pg_sleep(%1)) s").arg(pSeconds)
        : name == u"MariaDB"
            ? QStringLiteral("SELECT x, y FROM n WHERE SLEEP(%1) = 0").arg(pSeconds)
            : QStringLiteral("WITH RECURSIVE c(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM c WHERE k < "
                             "1000000000) SELECT k AS x, k * 2 AS y FROM c WHERE k > 999999990");
    return pSource.numberTable("n", 1) + QStringList{QStringLiteral("CREATE VIEW slow AS ") + select};
}

// Whether the PostgreSQL server runs a statement on the view "slow" for another session, asked on
// pWatcher, a connection opened before the server stopped answering.
bool runsTheSlowView(const platform::odbc::Connection& pWatcher)
{
    platform::odbc::Cursor running =
        pWatcher.query("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE '%slow%' AND "
                       "pid <> pg_backend_pid()");
    return running.next() && running.value(0).toInt() > 0;
}

}  // namespace

// While the server runs a slow query the form takes its events (a timer fires, the running state
// shows, the wait cursor is the form's); Stop ends the run at once with no output file, and Close
// during the query closes the form as soon; no thread is left.
TEST_P(DbScoringOnServer, StopAndCloseWhileTheServerRunsTheQuery)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    // Far longer than a stop takes even on a busy machine: a run that waited for the query would
    // end after it.
    constexpr int ViewSeconds = 30;
    QString error;
    ASSERT_TRUE(source->reset(sleepingView(*source, ViewSeconds), &error)) << error.toStdString();
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "Close" : "Stop");
        const std::unique_ptr<frmCalcSetDb> form = formOn(*source, "slow");
        const int threads = threadCount();
        bool running = false;
        qint64 stoppedAt = -1;
        odbctest::TickWatch watch([&](qint64 pNow) {
            if (stoppedAt >= 0 || pNow < 1000)
                return;
            running = control<QPushButton>(*form, "cmdStop").isEnabled() &&
                      !control<QPushButton>(*form, "cmdStart").isEnabled() &&
                      !control<QWidget>(*form, "frDb").isEnabled() && form->cursor().shape() == Qt::WaitCursor &&
                      QGuiApplication::overrideCursor() == nullptr;
            stoppedAt = pNow;
            if (closing)
                form->close();
            else
                QTest::mouseClick(&control<QPushButton>(*form, "cmdStop"), Qt::LeftButton);
        });
        start(*form);
        watch.end();
        const qint64 endedAt = watch.elapsed();
        ASSERT_GE(stoppedAt, 0);
        EXPECT_TRUE(running);
        EXPECT_TRUE(watch.stayedFree());
        EXPECT_LT(endedAt - stoppedAt, ViewSeconds * 1000 / 3);
        EXPECT_EQ(read("out.txt"), "<missing>");
        EXPECT_TRUE(idle(*form));
        EXPECT_EQ(form->isVisible(), !closing);
        EXPECT_TRUE(QTest::qWaitFor([&] { return threadCount() <= threads; }, ThreadsEndMs))
            << threadNames().join(u',').toStdString();
    }
    EXPECT_TRUE(shell.errors().reports.empty());
}

// A table of 100,000 records stopped after its first records: the file holds the records written,
// each whole, as many as the form counted.
TEST_P(DbScoringOnServer, StopDuringTheRecordsKeepsWholeRecords)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    const QString large = source->largeTable(100'000, &error);
    ASSERT_FALSE(large.isEmpty()) << error.toStdString();
    const std::unique_ptr<frmCalcSetDb> form = newForm();
    login(*form, dataSourceOf(large), source->user(), source->password());
    fields(*form, "large", {"x", "y"});
    onEachShownRow(*form, [&](const QString& text) {
        if (text == "3")
            QTest::mouseClick(&control<QPushButton>(*form, "cmdStop"), Qt::LeftButton);
    });
    start(*form);
    EXPECT_EQ(control<QLineEdit>(*form, "txtResults", 1).text(), "3");
    EXPECT_TRUE(wholeRecords(3));
    EXPECT_TRUE(idle(*form));
    EXPECT_TRUE(shell.errors().reports.empty());
}

// A data source that stores its user and password is used as it is with both boxes empty; a
// wrong password typed still overrides it, and fails in the server's words.
TEST_P(DbScoringOnServer, ASourcesOwnLoginWithEmptyBoxes)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    if (source->storedLoginSource().isEmpty())
        GTEST_SKIP() << source->name().toStdString() << " has no login.";
    QString error;
    ASSERT_TRUE(source->reset(source->numberTable("n", 4), &error)) << error.toStdString();
    const std::unique_ptr<frmCalcSetDb> form = newForm();
    login(*form, source->storedLoginSource(), "", "");
    fields(*form, "n", {"x", "y"});
    start(*form);
    EXPECT_TRUE(wholeRecords(4));
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_TRUE(shell.prompter().messages().isEmpty()) << shell.prompter().messages().join('|').toStdString();

    const std::unique_ptr<frmCalcSetDb> wrong = newForm();
    shell.prompter().answer(shell::MsgAnswer::OK);
    login(*wrong, source->storedLoginSource(), "", "wrong-pw");
    ASSERT_EQ(shell.prompter().messages().size(), 1);
    const QString message = shell.prompter().messages().first();
    EXPECT_TRUE(message.contains("password authentication failed") || message.contains("Access denied"))
        << message.toStdString();
    EXPECT_FALSE(message.contains("wrong-pw"));
    EXPECT_EQ(control<QComboBox>(*wrong, "cmbTable").count(), 0);
}

// The server ends the connection while the records come (as it does to every connection when it
// stops): the failure in the server's words, the form idle, and the records read before it
// written, each whole, as many as the form counted.
TEST_F(ServerScoring, TheServerGoneDuringTheRecords)
{
    TEST_SOURCE_OR_SKIP(source, std::string("PostgreSQL"));
    PG_SERVER_OR_SKIP(server);
    QString error;
    ASSERT_FALSE(source->largeTable(100'000, &error).isEmpty()) << error.toStdString();
    const std::unique_ptr<frmCalcSetDb> form = newForm();
    // Records fetched 100 at a time, so that the server is asked again and again.
    login(*form, "qelpgchunks", source->user(), source->password());
    fields(*form, "large", {"x", "y"});
    bool ended = false;
    QObject::connect(&control<QLineEdit>(*form, "txtResults", 1), &QLineEdit::textChanged, [&] {
        if (std::exchange(ended, true))
            return;
        QString why;
        EXPECT_TRUE(server->execute({"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                     "'postgres' AND pid <> pg_backend_pid()"},
                                    &why))
            << why.toStdString();
    });
    start(*form);
    ASSERT_TRUE(ended);
    const int written = control<QLineEdit>(*form, "txtResults", 1).text().toInt();
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 100'000);
    EXPECT_TRUE(wholeRecords(written));
    EXPECT_TRUE(idle(*form));
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    const shelltest::ErrorReport& report = shell.errors().reports[0];
    EXPECT_EQ(report.source, "DOVRegressionTool_frmCalcSetDb_ApplyModelToRecordset");
    EXPECT_TRUE(report.description.contains("terminat") || report.description.contains("closed the connection"))
        << report.description.toStdString();
    EXPECT_FALSE(report.description.contains(source->password()));
}

// The application quits while the server runs the query: the run stops, and neither its thread
// nor its connection is left.
TEST_F(ServerScoring, QuittingDuringARunLeavesNoThreadOrConnection)
{
    TEST_SOURCE_OR_SKIP(source, std::string("PostgreSQL"));
    // Far longer than the quit takes even on a busy machine: a run that waited for the query would
    // end after it.
    constexpr int ViewSeconds = 30;
    QString error;
    ASSERT_TRUE(source->reset(sleepingView(*source, ViewSeconds), &error)) << error.toStdString();
    const std::unique_ptr<frmCalcSetDb> form = formOn(*source, "slow");
    const platform::odbc::Connection watcher = platform::odbc::Connection::open(source->connectionString());
    const auto sessions = [&] {
        platform::odbc::Cursor others = watcher.query(
            "SELECT count(*) FROM pg_stat_activity WHERE datname = 'qelcases' AND pid <> pg_backend_pid()");
        return others.next() ? others.value(0).toInt() : -1;
    };
    const int threads = threadCount();
    int during = 0;
    qint64 quitAt = -1;
    odbctest::TickWatch watch([&](qint64 pNow) {
        if (quitAt >= 0 || !runsTheSlowView(watcher))
            return;
        during = sessions();
        quitAt = pNow;
        QCoreApplication::exit(0);
    });
    start(*form);
    watch.end();
    ASSERT_GE(quitAt, 0) << "the server never ran the query";
    EXPECT_LT(watch.elapsed() - quitAt, ViewSeconds * 1000 / 3);
    EXPECT_EQ(during, 1);
    EXPECT_TRUE(idle(*form));
    EXPECT_EQ(read("out.txt"), "<missing>");
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadCount() <= threads; }, ThreadsEndMs))
        << threadNames().join(u',').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessions() == 0; }, ThreadsEndMs)) << sessions();
    // The application runs on for the tests after this one.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// The server stops answering while it runs the query (its postmaster stopped, as a host that has
// gone quiet: the cancel, a connection of its own, gets no answer). Stop and Close return at once
// and the form says that it stops; the window's thread stays free (a 20 ms timer keeps firing),
// and the run ends when the driver returns, with no output file, while the cancel still waits.
TEST_F(ServerScoring, StopAndCloseWhileTheServerDoesNotAnswer)
{
    TEST_SOURCE_OR_SKIP(source, std::string("PostgreSQL"));
    PG_SERVER_OR_SKIP(server);
    QString error;
    ASSERT_TRUE(source->reset(sleepingView(*source), &error)) << error.toStdString();
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "Close" : "Stop");
        const std::unique_ptr<frmCalcSetDb> form = formOn(*source, "slow");
        const platform::odbc::Connection watcher = platform::odbc::Connection::open(source->connectionString());
        QString stopText;
        odbctest::SilentServerStop watch(
            *server, [&] { return runsTheSlowView(watcher); },
            [&] {
                if (closing)
                    form->close();
                else
                    QTest::mouseClick(&control<QPushButton>(*form, "cmdStop"), Qt::LeftButton);
                const QPushButton& stop = control<QPushButton>(*form, "cmdStop");
                stopText = stop.isEnabled() ? "enabled" : stop.text();
            });
        start(*form);
        watch.end();
        const int reads = threadsNamed("odbc read");
        // Ended with the server still stopped: the cancel has had no answer.
        ASSERT_TRUE(watch.postmaster && watch.postmaster->stopped());
        EXPECT_TRUE(cancelWaits());
        watch.postmaster.reset();
        EXPECT_TRUE(watch.windowStayedFree());
        EXPECT_EQ(stopText, "Stopping...");
        // The view's three seconds: the driver returns then, not before, and the run does not wait
        // for the server to answer again (at the postmaster's limit of 20 s).
        EXPECT_GE(watch.endedAt, 2900);
        EXPECT_LT(watch.endedAt, 15000);
        EXPECT_EQ(reads, 0);
        EXPECT_EQ(read("out.txt"), "<missing>");
        EXPECT_TRUE(idle(*form));
        EXPECT_EQ(control<QPushButton>(*form, "cmdStop").text(), "St&op");
        EXPECT_EQ(form->isVisible(), !closing);
        EXPECT_TRUE(QTest::qWaitFor([&] { return threadsNamed("odbc cancel") == 0; }, ThreadsEndMs));
    }
    EXPECT_TRUE(shell.errors().reports.empty());
}

// Stop, then Close while the form says that it stops and the server does not answer: the form
// lets go of the read and closes at once, with no output file, the server still stopped. The
// read, left to end on its own, ends when its driver returns, and the cancel once the server
// answers; nothing crashes, nothing is written, no thread is left.
TEST_F(ServerScoring, CloseWhileStoppingLetsGoOfTheRead)
{
    TEST_SOURCE_OR_SKIP(source, std::string("PostgreSQL"));
    PG_SERVER_OR_SKIP(server);
    // Longer than the stop and the close take even on a busy machine.
    constexpr int ViewSeconds = 6;
    QString error;
    ASSERT_TRUE(source->reset(sleepingView(*source, ViewSeconds), &error)) << error.toStdString();
    std::unique_ptr<frmCalcSetDb> form = formOn(*source, "slow");
    const platform::odbc::Connection watcher = platform::odbc::Connection::open(source->connectionString());
    qint64 closedAt = -1;
    bool closeEnabled = false;
    odbctest::SilentServerStop watch(
        *server, [&] { return runsTheSlowView(watcher); },
        [&] {
            QTest::mouseClick(&control<QPushButton>(*form, "cmdStop"), Qt::LeftButton);
            QTimer::singleShot(300, [&] {
                QPushButton& close = control<QPushButton>(*form, "cmdClose");
                closeEnabled = close.isEnabled();
                closedAt = watch.elapsed();
                QTest::mouseClick(&close, Qt::LeftButton);
            });
        });
    start(*form);
    watch.end();
    ASSERT_TRUE(watch.postmaster && watch.postmaster->stopped());
    EXPECT_TRUE(watch.windowStayedFree());
    EXPECT_TRUE(closeEnabled);
    ASSERT_GE(closedAt, 0);
    EXPECT_LT(watch.endedAt - closedAt, 2500);
    // Before the view's seconds are over: the driver has not returned.
    EXPECT_LT(watch.endedAt, ViewSeconds * 1000 - 100);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(idle(*form));
    expectLeftReadEndsSafely(form, watch, ViewSeconds);
}

// The application quits while the cancel waits for a server that does not answer: the run ends at
// once with no output file. The read, left to end on its own, ends when its driver returns, and
// the cancel once the server answers; nothing crashes, nothing is written, no thread is left.
TEST_F(ServerScoring, QuittingWhileTheCancelWaitsLeavesTheReadSafely)
{
    TEST_SOURCE_OR_SKIP(source, std::string("PostgreSQL"));
    PG_SERVER_OR_SKIP(server);
    // Longer than the stop and the quit take even on a busy machine.
    constexpr int ViewSeconds = 6;
    QString error;
    ASSERT_TRUE(source->reset(sleepingView(*source, ViewSeconds), &error)) << error.toStdString();
    std::unique_ptr<frmCalcSetDb> form = formOn(*source, "slow");
    const platform::odbc::Connection watcher = platform::odbc::Connection::open(source->connectionString());
    odbctest::SilentServerStop watch(
        *server, [&] { return runsTheSlowView(watcher); },
        [&] {
            QTest::mouseClick(&control<QPushButton>(*form, "cmdStop"), Qt::LeftButton);
            QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
        });
    start(*form);
    watch.end();
    // Before the view's seconds are over: the driver has not returned.
    EXPECT_LT(watch.endedAt, ViewSeconds * 1000 - 100);
    ASSERT_TRUE(watch.postmaster && watch.postmaster->stopped());
    EXPECT_TRUE(idle(*form));
    expectLeftReadEndsSafely(form, watch, ViewSeconds);
    // The application runs on for the tests after this one.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Scoring a table and a table of crafted names through each server's driver: the records in the
// chosen order, and nothing changed.
TEST_P(DbScoringOnServer, ScoresTablesAndCraftedNames)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    const auto q = [&](const QString& name) { return source->quote(name); };
    const QString crafted = "T; DROP TABLE U";
    QString error;
    ASSERT_TRUE(
        source->reset({"CREATE TABLE " + q("Scores") + " (a REAL, " + q("B b") + " INTEGER, c REAL)",
                       "INSERT INTO " + q("Scores") + " VALUES (2, 7, 1), (1.5, 8, 0.5), (-1, 9, 4)",
                       "CREATE TABLE " + q(crafted) + " (" + q("x\"1") + " REAL, " + q("y;2") + " REAL)",
                       "INSERT INTO " + q(crafted) + " VALUES (1, 2)", "CREATE TABLE " + q("U") + " (k INTEGER)"},
                      &error))
        << error.toStdString();
    frmCalcSetDb form(shell.context());
    form.Init(run);
    const auto choose = [&](const char* name, const QString& text) {
        QComboBox& box = control<QComboBox>(form, name);
        box.setCurrentIndex(box.findText(text));
        ASSERT_GE(box.currentIndex(), 0) << text.toStdString();
    };
    const auto add = [&](const QString& field) {
        QListWidget& list = control<QListWidget>(form, "lstFields", 0);
        for (int i = 0; i < list.count(); ++i)
            if (FieldName(*list.item(i)) == field)
                list.setCurrentRow(i);
        QTest::mouseClick(&control<QPushButton>(form, "cmdMoveFields", 0), Qt::LeftButton);
    };
    control<QLineEdit>(form, "txtUserId").setText(source->user());
    control<QLineEdit>(form, "txtPassword").setText(source->password());
    choose("cmbDSN", source->dataSource());
    control<QComboBox>(form, "cmbSepOut").setCurrentIndex(3);
    control<QCheckBox>(form, "chkUseLabels").setChecked(true);
    control<QCheckBox>(form, "chkIncludeTerminals").setChecked(true);
    const struct {
        QString table;
        QStringList fields;
        QByteArray file;
    } cases[] = {
        {"Scores", {"c", "a"}, "c;a;OUTPUT\r\n1;2;5\r\n0.5;1.5;3.5\r\n4;-1;2\r\n"},
        {crafted, {"x\"1", "y;2"}, "\"x\"\"1\";\"y;2\";OUTPUT\r\n1;2;5\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        choose("cmbTable", c.table);
        for (const QString& field : c.fields)
            add(field);
        QFile::remove(path("out.txt"));
        control<QLineEdit>(form, "txtOutputPath").setText(path("out.txt"));
        QTest::mouseClick(&control<QPushButton>(form, "cmdStart"), Qt::LeftButton);
        EXPECT_EQ(read("out.txt"), c.file);
    }
    EXPECT_TRUE(shell.errors().reports.empty());
    const QStringList tables = [&] {
        QStringList names;
        for (const platform::odbc::TableName& t : platform::odbc::Connection::open(source->connectionString()).tables())
            names << t.name;
        return names;
    }();
    EXPECT_TRUE(tables.contains("U")) << tables.join(',').toStdString();
}

// A record with a Null stops the run there on every server: the records before it scored, and the
// user told which record and field, and the way out.
TEST_P(DbScoringOnServer, ANullRecordStopsTheRunWithTheWayOut)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    const auto q = [&](const QString& name) { return source->quote(name); };
    QString error;
    ASSERT_TRUE(source->reset({"CREATE TABLE air (" + q("Solar_R") + " REAL, " + q("Wind") + " REAL)",
                               "INSERT INTO air VALUES (NULL, 7.4), (118, 8)",
                               "CREATE TABLE later (" + q("Solar_R") + " REAL, " + q("Wind") + " REAL)",
                               "INSERT INTO later VALUES (1, 2), (2, 1), (149, NULL), (3, 3)"},
                              &error))
        << error.toStdString();
    const struct {
        QString table;
        QByteArray output;
        QString message;
    } cases[] = {
        {"air", "",
         "Record 1 has no value (NULL) in the field Solar_R: scoring stopped. Score a view or query that leaves such "
         "records out (\u2026 WHERE Solar_R IS NOT NULL)."},
        {"later", "1;2;5\r\n2;1;4\r\n",
         "Record 3 has no value (NULL) in the field Wind: scoring stopped. Score a view or query that leaves such "
         "records out (\u2026 WHERE Wind IS NOT NULL)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        shell.errors().reports.clear();
        const std::unique_ptr<frmCalcSetDb> form = newForm();
        login(*form, source->dataSource(), source->user(), source->password());
        fields(*form, c.table, {"Solar_R", "Wind"});
        start(*form);
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle(*form); }, ThreadsEndMs));
        EXPECT_EQ(read("out.txt"), c.output);
        ASSERT_EQ(shell.errors().reports.size(), 1u);
        EXPECT_EQ(shell.errors().reports[0].description, c.message);
    }
}

// A table made by plain SQL, whose server may fold its names to lower case, against a run whose
// names hold capitals and a dot: fields in the table's order are refused before any output, whatever
// the case and punctuation of their names, and the run's training set stays; in the model's order
// they score.
TEST_P(DbScoringOnServer, FoldedFieldNamesInAnotherOrderAreRefused)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    ASSERT_TRUE(source->reset({"CREATE TABLE Swiss (Catholic REAL, Infant_Mortality REAL)",
                               "INSERT INTO Swiss VALUES (1, 2), (3, 4)", "CREATE TABLE Other (k REAL)"},
                              &error))
        << error.toStdString();
    write("named.txt", "Infant.Mortality Catholic Fertility\r\n1 2 5\r\n3 4 11\r\n");
    run->GetDataSet(dsTrainingSet)->Replace(path("named.txt"), seSpace, true);
    const std::unique_ptr<frmCalcSetDb> form = newForm();
    login(*form, source->dataSource(), source->user(), source->password());
    // The names as the server keeps them.
    const bool folded = source->name() == "PostgreSQL";
    const QString table = folded ? "swiss" : "Swiss";
    const QString catholic = folded ? "catholic" : "Catholic";
    const QString infant = folded ? "infant_mortality" : "Infant_Mortality";
    // The table chosen afresh, then the fields in order.
    const auto chooseFields = [&](const QStringList& names) {
        fields(*form, folded ? "other" : "Other", {});
        fields(*form, table, names);
    };
    for (const bool labels : {true, false}) {
        SCOPED_TRACE(labels);
        control<QCheckBox>(*form, "chkUseLabels").setChecked(labels);
        chooseFields({catholic, infant});
        write("out.txt", "keep");
        shell.prompter().clearPrompts();
        shell.prompter().answer(shell::MsgAnswer::OK);
        start(*form);
        EXPECT_EQ(shell.prompter().messages(),
                  QStringList{QStringLiteral("The fields chosen name the model's inputs in another order: \"%1\", "
                                             "\"%2\", where the model reads \"Infant.Mortality\", \"Catholic\". "
                                             "Moved: \"%1\" from column 2 to 1, \"%2\" from column 1 to 2. Values are "
                                             "read by position: choose the fields in the model's order.")
                                  .arg(catholic, infant)});
        EXPECT_EQ(read("out.txt"), "keep");
        EXPECT_TRUE(idle(*form));
    }
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->GetLabel(0), "Infant.Mortality");
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), 2);
    chooseFields({infant, catholic});
    QFile::remove(path("out.txt"));
    start(*form);
    EXPECT_EQ(read("out.txt"), "2;1;4\r\n4;3;10\r\n");
    EXPECT_TRUE(shell.errors().reports.empty());
}

// A run that scores nothing shows no Sample No or Output, not those of the run before it: a login
// that fails (a wrong password typed after a run that scored), and a run stopped before its first
// record.
class DbScoringWithLogin : public ServerScoring, public ::testing::WithParamInterface<std::string> {};

TEST_P(DbScoringWithLogin, ARunThatScoresNothingShowsNoRow)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    // The view's first record comes long after the stop, however late a busy machine clicks it.
    ASSERT_TRUE(source->reset(sleepingView(*source, 30), &error)) << error.toStdString();
    const std::unique_ptr<frmCalcSetDb> form = newForm();
    login(*form, source->dataSource(), source->user(), source->password());
    QLineEdit& sampleNo = control<QLineEdit>(*form, "txtResults", 1);
    QLineEdit& output = control<QLineEdit>(*form, "txtResults", 2);
    const auto startAfresh = [&] {
        QFile::remove(path("out.txt"));
        start(*form);
    };
    // Table n (of one record) chosen afresh and scored.
    const auto scoreOnce = [&] {
        fields(*form, "slow", {});
        fields(*form, "n", {"x", "y"});
        startAfresh();
        ASSERT_EQ(sampleNo.text(), "1");
        ASSERT_FALSE(output.text().isEmpty());
    };
    {
        SCOPED_TRACE("a failed login");
        ASSERT_NO_FATAL_FAILURE(scoreOnce());
        control<QLineEdit>(*form, "txtPassword").setText("wrong-pw");
        startAfresh();
        ASSERT_EQ(shell.errors().reports.size(), 1u);
        const QString message = shell.errors().reports[0].description;
        EXPECT_TRUE(message.contains("password authentication failed") || message.contains("Access denied"))
            << message.toStdString();
        EXPECT_EQ(sampleNo.text(), "");
        EXPECT_EQ(output.text(), "");
        EXPECT_EQ(read("out.txt"), "<missing>");
        EXPECT_TRUE(idle(*form));
    }
    {
        SCOPED_TRACE("a stop before the first record");
        control<QLineEdit>(*form, "txtPassword").setText(source->password());
        ASSERT_NO_FATAL_FAILURE(scoreOnce());
        fields(*form, "slow", {"x", "y"});
        QTimer::singleShot(300, [&] { QTest::mouseClick(&control<QPushButton>(*form, "cmdStop"), Qt::LeftButton); });
        startAfresh();
        EXPECT_EQ(sampleNo.text(), "");
        EXPECT_EQ(output.text(), "");
        EXPECT_TRUE(idle(*form));
    }
    EXPECT_EQ(shell.errors().reports.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Each, DbScoringWithLogin, ::testing::Values("PostgreSQL", "MariaDB"),
                         odbctest::SourceCaseName());

INSTANTIATE_TEST_SUITE_P(Each, DbScoringOnServer, ::testing::ValuesIn(odbctest::testSourceNames()),
                         odbctest::SourceCaseName());

namespace {

class SilentSourceScoring : public DbScoringTest, public ::testing::WithParamInterface<std::string> {};

}  // namespace

// A data source chosen whose server never answers: the window's thread stays free, the connect is
// given up at the login timeout with one message naming the source, and the form stays as it was:
// the source chosen before, its tables and the chosen fields.
TEST_P(SilentSourceScoring, KeepsTheFormWithOneMessage)
{
    const QString silent = QString::fromStdString(GetParam());
    SILENT_SOURCE_OR_SKIP(silent);
    choose("cmbDSN", "qeltest");
    choose("cmbTable", "Scores");
    move(0, "A");
    control<QLineEdit>("txtUserId").setText("qel");
    shell.prompter().answer(shell::MsgAnswer::OK);
    const odbctest::TickWatch watch;
    choose("cmbDSN", silent);
    EXPECT_TRUE(odbctest::givenUpAtTheLoginTimeout(watch));
    EXPECT_EQ(shell.prompter().messages(),
              QStringList{QStringLiteral("The data source '%1' did not answer within 15 seconds.").arg(silent)});
    EXPECT_EQ(control<QComboBox>("cmbDSN").currentText(), "qeltest");
    EXPECT_EQ(items("cmbTable").size(), 6);
    EXPECT_EQ(control<QComboBox>("cmbTable").currentText(), "Scores");
    EXPECT_EQ(items("lstFields", 1), QStringList{"A"});
    EXPECT_TRUE(shell.errors().reports.empty());
    odbctest::SilentServers::hangUp();

    // The form goes on from there.
    choose("cmbTable", "Holes");
    EXPECT_EQ(items("lstFields", 0), (QStringList{"A", "C"}));
}

INSTANTIATE_TEST_SUITE_P(StandIns, SilentSourceScoring, ::testing::Values("qelmahung", "qelmadeaf", "qelpghung"),
                         [](const ::testing::TestParamInfo<std::string>& pInfo) { return pInfo.param; });
